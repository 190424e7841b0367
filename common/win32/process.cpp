#include "common/win32/process.h"

#include "common/settings_file.h"
#include "common/win32/platform_calls.h"

CommandArgument GetCommandArgument() {
    auto commandLine =
        PlatformOverrides().commandLine ? PlatformOverrides().commandLine : GetCommandLineA;
    return GetCommandArgument(commandLine());
}

PathText OwnModulePath() {
    auto moduleFileName = PlatformOverrides().moduleFileName ? PlatformOverrides().moduleFileName
                                                             : GetModuleFileNameA;
    PathText path;
    DWORD length = moduleFileName(GetModuleHandleA(nullptr), path.Buffer(), PathText::BufferSize());
    // A path that filled the buffer was cut (and may lack its terminator).
    if (length == 0 || length >= static_cast<DWORD>(PathText::BufferSize())) return {};
    path.Sync();
    return path;
}

void LocateSettingsFile(SettingsFile& settings) { settings.LocateFromModulePath(OwnModulePath()); }
