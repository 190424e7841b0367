#include "common/win32/process.h"

#include "common/win32/platform_calls.h"

CommandArgument GetCommandArgument() {
    return GetCommandArgument(PlatformCall(&PlatformCalls::commandLine, GetCommandLineA)());
}

PathText OwnModulePath() {
    auto moduleFileName = PlatformCall(&PlatformCalls::moduleFileName, GetModuleFileNameA);
    PathText path;
    DWORD length = moduleFileName(GetModuleHandleA(nullptr), path.Buffer(), PathText::BufferSize());
    // A path that filled the buffer was cut (and may lack its terminator).
    if (length == 0 || length >= static_cast<DWORD>(PathText::BufferSize())) return {};
    path.Sync();
    return path;
}
