#include <windows.h>

#include "common/settings_file.h"
#include "common/win32/platform_calls.h"

namespace {
// The profile functions return the default both for a missing key and for a
// file they could not open, and Windows documents no last error for them.
// What tells the two apart is an open of our own, whose failures CreateFileA
// documents: a file another program holds without sharing, or locked, or
// that we may not open, exists but cannot be read now; a missing file or
// folder is a first run, not a fault.
bool OpenFailed(DWORD error) {
    return error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION ||
           error == ERROR_ACCESS_DENIED;
}

// Other: any other failure (a network path that cannot be reached, say):
// neither known to be busy nor known to be absent.
enum class FileState { Openable, Busy, Missing, Other };

// Opened as the profile functions open it to read: sharing both reading and
// writing, so that a program that merely has it open (the launcher reading)
// does not count as holding it.
FileState ProbeFile(const char* file) {
    HANDLE handle = CreateFileA(file, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle != INVALID_HANDLE_VALUE) {
        CloseHandle(handle);
        return FileState::Openable;
    }
    DWORD error = GetLastError();
    if (OpenFailed(error)) return FileState::Busy;
    if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) return FileState::Missing;
    return FileState::Other;
}

bool IsFallback(const char* out, DWORD length, const char* fallback) {
    if (!fallback) fallback = "";
    return lstrlenA(fallback) == static_cast<int>(length) && lstrcmpA(out, fallback) == 0;
}

ProfileRead Read(const char* section, const char* key, const char* fallback, char* out,
                 unsigned size, const char* file) {
    auto profileRead =
        PlatformCall(&PlatformCalls::getPrivateProfileString, GetPrivateProfileStringA);
    SetLastError(ERROR_SUCCESS);
    DWORD length = profileRead(section, key, fallback, out, size, file);
    // Wine leaves the error of its failed open behind: a quick first sign,
    // but Windows need not, so a read that gave the default is checked by an
    // open of our own (one open more only for absent keys and busy files).
    bool unreadable = OpenFailed(GetLastError());
    if (!unreadable && IsFallback(out, length, fallback)) {
        unreadable = ProbeFile(file) == FileState::Busy;
    }
    return {length, unreadable};
}

bool Write(const char* section, const char* key, const char* value, const char* file) {
    auto profileWrite =
        PlatformCall(&PlatformCalls::writePrivateProfileString, WritePrivateProfileStringA);
    if (profileWrite(section, key, value, file)) return true;
    // Removing a key where the file or its folder does not exist fails, yet
    // there is nothing to remove: the key is as absent as asked.
    return !value && ProbeFile(file) == FileState::Missing;
}

constexpr ProfileBackend kWin32Profile{Read, Write, PlatformPause};
}  // namespace

const ProfileBackend& PlatformProfile() { return kWin32Profile; }

// Tests that hold the file through a whole case shorten the wait through the
// platform seam.
void PlatformPause(unsigned milliseconds) {
    PlatformCall(&PlatformCalls::pause, Sleep)(milliseconds);
}
