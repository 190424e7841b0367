// The setup and version window. Started with the version text and "F" it asks
// for the filer's initial folder (first run); with the version text alone it
// is the about box.
#include "setupinfo/setupinfo.h"

#include "common/settings_file.h"
#include "common/settings_keys.h"
#include "common/shell/common_controls.h"
#include "common/shell/message_box.h"
#include "common/win32/owners.h"
#include "common/shell/pickers.h"
#include "common/win32/process.h"
#include "common/shell/settings_location.h"
#include "setupinfo/about_texts.h"
#include "setupinfo/setup_mode.h"
#include "setupinfo/setupinfo_ids.h"

namespace {

using namespace setupinfo_ids;

// ---- layout ----

// clang-format off
constexpr ControlSpec kLayout[] = {
    {.id = IdRootFolder, .cls = "EDIT", .text = "", .exStyle = WS_EX_CLIENTEDGE,
     .style = ES_READONLY | ES_AUTOHSCROLL, .x = 21, .y = 107, .width = 273, .height = 21},
    {.id = IdChoose, .cls = "BUTTON", .text = "選択", .exStyle = 0,
     .style = 0, .x = 309, .y = 106, .width = 65, .height = 21},
    {.id = IdOk, .cls = "BUTTON", .text = "OK", .exStyle = 0,
     .style = 0, .x = 268, .y = 47, .width = 88, .height = 21},
    {.id = IdFolderGroup, .cls = "BUTTON", .text = "ファイラの初期表示フォルダを選択", .exStyle = 0,
     .style = BS_GROUPBOX, .x = 10, .y = 83, .width = 386, .height = 60},
    {.id = IdDone, .cls = "BUTTON", .text = "完了", .exStyle = 0,
     .style = WS_DISABLED, .x = 309, .y = 163, .width = 88, .height = 21},
    {.id = IdProgramIcon, .cls = "STATIC", .text = "", .exStyle = 0,
     .style = SS_ICON, .x = 24, .y = 15, .width = 32, .height = 32},
    {.id = IdCopyright, .cls = "STATIC", .text = CopyrightNotice, .exStyle = 0,
     .style = 0, .x = 72, .y = 31, .width = 147, .height = 12},
    {.id = IdVersion, .cls = "STATIC", .text = "Sidebin ver. x.xx", .exStyle = 0,
     .style = 0, .x = 72, .y = 15, .width = 231, .height = 12},
    {.id = IdStandbyHint, .cls = "STATIC", .text = "Sidebinは待機状態で起動します", .exStyle = 0,
     .style = 0, .x = 6, .y = 154, .width = 278, .height = 12},
    {.id = IdCallUpHint, .cls = "STATIC", .text = "マウスカーソルを画面左端まで移動させ呼び出してください",
     .exStyle = 0, .style = 0, .x = 6, .y = 170, .width = 302, .height = 12},
    {.id = IdWebAddress, .cls = "EDIT", .text = WebAddress, .exStyle = 0,  // no frame
     .style = ES_READONLY | ES_AUTOHSCROLL, .x = 72, .y = 52, .width = 172, .height = 15},
};
// clang-format on

// ---- commands ----

void ChooseFolder();

constexpr CommandRoute kCommands[] = {
    {.id = IdChoose, .code = BN_CLICKED, .handler = ChooseFolder},
    {.id = IdOk, .code = BN_CLICKED, .handler = CloseTool},
    {.id = IdDone, .code = BN_CLICKED, .handler = CloseTool},
};

// ---- state ----

struct SetupinfoState {
    SettingsFile settings;
    UniqueIcon icon;  // the program's icon, shown in IdProgramIcon
};
SetupinfoState g_tool;

// ---- handlers ----

constexpr char kFolderKept[] = "初期表示フォルダは保存されていません。";

void StoreRootFolder(PathText& picked) {
    if (!AcceptChosenPath(MainWindow(), picked.c_str(), PathText::Capacity, kFolderKept)) return;
    RootFolderText folder = RootFolderFromPicked(picked);
    if (folder.Empty()) return;
    g_tool.settings.SetSection(section::Filer);
    // Only a folder the file took is shown, and only then may setup end.
    if (!g_tool.settings.WriteValue(key::RootFolder, folder.c_str())) {
        ReportSettingsFault(MainWindow(), g_tool.settings, kFolderKept);
        return;
    }
    SetControlText(IdRootFolder, folder.c_str());
    EnableWindow(Control(IdDone), TRUE);
}

constexpr FolderPickerSteps kFolderPicker{
    .title = "初期表示フォルダを選択",
    .disableOwner = true,
    .onOk = StoreRootFolder,
    .afterRelease = nullptr,
};

void ChooseFolder() { BrowseForFolder(MainWindow(), kFolderPicker); }

// ---- load and close ----

constexpr SIZE kVersionSize{371, 97};  // the upper part only: icon, texts, OK

void ShowProgramIcon(HICON icon) {
    SendMessageA(Control(IdProgramIcon), STM_SETICON, reinterpret_cast<WPARAM>(icon), 0);
}

// A tool that cannot name its own folder ends before it shows anything: the
// folder it would store could only go to some other Sidebin.ini, or none.
bool Load() {
    StartAfresh(g_tool);
    if (!LocateOwnSettingsFile(MainWindow(), g_tool.settings, "何も変更せずに閉じます。")) {
        return false;
    }
    g_tool.icon.Reset(
        static_cast<HICON>(LoadImageA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(SETUPINFO_ICON),
                                      IMAGE_ICON, 0, 0, LR_DEFAULTSIZE)));
    ShowProgramIcon(g_tool.icon.Get());

    SetupChoice choice = ChooseSetupMode(GetCommandArgument());
    if (choice.mode == SetupMode::Setup) {
        ShowWindow(Control(IdOk), SW_HIDE);
        SetWindowTextA(MainWindow(), "初期設定");
    } else {
        SetWindowPos(MainWindow(), nullptr, 0, 0, kVersionSize.cx, kVersionSize.cy, SWP_NOMOVE);
        SetWindowTextA(MainWindow(), "バージョン情報");
    }
    PathText version(choice.versionText);
    SetControlText(IdVersion, version.c_str());
    return true;
}

// Nothing is saved at closing: the folder was written when it was chosen.
// The icon leaves its control before it is destroyed, so the control never
// paints a released handle.
void Close() {
    ShowProgramIcon(nullptr);
    g_tool.icon.Reset();
}

// ---- window ----

constexpr ToolWindowSpec kWindow{
    .caption = "Sidebin",  // replaced by the load routine
    .exStyle = 0,
    .style = WS_VISIBLE | WS_CAPTION,  // no system menu: no close box
    .width = 411,
    .height = 215,
    .layout = kLayout,
    .commands = kCommands,
    .load = Load,
    .close = Close,
    .registerControls = RegisterCommonControls,  // the manifest's controls
};

}  // namespace

const ToolWindowSpec& SetupinfoWindow() { return kWindow; }
HICON SetupinfoIcon() { return g_tool.icon.Get(); }
