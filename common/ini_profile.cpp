#include "ini_profile.h"

// Placeholder until the reader and writer land.
namespace {
unsigned Read(const char*, const char*, const char* fallback, char* out, unsigned size, const char*) {
    unsigned n = 0;
    while (fallback[n] && n + 1 < size) { out[n] = fallback[n]; ++n; }
    if (size) out[n] = 0;
    return n;
}
bool Write(const char*, const char*, const char*, const char*) { return false; }
constexpr ProfileBackend kOwn{Read, Write};
}  // namespace

const ProfileBackend& OwnProfile() { return kOwn; }
