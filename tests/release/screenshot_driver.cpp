// Shows one program's window for scripts/screenshots and scripts/demo: starts
// the program the way the launcher starts it (quoted path, one blank, the
// arguments), waits until its window is up, optionally puts it in a given
// state, moves it to a fixed place, tells the script where it is and keeps it
// up until the script has taken the picture; then ends the program without
// letting it save anything (TerminateProcess, not WM_CLOSE: itemprop and
// fileropt write on closing).
//
//   screenshot_driver [--close | --edit | --wait] RECT_FILE DONE_FILE PROGRAM [ARGUMENT...] [--kind N]
//
// RECT_FILE receives "x y width height" of the window on the Wine desktop once
// it has painted; the script creates DONE_FILE when it has the picture.
// --kind N selects entry N of additem's kind list, as a user would.
// --close ends the program as its close box would (WM_CLOSE, so it saves)
// and waits for its end; --wait takes no picture: it waits, with no limit,
// until the user has closed the program. With either, DONE_FILE is then
// rewritten with the program's exit code, so the demo knows it has ended.
// --edit makes the tool's one representative edit through its window and
// the real platform dialogs once the first picture is taken: it removes
// DONE_FILE, edits, writes RECT_FILE again (the script removed it) for the
// picture after the edit, waits for DONE_FILE once more, then presses the
// button that ends the tool and writes its exit code as --close does.
#include <windows.h>
#include <commctrl.h>
#include <shlobj.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string>

#include "additem/additem_ids.h"
#include "additem/item_kinds.h"
#include "common/launcher_contract.h"
#include "fileropt/fileropt_ids.h"
#include "itemprop/itemprop_ids.h"
#include "setupinfo/setupinfo_ids.h"
#include "tests/support/files.h"
#include "tests/support/win_support.h"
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

enum class Ending { Terminate, Close, Edit, Wait };

bool WriteRect(const char* path, HWND window) {
    RECT rect{};
    GetWindowRect(window, &rect);
    char line[64];
    std::snprintf(line, sizeof line, "%ld %ld %ld %ld", rect.left, rect.top,
                  rect.right - rect.left, rect.bottom - rect.top);
    return WriteLine(path, line);
}

// Waits (at most 30 s) until the script has taken its picture.
bool WaitForPicture(const char* doneFile) {
    for (int tries = 0; tries < 600; ++tries) {
        if (FileExists(doneFile)) return true;
        Sleep(50);
    }
    return false;
}

void Repaint(HWND window) {
    RedrawWindow(window, nullptr, nullptr,
                 RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
    Sleep(700);  // the frame and the controls reach the X server
}

// ---- the demo's edits, one per tool: made, then ended by `finish` ----

// What the demo's edits enter.
constexpr char kDemoName[] = "デモで付けた名前";
constexpr char kDemoProgram[] = "C:\\windows\\winhlp32.exe";
constexpr char kDemoFolder[] = "C:\\windows";

struct Edit {
    const char* image;               // the program file, lower case
    bool (*make)(HWND window, DWORD processId);
    WORD finish;                     // the button that ends the tool
};

bool RenameItem(HWND window, DWORD) {
    HWND field = GetDlgItem(window, itemprop_ids::IdNameField);
    return field && SendMessageA(field, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(kDemoName));
}

bool AddOpenWithProgram(HWND window, DWORD processId) {
    HWND list = GetDlgItem(window, fileropt_ids::IdOpenWithList);
    LRESULT rows = SendMessageA(list, LVM_GETITEMCOUNT, 0, 0);
    PostClick(window, fileropt_ids::IdAddProgram);
    HWND dialog = WaitForTopWindow(processId, "実行ファイルを選択");
    HWND field = dialog ? FileDialogNameField(dialog) : nullptr;
    if (!field) return false;
    SendMessageA(field, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(kDemoProgram));
    PostClick(dialog, IDOK);
    return WaitUntil([&] { return SendMessageA(list, LVM_GETITEMCOUNT, 0, 0) == rows + 1; });
}

bool ChooseShutdown(HWND window, DWORD) {
    const char* token = SpecialItemOf(ItemKind::Shutdown)->token;
    for (int i = 0; i < static_cast<int>(std::size(kItemKinds)); ++i) {
        if (kItemKinds[i].token != token) continue;
        HWND list = GetDlgItem(window, additem_ids::IdKindList);
        SendMessageA(list, CB_SETCURSEL, static_cast<WPARAM>(i), 0);
        SendMessageA(window, WM_COMMAND, MAKEWPARAM(additem_ids::IdKindList, CBN_SELCHANGE),
                     reinterpret_cast<LPARAM>(list));
        return IsWindowEnabled(GetDlgItem(window, additem_ids::IdCreate)) != FALSE;
    }
    return false;
}

// The real folder browser, told which folder to select as a program that
// opens it may (BFFM_SETSELECTION, the path in the tool's own memory).
bool ChooseRootFolder(HWND window, DWORD processId) {
    if (!GetDlgItem(window, setupinfo_ids::IdChoose)) return false;  // the about box
    PostClick(window, setupinfo_ids::IdChoose);
    HWND browser = WaitForDialog(processId);
    if (!browser) return false;
    RemoteMemory path(processId);
    path.Write(0, kDemoFolder, sizeof kDemoFolder);
    SendMessageA(browser, BFFM_SETSELECTIONA, TRUE, reinterpret_cast<LPARAM>(path.At(0)));
    PostClick(browser, IDOK);
    return WaitUntil(
        [&] { return IsWindowEnabled(GetDlgItem(window, setupinfo_ids::IdDone)) != FALSE; });
}

constexpr Edit kEdits[] = {
    {"itemprop.exe", RenameItem, itemprop_ids::IdOk},
    {"fileropt.exe", AddOpenWithProgram, fileropt_ids::IdOk},
    {"additem.exe", ChooseShutdown, additem_ids::IdCreate},
    {"setupinfo.exe", ChooseRootFolder, setupinfo_ids::IdDone},
};

const Edit* EditFor(const char* program) {
    const char* name = std::strrchr(program, '\\');
    name = name ? name + 1 : program;
    for (const Edit& edit : kEdits) {
        if (lstrcmpiA(name, edit.image) == 0) return &edit;
    }
    return nullptr;
}

}  // namespace

int main(int argc, char** argv) {
    Ending ending = Ending::Terminate;
    int first = 1;
    if (argc > 1 && std::strcmp(argv[1], "--close") == 0) ending = Ending::Close, ++first;
    else if (argc > 1 && std::strcmp(argv[1], "--edit") == 0) ending = Ending::Edit, ++first;
    else if (argc > 1 && std::strcmp(argv[1], "--wait") == 0) ending = Ending::Wait, ++first;
    if (argc < first + 3)
        return Fail("usage: [--close | --edit | --wait] RECT_FILE DONE_FILE PROGRAM [ARGUMENT...] [--kind N]");
    const char* rectFile = argv[first];
    const char* doneFile = argv[first + 1];
    const char* program = argv[first + 2];
    const Edit* edit = ending == Ending::Edit ? EditFor(program) : nullptr;
    if (ending == Ending::Edit && !edit) return Fail("no edit for this program");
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
        Repaint(window);
        if (!WriteRect(rectFile, window)) status = Fail("cannot write the rectangle");
        if (ending != Ending::Wait && status == 0) WaitForPicture(doneFile);
    }
    if (ending == Ending::Edit && status == 0) {
        DeleteFileA(doneFile);
        if (!edit->make(window, process.dwProcessId)) {
            status = Fail("the edit did not take");
        } else {
            Repaint(window);
            if (!WriteRect(rectFile, window)) status = Fail("cannot write the rectangle");
            else if (!WaitForPicture(doneFile)) status = Fail("no picture after the edit");
        }
    }
    if (ending == Ending::Terminate || status != 0) {
        TerminateProcess(process.hProcess, 0);
        WaitForSingleObject(process.hProcess, 5000);
    } else {
        if (ending == Ending::Close) PostMessageA(window, WM_CLOSE, 0, 0);
        if (ending == Ending::Edit) PostClick(window, edit->finish);
        DWORD limit = ending == Ending::Wait ? INFINITE : 10000;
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
