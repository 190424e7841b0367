#include "tests/support/win_support.h"

#include <string>
#include <vector>

#include <dlgs.h>

#include <cstdio>
#include <cstdlib>

#include "common/win32/platform_calls.h"
#include "common/shell/tool_window.h"
#include "tests/support/caller_trace.h"
#include "tests/support/printable.h"

bool RunningUnderWine() {
    HMODULE ntdll = GetModuleHandleA("ntdll.dll");
    return ntdll && GetProcAddress(ntdll, "wine_get_version");
}

void ExpectDiffersUnderWine(const std::string& actual, const std::string& windows,
                            const std::string& wine, const std::string& what,
                            std::source_location caller) {
    CallerTrace trace(caller);
    EXPECT_NE(Printable(wine), Printable(windows)) << what << ": a mark that marks nothing";
    if (RunningUnderWine()) {
        EXPECT_EQ(Printable(actual), Printable(wine))
            << what << ": Wine's known answer changed"
            << (actual == windows ? " to Windows' (take the mark off)" : "");
    } else {
        EXPECT_EQ(Printable(actual), Printable(windows)) << what;
    }
}

void ExpectDiffersUnderWine(const std::string& actual, const std::string& windows,
                            const std::string& what, std::source_location caller) {
    CallerTrace trace(caller);
    if (RunningUnderWine()) {
        EXPECT_NE(Printable(actual), Printable(windows))
            << what << ": Wine gives Windows' answer (take the mark off)";
    } else {
        EXPECT_EQ(Printable(actual), Printable(windows)) << what;
    }
}

std::unique_ptr<ToolProcess> StartInInstall(const InstallLayout& install, const char* exe,
                                            const std::string& argument,
                                            const std::string& settings) {
    WriteFileBytes(install.settingsPath, settings);
    std::string path = install.InstallTool(exe);
    auto process = std::make_unique<ToolProcess>(path, "\"" + path + "\" " + argument);
    EXPECT_TRUE(process->Started()) << exe;
    return process;
}

std::string BuildFolder(const char* name) {
    std::string variable = std::string("SIDEBIN_PATH_") + name;
    char value[MAX_PATH * 4] = {};
    DWORD n = GetEnvironmentVariableA(variable.c_str(), value, sizeof value);
    if (n == 0 || n >= sizeof value) {
        // Without it every path below would name another folder: stop here.
        std::fprintf(stderr, "%s is not set: run the test through ctest\n", variable.c_str());
        std::abort();
    }
    // CMake writes Windows paths with forward slashes.
    std::string path(value, n);
    for (char& c : path) {
        if (c == '/') c = '\\';
    }
    if (path.back() != '\\') path += '\\';
    return path;
}

std::string DistToolsFolder() { return BuildFolder("DIST") + "tools\\"; }

std::wstring Wide(const std::string& ansi) {
    std::wstring wide(ansi.size() + 1, L'\0');
    int n = MultiByteToWideChar(CP_ACP, 0, ansi.c_str(), -1, wide.data(),
                                static_cast<int>(wide.size()));
    wide.resize(n > 0 ? static_cast<std::size_t>(n - 1) : 0);
    return wide;
}

InstallLayout::InstallLayout(const std::string& root)
    : programFolder(root + "Sidebin\\"),
      toolsFolder(programFolder + "tools\\"),
      settingsPath(programFolder + "Sidebin.ini") {
    MakeFolders(toolsFolder);
}

std::string InstallLayout::InstallTool(const char* exeName) const {
    std::string target = toolsFolder + exeName;
    CopyFileA((DistToolsFolder() + exeName).c_str(), target.c_str(), FALSE);
    return target;
}

namespace {
std::string g_fakeCommandLine;
std::string g_fakeModulePath;

LPSTR WINAPI FakeCommandLine() { return g_fakeCommandLine.data(); }

DWORD WINAPI FakeModuleFileName(HMODULE, LPSTR path, DWORD capacity) {
    if (capacity == 0) return 0;
    DWORD n = static_cast<DWORD>(g_fakeModulePath.size());
    // As the real call: a path that does not fit is cut, and the full
    // capacity is returned.
    if (n >= capacity) {
        g_fakeModulePath.copy(path, capacity - 1);
        path[capacity - 1] = '\0';
        return capacity;
    }
    g_fakeModulePath.copy(path, n);
    path[n] = '\0';
    return n;
}
}  // namespace

void WINAPI SkipStorePause(DWORD) {}
namespace {
DWORD WINAPI ReadLeavingNoError(LPCSTR section, LPCSTR key, LPCSTR fallback, LPSTR out, DWORD size,
                                LPCSTR file) {
    DWORD length = GetPrivateProfileStringA(section, key, fallback, out, size, file);
    SetLastError(ERROR_SUCCESS);
    return length;
}
BOOL WINAPI WriteLeavingNoError(LPCSTR section, LPCSTR key, LPCSTR value, LPCSTR file) {
    BOOL done = WritePrivateProfileStringA(section, key, value, file);
    SetLastError(ERROR_SUCCESS);
    return done;
}
DWORD WINAPI SectionReadLeavingNoError(LPCSTR section, LPSTR out, DWORD size, LPCSTR file) {
    DWORD length = GetPrivateProfileSectionA(section, out, size, file);
    SetLastError(ERROR_SUCCESS);
    return length;
}
DWORD WINAPI WideSectionReadLeavingNoError(LPCWSTR section, LPWSTR out, DWORD size, LPCWSTR file) {
    DWORD length = GetPrivateProfileSectionW(section, out, size, file);
    SetLastError(ERROR_SUCCESS);
    return length;
}
BOOL WINAPI SectionWriteLeavingNoError(LPCSTR section, LPCSTR lines, LPCSTR file) {
    BOOL done = WritePrivateProfileSectionA(section, lines, file);
    SetLastError(ERROR_SUCCESS);
    return done;
}
BOOL WINAPI WideSectionWriteLeavingNoError(LPCWSTR section, LPCWSTR lines, LPCWSTR file) {
    BOOL done = WritePrivateProfileSectionW(section, lines, file);
    SetLastError(ERROR_SUCCESS);
    return done;
}
}  // namespace

void ProfileLeavingNoError(ScopedPlatformCalls& calls) {
    calls->getPrivateProfileString = ReadLeavingNoError;
    calls->writePrivateProfileString = WriteLeavingNoError;
    calls->getPrivateProfileSection = SectionReadLeavingNoError;
    calls->getPrivateProfileSectionWide = WideSectionReadLeavingNoError;
    calls->writePrivateProfileSection = SectionWriteLeavingNoError;
    calls->writePrivateProfileSectionWide = WideSectionWriteLeavingNoError;
}

void FakeProcess(ScopedPlatformCalls& calls, const std::string& commandLine,
                 const std::string& modulePath) {
    g_fakeCommandLine = commandLine;
    g_fakeModulePath = modulePath;
    calls->commandLine = FakeCommandLine;
    calls->moduleFileName = FakeModuleFileName;
}

DWORD WINAPI AnyPathExists(LPCSTR) { return FILE_ATTRIBUTE_NORMAL; }

std::string WindowTextOf(HWND window) {
    std::string text(8192, '\0');
    LRESULT n =
        SendMessageA(window, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()));
    text.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
    return text;
}

std::string ControlText(WORD id) { return WindowTextOf(GetDlgItem(MainWindow(), id)); }

void SendCommand(WORD id, WORD code) {
    SendMessageA(MainWindow(), WM_COMMAND, MAKEWPARAM(id, code),
                 reinterpret_cast<LPARAM>(GetDlgItem(MainWindow(), id)));
}

void Click(WORD id) { SendCommand(id, BN_CLICKED); }

void PumpMessages() {
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_NOREMOVE)) {
        if (message.message == WM_QUIT) return;
        PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE);
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
}

bool QuitPosted() {
    MSG message;
    PumpMessages();
    return PeekMessageA(&message, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE) != FALSE;
}

std::vector<ShownBox>& ShownBoxes() {
    static std::vector<ShownBox> boxes;
    return boxes;
}

int WINAPI RecordBox(HWND owner, LPCSTR text, LPCSTR caption, UINT type) {
    ShownBoxes().push_back({owner, text ? text : "", caption ? caption : "", type});
    return IDOK;
}

SIZE WindowSize(HWND window) {
    RECT rect{};
    GetWindowRect(window, &rect);
    return {rect.right - rect.left, rect.bottom - rect.top};
}

// The ANSI form is the wide one with its texts widened in the code page the
// ANSI call would use.
ToolProcess::ToolProcess(const std::string& exePath, const std::string& commandLine)
    : ToolProcess(Wide(exePath), Wide(commandLine)) {}

ToolProcess::ToolProcess(const std::wstring& exePath, const std::wstring& commandLine) {
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    std::wstring line = commandLine;
    if (!CreateProcessW(exePath.c_str(), line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                        &startup, &info_)) {
        info_ = {};
    }
}

ToolProcess::~ToolProcess() {
    if (!info_.hProcess) return;
    if (WaitForSingleObject(info_.hProcess, 0) == WAIT_TIMEOUT) {
        TerminateProcess(info_.hProcess, 99);
        WaitForSingleObject(info_.hProcess, 5000);
    }
    CloseHandle(info_.hProcess);
    CloseHandle(info_.hThread);
}

HWND ToolProcess::WaitForWindow(DWORD timeoutMs) {
    if (!info_.hProcess) return nullptr;
    WaitForInputIdle(info_.hProcess, timeoutMs);
    return WaitForTopWindow({.processId = info_.dwProcessId, .cls = "NORMAL0"}, timeoutMs);
}

DWORD ToolProcess::WaitForExit(DWORD timeoutMs) {
    if (!info_.hProcess) return STILL_ACTIVE;
    if (WaitForSingleObject(info_.hProcess, timeoutMs) != WAIT_OBJECT_0) return STILL_ACTIVE;
    DWORD code = STILL_ACTIVE;
    GetExitCodeProcess(info_.hProcess, &code);
    return code;
}

void ToolProcess::Kill() {
    if (!info_.hProcess) return;
    TerminateProcess(info_.hProcess, 99);
    WaitForSingleObject(info_.hProcess, 5000);
}

HWND ToolProcess::WaitForCreatedWindow(DWORD timeoutMs) {
    if (!info_.hProcess) return nullptr;
    return WaitForTopWindow({.processId = info_.dwProcessId, .cls = "NORMAL0", .hiddenToo = true},
                            timeoutMs);
}

RemoteMemory::RemoteMemory(DWORD processId)
    : process_(
          OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, processId)),
      base_(static_cast<char*>(
          VirtualAllocEx(process_, nullptr, kSize, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE))) {}

RemoteMemory::~RemoteMemory() {
    VirtualFreeEx(process_, base_, 0, MEM_RELEASE);
    CloseHandle(process_);
}

void RemoteMemory::Write(std::size_t offset, const void* data, std::size_t size) {
    WriteProcessMemory(process_, base_ + offset, data, size, nullptr);
}

std::string RemoteMemory::Text(std::size_t offset, std::size_t capacity) {
    std::string text(capacity, '\0');
    SIZE_T got = 0;
    ReadProcessMemory(process_, base_ + offset, text.data(), capacity, &got);
    text.resize(text.find('\0') == std::string::npos ? got : text.find('\0'));
    return text;
}

HWND WaitForTopWindow(DWORD processId, const char* caption, DWORD timeoutMs) {
    return WaitForTopWindow({.processId = processId, .caption = caption}, timeoutMs);
}

HWND WaitForDialog(DWORD processId, HWND exclude, DWORD timeoutMs) {
    return WaitForTopWindow({.processId = processId, .cls = "#32770", .exclude = exclude},
                            timeoutMs);
}

HWND FileDialogNameField(HWND dialog, DWORD timeoutMs) {
    HWND field = nullptr;
    WaitUntil(
        [&] {
            field = GetDlgItem(dialog, edt1);
            if (!field) {
                if (HWND combo = GetDlgItem(dialog, cmb13)) {
                    HWND inner = FindChildByClass(combo, "ComboBox");
                    field = FindChildByClass(inner ? inner : combo, "Edit");
                }
            }
            return field != nullptr;
        },
        timeoutMs);
    return field;
}

void PostClick(HWND main, WORD id) {
    PostMessageA(main, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(main, id)));
}

std::string ReadSetting(const std::string& file, const char* section, const char* key,
                        const char* absent) {
    char value[1024] = {};
    GetPrivateProfileStringA(section, key, absent, value, sizeof value, file.c_str());
    return value;
}

namespace {
// ASCII case only: the second byte of a double-byte character stays as it is.
std::string Upper(std::string text) {
    for (char& c : text) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    return text;
}

std::vector<std::string> ZeroList(const std::vector<char>& buffer, DWORD length) {
    std::vector<std::string> items;
    for (DWORD i = 0; i < length;) {
        std::string item(&buffer[i]);
        if (item.empty()) break;
        i += static_cast<DWORD>(item.size()) + 1;
        items.push_back(item);
    }
    return items;
}
}  // namespace

SettingsSnapshot ReadAllSettings(const std::string& file) {
    SettingsSnapshot snapshot;
    std::vector<char> buffer(1 << 20);
    const DWORD size = static_cast<DWORD>(buffer.size());
    DWORD n = GetPrivateProfileSectionNamesA(buffer.data(), size, file.c_str());
    for (const std::string& section : ZeroList(buffer, n)) {
        n = GetPrivateProfileStringA(section.c_str(), nullptr, "", buffer.data(), size,
                                     file.c_str());
        for (const std::string& key : ZeroList(buffer, n)) {
            char value[1024] = {};
            GetPrivateProfileStringA(section.c_str(), key.c_str(), "", value, sizeof value,
                                     file.c_str());
            snapshot[{Upper(section), Upper(key)}] = value;
        }
    }
    return snapshot;
}

std::string StandInLauncherPath() {
    std::string tools = DistToolsFolder();  // ends with "tools\"
    return tools.substr(0, tools.size() - 6) + "dev\\Sidebin.exe";
}

HWND FindChildByClass(HWND parent, const char* cls, int nth) {
    HWND child = nullptr;
    for (int i = 0; i <= nth; ++i) {
        child = FindWindowExA(parent, child, cls, nullptr);
        if (!child) return nullptr;
    }
    return child;
}

MessageBoxSeen ReadAndAnswerMessageBox(DWORD processId, DWORD timeoutMs) {
    MessageBoxSeen seen;
    HWND box = WaitForDialog(processId, nullptr, timeoutMs);
    if (!box) return seen;
    seen.found = true;
    seen.caption = WindowTextOf(box);
    for (HWND child = nullptr; (child = FindWindowExA(box, child, "Static", nullptr));) {
        std::string part = WindowTextOf(child);
        if (part.empty()) continue;  // the icon
        if (!seen.text.empty()) seen.text += '\n';
        seen.text += part;
    }
    if (HWND owner = GetWindow(box, GW_OWNER)) {
        char cls[64] = {};
        GetClassNameA(owner, cls, sizeof cls);
        seen.ownerClass = cls;
        seen.ownerCaption = WindowTextOf(owner);
        seen.ownerVisible = IsWindowVisible(owner) != FALSE;
    }
    PostMessageA(box, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    return seen;
}

std::string AnswerMessageBox(DWORD processId, DWORD timeoutMs) {
    return ReadAndAnswerMessageBox(processId, timeoutMs).text;
}
