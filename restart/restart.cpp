// The restarter: prints a status line, starts the Sidebin.exe beside the
// settings file with the text after its own program path as parameters,
// hidden, prints what it started and ends with exit code 0. When it cannot
// name its own folder, when there is no such file, or when the platform
// refuses to start it, it starts nothing, prints why and ends with a code
// other than 0. It waits for nothing.
#include <windows.h>
#include <shellapi.h>

#include <cstdint>
#include <string_view>

#include "common/launcher_contract.h"
#include "common/path_utils.h"
#include "common/win32/path_presence.h"
#include "common/win32/process.h"
#include "restart/restart_core.h"

namespace {

// One WriteFile per line, the bytes as they are (code page 932, no NUL);
// a failed write (no console, a closed handle) is ignored.
void WriteLine(HANDLE out, std::string_view line) {
    DWORD written = 0;
    WriteFile(out, line.data(), static_cast<DWORD>(line.size()), &written, nullptr);
}

static_assert(NoFileAttributes == INVALID_FILE_ATTRIBUTES);
static_assert(FolderAttribute == FILE_ATTRIBUTE_DIRECTORY);

}  // namespace

int main() {
    HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
    WriteLine(out, StatusLine());
    PathText own = OwnModulePath();
    PathText ownFolder(FolderOfPath(own));
    RestartOutcome outcome = OwnFolderOutcome(own, PresenceOf(ownFolder.c_str()));
    if (outcome == RestartOutcome::OwnFolderUnnamed) {
        WriteLine(out, OutcomeLine(outcome, own));
        ExitProcess(static_cast<UINT>(RestartExitCode(outcome)));
    }
    PathText target = RestartTarget(own);
    DWORD attributes = target.Empty() ? INVALID_FILE_ATTRIBUTES : GetFileAttributesA(target.c_str());
    outcome = TargetOutcome(target, attributes);
    std::intptr_t shellResult = 0;
    if (outcome == RestartOutcome::Started) {
        // A tail of the process command line, so it ends where the line ends:
        // passed as it is, of any length, nothing copied.
        std::string_view parameters = PassedParameters(GetCommandLineA());
        shellResult = reinterpret_cast<std::intptr_t>(ShellExecuteA(
            nullptr, LauncherStartVerb, target.c_str(), parameters.data(), nullptr, SW_HIDE));
        outcome = StartOutcome(shellResult);
    }
    WriteLine(out, OutcomeLine(outcome, target, shellResult));
    ExitProcess(static_cast<UINT>(RestartExitCode(outcome)));
}
