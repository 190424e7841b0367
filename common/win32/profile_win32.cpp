#include <windows.h>

#include "common/settings_file.h"

namespace {
// The profile functions return the default both for a missing key and for a
// file they could not open; only the error the open left tells the two apart.
// A missing file or folder is a first run, not a fault.
bool OpenFailed(DWORD error) {
    return error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION ||
           error == ERROR_ACCESS_DENIED;
}

ProfileRead Read(const char* section, const char* key, const char* fallback, char* out,
                 unsigned size, const char* file) {
    SetLastError(ERROR_SUCCESS);
    DWORD length = GetPrivateProfileStringA(section, key, fallback, out, size, file);
    return {length, OpenFailed(GetLastError())};
}

bool Write(const char* section, const char* key, const char* value, const char* file) {
    SetLastError(ERROR_SUCCESS);
    if (WritePrivateProfileStringA(section, key, value, file)) return true;
    // Removing a key where the file's folder does not exist fails, yet there
    // is nothing to remove: the key is as absent as asked.
    DWORD error = GetLastError();
    return !value && (error == ERROR_PATH_NOT_FOUND || error == ERROR_FILE_NOT_FOUND);
}

constexpr ProfileBackend kWin32Profile{Read, Write, PlatformPause};
}  // namespace

const ProfileBackend& PlatformProfile() { return kWin32Profile; }

void PlatformPause(unsigned milliseconds) { Sleep(milliseconds); }
