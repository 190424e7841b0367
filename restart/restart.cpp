// The restarter: prints a status line, starts the Sidebin.exe beside the
// settings file with the text after its own program path as parameters,
// hidden, prints what it started and ends with exit code 0. It waits for
// nothing and checks nothing.
#include <windows.h>
#include <shellapi.h>

#include <string_view>

#include "common/launcher_contract.h"
#include "restart/restart_core.h"

namespace {

// One WriteFile per line, the bytes as they are (code page 932, no NUL);
// a failed write (no console, a closed handle) is ignored.
void WriteLine(HANDLE out, std::string_view line) {
    DWORD written = 0;
    WriteFile(out, line.data(), static_cast<DWORD>(line.size()), &written, nullptr);
}

PathText ModulePath() {
    PathText path;
    DWORD length = GetModuleFileNameA(GetModuleHandleA(nullptr), path.Buffer(), PathText::BufferSize());
    // A path that filled the buffer was cut: a parent folder taken from it
    // could be some other folder, so it stands for no path at all.
    if (length >= static_cast<DWORD>(PathText::BufferSize())) return {};
    path.Sync();
    return path;
}

}  // namespace

int main() {
    HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
    WriteLine(out, StatusLine());
    PathText target = RestartTarget(ModulePath());
    if (!target.Empty()) {
        // A tail of the process command line, so it ends where the line ends:
        // passed as it is, of any length, nothing copied.
        std::string_view parameters = PassedParameters(GetCommandLineA());
        ShellExecuteA(nullptr, LauncherStartVerb, target.c_str(), parameters.data(), nullptr,
                      SW_HIDE);
    }
    WriteLine(out, TargetLine(target));
    ExitProcess(0);
}
