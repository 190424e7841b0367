// A stand-in for the launcher (Sidebin.exe), for the demo and the tests only;
// it is never shipped with the tools. It does the least the tools rely on:
//
// - Every start leaves a record beside the program (Sidebin.record.txt): its
//   command line, the parameters after its own program path and the show
//   command it was started with, so the restart tests can see what the
//   restarter passed on.
// - Started with parameters, or hidden (the restarter starts it so, as the
//   real launcher comes back in standby), it ends at once after the record.
// - Otherwise it opens a small window listing the items of the Sidebin.ini
//   beside it, with a button per tool. Each tool is started from the tools
//   folder below with the launcher's command line for it; when the tool has
//   ended the window shows what changed in Sidebin.ini. A new-item hand-off
//   left by additem becomes the next item, as the launcher would make it.
// - While a tool it started is open, its list and buttons are disabled and
//   it does not close: asked to (its close box, Alt+F4, WM_CLOSE), it says
//   which tool is open, beeps and brings that tool's window forward, as a
//   window does for the dialog it waits on.
#include <windows.h>

#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "common/launcher_contract.h"
#include "common/settings_keys.h"
#include "restart/restart_core.h"
#include "tests/launcher/launcher_ids.h"
#include "tests/support/files.h"

namespace {

constexpr char kRecordName[] = "Sidebin.record.txt";
constexpr char kVersionText[] = "1.00";

struct ToolButton {
    WORD id;
    const char* label;
    const char* tool;  // name in the launcher contract
    int x, y;
};

// clang-format off
constexpr ToolButton kButtons[] = {
    {.id = IdStartItemProp, .label = "プロパティ (itemprop)", .tool = "itemprop", .x = 300, .y = 10},
    {.id = IdStartAddItem, .label = "新規アイテム追加 (additem)", .tool = "additem", .x = 300, .y = 40},
    {.id = IdStartFilerOptions, .label = "ファイラ オプション (fileropt)", .tool = "fileropt", .x = 300, .y = 70},
    {.id = IdStartSetup, .label = "初期設定 (setupinfo F)", .tool = "setupinfo", .x = 300, .y = 100},
    {.id = IdStartVersion, .label = "バージョン情報 (setupinfo)", .tool = "setupinfo", .x = 300, .y = 130},
    {.id = IdStartRestart, .label = "再起動 (restart)", .tool = "restart", .x = 300, .y = 160},
};
// clang-format on

using Settings = std::map<std::pair<std::string, std::string>, std::string>;

// The tool the window waits on, while one is open.
struct OpenTool {
    std::string program;  // its file name, as the notice names it
    std::string line;     // its command line
    DWORD processId = 0;
};

struct LauncherState {
    std::string folder;        // ends with a backslash
    std::string settingsPath;  // folder + Sidebin.ini
    HWND main = nullptr;
    std::vector<std::string> itemKeys;  // in the order of the list box
    std::optional<OpenTool> open;
};
LauncherState g_launcher;

std::string ModuleFolder() {
    char path[MAX_PATH] = {};
    GetModuleFileNameA(nullptr, path, MAX_PATH);
    std::string folder = path;
    return folder.substr(0, folder.find_last_of('\\') + 1);
}

void WriteWhole(const std::string& path, const std::string& bytes) {
    // Written aside and moved in place, so a reader never sees half a record.
    std::string partial = path + ".part";
    if (WriteFileBytes(partial, bytes))
        MoveFileExA(partial.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING);
}

struct StartFacts {
    std::string parameters;
    bool hidden;
};

StartFacts RecordStart() {
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    GetStartupInfoA(&startup);
    const char* line = GetCommandLineA();
    StartFacts facts{std::string(PassedParameters(line)),
                     (startup.dwFlags & STARTF_USESHOWWINDOW) && startup.wShowWindow == SW_HIDE};
    std::string record;
    record += "CommandLine=" + std::string(line) + "\r\n";
    record += "Parameters=" + facts.parameters + "\r\n";
    record += "UseShowWindow=" + std::to_string((startup.dwFlags & STARTF_USESHOWWINDOW) ? 1 : 0) +
              "\r\n";
    record += "ShowWindow=" + std::to_string(startup.wShowWindow) + "\r\n";
    record += "ProcessId=" + std::to_string(GetCurrentProcessId()) + "\r\n";
    WriteWhole(g_launcher.folder + kRecordName, record);
    return facts;
}

// ---- Sidebin.ini as text: every value as it stands in the file ----

Settings ReadSettings() {
    Settings settings;
    std::string text = ReadFileBytes(g_launcher.settingsPath), section;
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(at, end - at);
        at = end + 1;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] == ';') continue;
        if (line[0] == '[') {
            section = line.substr(
                1, line.find(']') == std::string::npos ? std::string::npos : line.find(']') - 1);
            continue;
        }
        std::size_t equals = line.find('=');
        if (equals == std::string::npos) continue;
        settings[{section, line.substr(0, equals)}] = line.substr(equals + 1);
    }
    return settings;
}

std::string Changes(const Settings& before, const Settings& after) {
    std::string report;
    for (const auto& [name, value] : after) {
        auto old = before.find(name);
        if (old == before.end()) {
            report += "  + [" + name.first + "] " + name.second + "=" + value + "\r\n";
        } else if (old->second != value) {
            report += "  * [" + name.first + "] " + name.second + "=" + old->second + "  ->  " +
                      value + "\r\n";
        }
    }
    for (const auto& [name, value] : before) {
        if (!after.count(name))
            report += "  - [" + name.first + "] " + name.second + "=" + value + "\r\n";
    }
    return report.empty() ? "  (変更なし)\r\n" : report;
}

// ---- the window ----

std::string ReadValue(const char* sectionName, const std::string& key) {
    char value[512] = {};
    GetPrivateProfileStringA(sectionName, key.c_str(), "", value, sizeof value,
                             g_launcher.settingsPath.c_str());
    return value;
}

std::vector<std::string> ItemKeys() {
    std::vector<char> keys(32768);
    DWORD n =
        GetPrivateProfileStringA(section::ItemPath, nullptr, "", keys.data(),
                                 static_cast<DWORD>(keys.size()), g_launcher.settingsPath.c_str());
    std::vector<std::string> result;
    for (DWORD i = 0; i < n;) {
        std::string key = keys.data() + i;
        if (key.empty()) break;
        result.push_back(key);
        i += static_cast<DWORD>(key.size()) + 1;
    }
    return result;
}

void FillItems() {
    HWND list = GetDlgItem(g_launcher.main, IdItemList);
    int selected = static_cast<int>(SendMessageA(list, LB_GETCURSEL, 0, 0));
    SendMessageA(list, LB_RESETCONTENT, 0, 0);
    g_launcher.itemKeys = ItemKeys();
    for (const std::string& key : g_launcher.itemKeys) {
        std::string name = ReadValue(section::ItemName, key);
        std::string row = key + ": " + ReadValue(section::ItemPath, key);
        if (!name.empty()) row += "  (" + name + ")";
        SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(row.c_str()));
    }
    if (selected < 0) selected = 0;
    SendMessageA(list, LB_SETCURSEL, static_cast<WPARAM>(selected), 0);
}

void Report(const std::string& text) {
    SetWindowTextA(GetDlgItem(g_launcher.main, IdReport), text.c_str());
}

// The launcher numbers a new item after the highest one and removes the
// hand-off once it has taken it.
std::string TakeNewItem() {
    std::string target = ReadValue(section::Launcher, key::TmpAddItemNum);
    if (target.empty()) return "";
    long highest = 0;
    for (const std::string& key : g_launcher.itemKeys)
        highest = std::max(highest, std::atol(key.c_str()));
    std::string number = std::to_string(highest + 1);
    WritePrivateProfileStringA(section::ItemPath, number.c_str(), ("\"" + target + "\"").c_str(),
                               g_launcher.settingsPath.c_str());
    WritePrivateProfileStringA(section::Launcher, key::TmpAddItemNum, nullptr,
                               g_launcher.settingsPath.c_str());
    return "新しいアイテム " + number + ": " + target + "\r\n";
}

// The list and the buttons: what could start a second tool.
void EnableStarting(bool enable) {
    EnableWindow(GetDlgItem(g_launcher.main, IdItemList), enable);
    for (const ToolButton& button : kButtons) {
        EnableWindow(GetDlgItem(g_launcher.main, button.id), enable);
    }
}

// Waits for the tool, still painting and answering its close box, and gives
// its exit code; nothing when the launcher is ending meanwhile. The window
// itself stays enabled: a disabled window gets no click on its close box,
// and would give no sign at all.
std::optional<DWORD> WaitForTool(HANDLE process, OpenTool tool) {
    g_launcher.open = std::move(tool);
    EnableStarting(false);
    bool quit = false;
    int quitCode = 0;
    while (!quit &&
           MsgWaitForMultipleObjects(1, &process, FALSE, INFINITE, QS_ALLINPUT) != WAIT_OBJECT_0) {
        MSG message;
        while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
            if (message.message == WM_QUIT) {
                // Not this loop's to take: the main loop ends on it.
                quit = true;
                quitCode = static_cast<int>(message.wParam);
                break;
            }
            TranslateMessage(&message);
            DispatchMessageA(&message);
        }
    }
    g_launcher.open.reset();
    if (quit) {
        PostQuitMessage(quitCode);
        return std::nullopt;
    }
    EnableStarting(true);
    SetForegroundWindow(g_launcher.main);
    DWORD code = 0;
    GetExitCodeProcess(process, &code);
    return code;
}

// The open tool's visible top-level window, to bring it forward.
struct WindowSearch {
    DWORD processId;
    HWND found;
};

BOOL CALLBACK TakeVisibleWindowOf(HWND window, LPARAM data) {
    auto* search = reinterpret_cast<WindowSearch*>(data);
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    if (owner != search->processId || !IsWindowVisible(window)) return TRUE;
    search->found = window;
    return FALSE;
}

HWND WindowOf(DWORD processId) {
    WindowSearch search{processId, nullptr};
    EnumWindows(TakeVisibleWindowOf, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// Asked to close while a tool is open: the launcher learns a tool's result by
// reading Sidebin.ini once the tool has ended (additem's hand-off becomes an
// item only then), so it stays, and says why.
void RefuseClose(const OpenTool& tool) {
    Report(tool.program + ToolOpenNotice + "\r\n実行中: " + tool.line + "\r\n");
    MessageBeep(MB_ICONWARNING);
    if (HWND window = WindowOf(tool.processId)) SetForegroundWindow(window);
}

void StartTool(const ToolButton& button) {
    const ToolContract* tool = FindToolContract(button.tool);
    if (!tool) return;
    std::string argument;
    switch (tool->argument) {
    case ToolArgument::None:
        break;
    case ToolArgument::ItemNumber: {
        int selected = static_cast<int>(
            SendMessageA(GetDlgItem(g_launcher.main, IdItemList), LB_GETCURSEL, 0, 0));
        if (selected < 0 || selected >= static_cast<int>(g_launcher.itemKeys.size())) {
            Report("アイテムを選んでください\r\n");
            return;
        }
        argument = g_launcher.itemKeys[static_cast<std::size_t>(selected)];
        break;
    }
    case ToolArgument::VersionText:
        argument = kVersionText;
        if (button.id == IdStartSetup) argument += SetupModeSuffix;
        break;
    case ToolArgument::PassedOn:
        argument = "/restarted";
        break;
    }
    std::string path = g_launcher.folder + ToolsFolderName + "\\" + tool->program;
    std::string line(ToolCommandLine(path, argument).View());
    Settings before = ReadSettings();
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    std::string writable = line;
    DWORD flags = tool->console ? CREATE_NO_WINDOW : 0;
    if (!CreateProcessA(path.c_str(), writable.data(), nullptr, nullptr, FALSE, flags, nullptr,
                        g_launcher.folder.c_str(), &startup, &process)) {
        Report("起動できません: " + line + "\r\n");
        return;
    }
    Report("実行中: " + line + "\r\n");
    std::optional<DWORD> code =
        WaitForTool(process.hProcess, {tool->program, line, process.dwProcessId});
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    if (!code) return;  // the launcher is ending
    std::string report = line + "\r\n終了コード " + std::to_string(*code) + "\r\n";
    std::string added = TakeNewItem();
    report += "Sidebin.ini の変更:\r\n" + Changes(before, ReadSettings());
    if (!added.empty()) report += added;
    if (tool->argument == ToolArgument::PassedOn) {
        report += "再起動の記録 (" + std::string(kRecordName) + "):\r\n" +
                  ReadFileBytes(g_launcher.folder + kRecordName);
    }
    FillItems();
    Report(report);
}

void CreateControls(HWND window) {
    HFONT font = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
    auto make = [&](DWORD exStyle, const char* cls, const char* text, DWORD style, int x, int y,
                    int w, int h, WORD id) {
        HWND control = CreateWindowExA(
            exStyle, cls, text, WS_CHILD | WS_VISIBLE | style, x, y, w, h, window,
            reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id)), GetModuleHandleA(nullptr), nullptr);
        SendMessageA(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), 0);
    };
    make(WS_EX_CLIENTEDGE, "LISTBOX", "", WS_VSCROLL | LBS_NOTIFY, 10, 10, 280, 180, IdItemList);
    for (const ToolButton& button : kButtons) {
        make(0, "BUTTON", button.label, BS_PUSHBUTTON, button.x, button.y, 210, 24, button.id);
    }
    make(WS_EX_CLIENTEDGE, "EDIT", "", ES_MULTILINE | ES_READONLY | WS_VSCROLL | ES_AUTOVSCROLL, 10,
         200, 500, 170, IdReport);
}

LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_CREATE:
        g_launcher.main = window;
        CreateControls(window);
        FillItems();
        Report("Sidebin.ini: " + g_launcher.settingsPath + "\r\n");
        return 0;
    case WM_COMMAND:
        for (const ToolButton& button : kButtons) {
            if (button.id == LOWORD(wParam) && HIWORD(wParam) == BN_CLICKED) StartTool(button);
        }
        return 0;
    case WM_CLOSE:
        if (g_launcher.open) {
            RefuseClose(*g_launcher.open);
            return 0;
        }
        break;  // DefWindowProc destroys the window
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int show) {
    g_launcher.folder = ModuleFolder();
    g_launcher.settingsPath = g_launcher.folder + SettingsFileName;
    StartFacts facts = RecordStart();
    if (!facts.parameters.empty() || facts.hidden) return 0;

    WNDCLASSEXA record{};
    record.cbSize = sizeof record;
    record.lpfnWndProc = WindowProc;
    record.hInstance = instance;
    record.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    record.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    record.lpszClassName = LauncherWindowClass;
    RegisterClassExA(&record);
    HWND window =
        CreateWindowExA(0, record.lpszClassName, "Sidebin (stand-in)",
                        WS_OVERLAPPEDWINDOW & ~WS_MAXIMIZEBOX & ~WS_THICKFRAME, CW_USEDEFAULT,
                        CW_USEDEFAULT, 540, 420, nullptr, nullptr, instance, nullptr);
    ShowWindow(window, show);
    MSG message;
    while (GetMessageA(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
    return 0;
}
