#include "common/win32/path_presence.h"

#include <windows.h>

#include "common/win32/platform_calls.h"

PathPresence PresenceOf(const char* path) {
    auto attributes = PlatformCall(&PlatformCalls::fileAttributes, GetFileAttributesA);
    if (attributes(path) != INVALID_FILE_ATTRIBUTES) return PathPresence::Present;
    switch (GetLastError()) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME:
    case ERROR_BAD_PATHNAME:
    case ERROR_INVALID_DRIVE:
        return PathPresence::Absent;
    default:
        return PathPresence::Unknown;
    }
}
