// Our own profile backend's file steps under Windows, where only the tests
// use that backend (to compare it with the real profile functions).
#include <windows.h>

#include <string>

#include "common/native/ini_profile.h"
#include "common/win32/owners.h"

namespace ini {

bool ReplaceWhole(const char* path, std::string_view bytes) {
    std::string temp = std::string(path) + "." + std::to_string(GetCurrentProcessId()) + ".tmp";
    bool ok;
    {
        UniqueFile h(CreateFileA(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                 FILE_ATTRIBUTE_NORMAL, nullptr));
        if (!h) return false;
        DWORD written = 0;
        ok =
            WriteFile(h.Get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
            written == bytes.size() && FlushFileBuffers(h.Get());
    }  // closed before the rename
    if (ok)
        ok = MoveFileExA(temp.c_str(), path, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
    if (!ok) DeleteFileA(temp.c_str());
    return ok;
}

// The same look as the platform backend's.
FileFacts Look(const char* path, bool first) { return PlatformProfile().probe(path, first); }

}  // namespace ini
