// Shows one program's window for scripts/screenshots and scripts/demo: starts
// the program the way the launcher starts it (quoted path, one blank, the
// arguments), waits until its window is up, optionally puts it in a given
// state, moves it to a fixed place, tells the script where it is and keeps it
// up until the script has taken the picture; then ends the program without
// letting it save anything (TerminateProcess, not WM_CLOSE: itemprop and
// fileropt write on closing).
//
//   screenshot_driver [--close | --wait] RECT_FILE DONE_FILE PROGRAM [ARGUMENT...] [--kind N]
//
// RECT_FILE receives "x y width height" of the window on the Wine desktop once
// it has painted; the script creates DONE_FILE when it has the picture.
// --kind N selects entry N of additem's kind list, as a user would.
// --close ends the program as its close box would (WM_CLOSE, so it saves)
// and waits for its end; --wait takes no picture: it waits, with no limit,
// until the user has closed the program. With either, DONE_FILE is then
// rewritten with the program's exit code, so the demo knows it has ended.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "additem/additem_ids.h"
#include "common/launcher_contract.h"
#include "tests/support/files.h"
#include "tests/support/window_finder.h"

namespace {

// Where every window is put, so the pictures are cut the same way each run.
constexpr int kWindowX = 16;
constexpr int kWindowY = 16;

// The program's main window, not a dialog it may open first.
HWND WaitForWindow(const PROCESS_INFORMATION& process) {
    WaitForInputIdle(process.hProcess, 20000);
    return WaitForTopWindow({.processId = process.dwProcessId, .ownerless = true}, 20000);
}

int Fail(const char* what) {
    std::fprintf(stderr, "screenshot_driver: %s\n", what);
    return 1;
}

bool WriteLine(const char* path, const char* line) {
    FILE* out = std::fopen(path, "w");
    if (!out) return false;
    std::fprintf(out, "%s\n", line);
    return std::fclose(out) == 0;
}

enum class Ending { Terminate, Close, Wait };

}  // namespace

int main(int argc, char** argv) {
    Ending ending = Ending::Terminate;
    int first = 1;
    if (argc > 1 && std::strcmp(argv[1], "--close") == 0) ending = Ending::Close, ++first;
    else if (argc > 1 && std::strcmp(argv[1], "--wait") == 0) ending = Ending::Wait, ++first;
    if (argc < first + 3)
        return Fail("usage: [--close | --wait] RECT_FILE DONE_FILE PROGRAM [ARGUMENT...] [--kind N]");
    const char* rectFile = argv[first];
    const char* doneFile = argv[first + 1];
    const char* program = argv[first + 2];
    std::string argument;
    int kind = -1;
    for (int i = first + 3; i < argc; ++i) {
        if (std::strcmp(argv[i], "--kind") == 0 && i + 1 < argc) {
            kind = std::atoi(argv[++i]);
            continue;
        }
        // Several arguments reach the program as the shell would pass them on:
        // one blank between them, quoted when they hold a blank.
        bool quote = std::strchr(argv[i], ' ') != nullptr;
        if (!argument.empty()) argument += ' ';
        if (quote) argument += '"';
        argument += argv[i];
        if (quote) argument += '"';
    }

    CommandLineText line = ToolCommandLine(program, argument);
    std::string commandLine(line.View());
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!CreateProcessA(program, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                        &startup, &process))
        return Fail("cannot start the program");

    int status = 0;
    HWND window = WaitForWindow(process);
    if (!window) {
        status = Fail("no window");
    } else {
        if (kind >= 0) {
            HWND list = GetDlgItem(window, additem_ids::IdKindList);
            SendMessageA(list, CB_SETCURSEL, static_cast<WPARAM>(kind), 0);
            SendMessageA(window, WM_COMMAND, MAKEWPARAM(additem_ids::IdKindList, CBN_SELCHANGE),
                         reinterpret_cast<LPARAM>(list));
        }
        SetWindowPos(window, HWND_TOP, kWindowX, kWindowY, 0, 0, SWP_NOSIZE | SWP_SHOWWINDOW);
        SetForegroundWindow(window);
        RedrawWindow(window, nullptr, nullptr,
                     RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
        Sleep(700);  // the frame and the controls reach the X server

        RECT rect{};
        GetWindowRect(window, &rect);
        if (FILE* out = std::fopen(rectFile, "w")) {
            std::fprintf(out, "%ld %ld %ld %ld\n", rect.left, rect.top, rect.right - rect.left,
                         rect.bottom - rect.top);
            std::fclose(out);
        } else {
            status = Fail("cannot write the rectangle");
        }
        if (ending != Ending::Wait) {
            for (int tries = 0; tries < 600 && status == 0 && !FileExists(doneFile); ++tries) Sleep(50);
        }
    }
    if (ending == Ending::Terminate || status != 0) {
        TerminateProcess(process.hProcess, 0);
        WaitForSingleObject(process.hProcess, 5000);
    } else {
        if (ending == Ending::Close) PostMessageA(window, WM_CLOSE, 0, 0);
        DWORD limit = ending == Ending::Close ? 10000 : INFINITE;
        if (WaitForSingleObject(process.hProcess, limit) != WAIT_OBJECT_0) {
            status = Fail("the program did not end on a close request");
            TerminateProcess(process.hProcess, 1);
            WaitForSingleObject(process.hProcess, 5000);
        }
        DWORD code = 0;
        GetExitCodeProcess(process.hProcess, &code);
        char codeText[16];
        std::snprintf(codeText, sizeof codeText, "%lu", code);
        if (!WriteLine(doneFile, codeText)) status = Fail("cannot write the exit code");
    }
    CloseHandle(process.hProcess);
    CloseHandle(process.hThread);
    return status;
}
