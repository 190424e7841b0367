#include <windows.h>

#include "settings_file.h"

namespace {
unsigned Read(const char* section, const char* key, const char* fallback, char* out,
              unsigned size, const char* file) {
    return GetPrivateProfileStringA(section, key, fallback, out, size, file);
}
bool Write(const char* section, const char* key, const char* value, const char* file) {
    return WritePrivateProfileStringA(section, key, value, file) != FALSE;
}
constexpr ProfileBackend kWin32Profile{Read, Write};
}  // namespace

const ProfileBackend& PlatformProfile() { return kWin32Profile; }
