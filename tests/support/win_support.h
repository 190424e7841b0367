#pragma once
// Shared helpers of the tests that run under Wine (the Windows build only),
// on top of the portable files and temporary folders (files.h): installs of
// the built programs, the in-process stand-ins for the process facts, clicks
// and control texts of a tool window started in the test process, and a
// driver for the real programs started as child processes.

#include <windows.h>

#include <cstddef>
#include <map>
#include <memory>
#include <source_location>
#include <string>
#include <utility>
#include <vector>

#include "common/win32/platform_calls.h"
#include "tests/support/files.h"
#include "tests/support/window_finder.h"

// ---- Wine or Windows ----
// The test runs under Wine (ntdll exports wine_get_version).
bool RunningUnderWine();

// A check where Wine is known to differ from Windows, marked as Wine's own
// tests mark theirs todo_wine: `actual` must be `windows` on Windows and
// `wine`, Wine's known answer, under Wine. The day Wine gives Windows'
// answer the check fails, so the mark is taken off and cannot go stale.
// docs/windows.md lists these differences.
void ExpectDiffersUnderWine(const std::string& actual, const std::string& windows,
                            const std::string& wine, const std::string& what,
                            std::source_location caller = std::source_location::current());
// The same where Wine's answer is not even stable (it reads a byte past the
// end of the file's data): under Wine only that it is not Windows' answer,
// which is all todo_wine itself asks.
void ExpectDiffersUnderWine(const std::string& actual, const std::string& windows,
                            const std::string& what,
                            std::source_location caller = std::source_location::current());

// ---- the build's folders ----
// A folder the build hands the test (sidebin_test's PATHS: SIDEBIN_PATH_name
// in the environment), as a Windows path ending in a backslash. Run a test
// program through ctest, which sets them; a missing one ends the program with a message.
std::string BuildFolder(const char* name);

// An ANSI (code page 932) text as the wide calls take it: the drivers make
// names code page 932 cannot hold through the wide API.
std::wstring Wide(const std::string& ansi);

// ---- installs ----
// The folder the build left the programs in, as a Windows path.
std::string DistToolsFolder();

// A demo install: <root>Sidebin\tools\ with Sidebin.ini one level up.
struct InstallLayout {
    explicit InstallLayout(const std::string& root);
    std::string programFolder;  // ...\Sidebin\  (Sidebin.ini and Sidebin.exe)
    std::string toolsFolder;    // ...\Sidebin\tools\ (the programs)
    std::string settingsPath;   // ...\Sidebin\Sidebin.ini
    // Copies a built program into the tools folder; returns its path there.
    std::string InstallTool(const char* exeName) const;
};

// ---- in-process window tests ----
// Makes the tool in this process believe it was started as commandLine from
// modulePath (the two process facts it reads), for as long as `calls` lasts.
void FakeProcess(ScopedPlatformCalls& calls, const std::string& commandLine,
                 const std::string& modulePath);

// The store's pause between two tries of a busy Sidebin.ini, not waiting:
// for a case that holds the file throughout, where the 2 seconds of tries
// would change nothing but the case's time (settings_fault_test.cpp times
// the real bound). Set as calls->pause.
void WINAPI SkipStorePause(DWORD milliseconds);
// Makes the profile functions leave no last error behind, as Windows may:
// Wine leaves the error of a failed open, which nothing may depend on alone.
void ProfileLeavingNoError(ScopedPlatformCalls& calls);

// For scripted pickers, whose answers are paths of the test's own making:
// every path stands for a file or folder that exists. A test of a path that
// names nothing sets its own fileAttributes.
DWORD WINAPI AnyPathExists(LPCSTR path);

// The message boxes a tool showed in process: RecordBox, set as
// PlatformCalls::messageBox, answers each with OK and keeps what it showed.
struct ShownBox {
    HWND owner;
    std::string text;
    std::string caption;
    UINT type;
};
std::vector<ShownBox>& ShownBoxes();
int WINAPI RecordBox(HWND owner, LPCSTR text, LPCSTR caption, UINT type);

std::string ControlText(WORD id);
// WM_GETTEXT itself, so that it also reads a control of another process
// (GetWindowTextA gives only the name the system keeps for such a window).
std::string WindowTextOf(HWND window);
void Click(WORD id);                   // WM_COMMAND with BN_CLICKED
void SendCommand(WORD id, WORD code);  // WM_COMMAND with any notification code
void PumpMessages();                   // dispatches what is queued, WM_QUIT excepted
bool QuitPosted();                     // a WM_QUIT is waiting (and is removed)
SIZE WindowSize(HWND window);          // outer size

// ---- end to end ----
// One real program started as a child process, killed if still running.
class ToolProcess {
public:
    ToolProcess(const std::string& exePath, const std::string& commandLine);
    // A program in a folder whose name code page 932 cannot hold.
    ToolProcess(const std::wstring& exePath, const std::wstring& commandLine);
    ~ToolProcess();
    ToolProcess(const ToolProcess&) = delete;
    ToolProcess& operator=(const ToolProcess&) = delete;
    bool Started() const { return info_.hProcess != nullptr; }
    // The process's visible top-level window of class "NORMAL0", once it is
    // idle; null on timeout.
    HWND WaitForWindow(DWORD timeoutMs = 20000);
    // The same window as soon as it is created, shown or not: while it is
    // hidden, the tool is still in its load routine.
    HWND WaitForCreatedWindow(DWORD timeoutMs = 20000);
    // Exit code, or STILL_ACTIVE on timeout.
    DWORD WaitForExit(DWORD timeoutMs = 20000);
    // Ends the process at once, as a crash or the task manager would, and
    // waits until it has gone.
    void Kill();
    DWORD ProcessId() const { return info_.dwProcessId; }
private:
    PROCESS_INFORMATION info_{};
};

// The program `exe` copied into `install` and started as the launcher starts
// it (its quoted path, a blank, `argument`), on a Sidebin.ini of `settings`.
std::unique_ptr<ToolProcess> StartInInstall(const InstallLayout& install, const char* exe,
                                            const std::string& argument,
                                            const std::string& settings);

// A page of memory in another process, for the messages of its list and
// tree views, whose parameters are pointers.
class RemoteMemory {
public:
    static constexpr std::size_t kSize = 4096;
    explicit RemoteMemory(DWORD processId);
    ~RemoteMemory();
    RemoteMemory(const RemoteMemory&) = delete;
    RemoteMemory& operator=(const RemoteMemory&) = delete;
    char* At(std::size_t offset) const { return base_ + offset; }  // in the other process
    void Write(std::size_t offset, const void* data, std::size_t size);
    // The text at offset, up to its terminator or `capacity` bytes.
    std::string Text(std::size_t offset, std::size_t capacity);
private:
    HANDLE process_;
    char* base_;
};

// Two searches of window_finder.h by name. A top-level window of another
// process whose caption is `caption` (a platform dialog, for example), or
// null after the timeout.
HWND WaitForTopWindow(DWORD processId, const char* caption, DWORD timeoutMs = 20000);
// The process's visible dialog window (class "#32770": the file dialog, the
// folder browser), other than `exclude`, or null after the timeout.
HWND WaitForDialog(DWORD processId, HWND exclude = nullptr, DWORD timeoutMs = 20000);
// The file name field of the open-file dialog, once the dialog has built it:
// its own edit, or the edit inside its file name combo box.
HWND FileDialogNameField(HWND dialog, DWORD timeoutMs = 20000);
HWND FindChildByClass(HWND parent, const char* cls, int nth = 0);

// Posted, as a real click is: the tool's handler may open a modal dialog.
void PostClick(HWND main, WORD id);

// Polls until the condition holds; false when the timeout passed first.
template <class Condition>
bool WaitUntil(Condition condition, DWORD timeoutMs = 20000) {
    for (DWORD start = GetTickCount(); !condition(); Sleep(50)) {
        if (GetTickCount() - start > timeoutMs) return false;
    }
    return true;
}

// One read through the real profile functions, `absent` for a missing key.
std::string ReadSetting(const std::string& file, const char* section, const char* key,
                        const char* absent = "(absent)");

// Every key of every section the platform's reader finds in the file, with
// its value, by section and key in ASCII upper case.
using SettingName = std::pair<std::string, std::string>;  // section, key
using SettingsSnapshot = std::map<SettingName, std::string>;
SettingsSnapshot ReadAllSettings(const std::string& file);

// The stand-in launcher the build leaves beside the programs (dev\Sidebin.exe).
std::string StandInLauncherPath();

// The process's message box: waits for it, reads its text (every static
// child, in order, joined by line breaks), presses its OK button and returns
// the text; empty when none appeared within the timeout.
std::string AnswerMessageBox(DWORD processId, DWORD timeoutMs = 20000);

// The same, with what the box showed besides its text; found is false when
// none appeared. The owner is read before OK is pressed, while it exists.
struct MessageBoxSeen {
    bool found = false;
    std::string caption;
    std::string text;
    std::string ownerClass;
    std::string ownerCaption;
    bool ownerVisible = false;
};
MessageBoxSeen ReadAndAnswerMessageBox(DWORD processId, DWORD timeoutMs = 20000);

// Holds a file the way a program saving it does: open with no sharing at
// all, so that neither reads nor writes of others get in, until Release.
class FileHold {
public:
    explicit FileHold(const std::string& path)
        : handle_(CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                              0, nullptr)) {}
    ~FileHold() { Release(); }
    FileHold(const FileHold&) = delete;
    FileHold& operator=(const FileHold&) = delete;
    bool Held() const { return handle_ != INVALID_HANDLE_VALUE; }
    void Release() {
        if (Held()) CloseHandle(handle_);
        handle_ = INVALID_HANDLE_VALUE;
    }

private:
    HANDLE handle_;
};
