// The new-item wizard's window: the kind list, the file and folder pickers,
// and "作成", which hands the chosen target to the launcher.
#include "additem/additem.h"

#include "additem/additem_ids.h"
#include "additem/item_kinds.h"
#include "common/settings_file.h"
#include "common/settings_keys.h"
#include "common/shell/common_controls.h"
#include "common/shell/message_box.h"
#include "common/shell/pickers.h"
#include "common/shell/settings_location.h"

namespace {

using namespace additem_ids;

// ---- layout ----

// clang-format off
constexpr ControlSpec kLayout[] = {
    {.id = IdKindList, .cls = "COMBOBOX", .text = "", .exStyle = 0,
     .style = WS_VSCROLL | CBS_DROPDOWNLIST,
     .x = 27, .y = 38, .width = 183, .height = 153},
    {.id = IdFileGroup, .cls = "BUTTON", .text = "ファイルを選択", .exStyle = 0,
     .style = BS_GROUPBOX, .x = 235, .y = 11, .width = 247, .height = 82},
    {.id = IdPathEdit, .cls = "EDIT", .text = "", .exStyle = WS_EX_CLIENTEDGE,
     .style = ES_READONLY | ES_AUTOHSCROLL,
     .x = 249, .y = 35, .width = 221, .height = 21},
    {.id = IdPickFile, .cls = "BUTTON", .text = "ファイルを選択", .exStyle = 0,
     .style = 0, .x = 276, .y = 63, .width = 88, .height = 21},
    {.id = IdPickFolder, .cls = "BUTTON", .text = "フォルダを選択", .exStyle = 0,
     .style = 0, .x = 372, .y = 63, .width = 88, .height = 21},
    {.id = IdCreate, .cls = "BUTTON", .text = "作成", .exStyle = 0,
     .style = WS_DISABLED, .x = 26, .y = 79, .width = 88, .height = 21},
    {.id = IdKindLabel, .cls = "STATIC", .text = "作成するアイテムの種類", .exStyle = 0,
     .style = 0, .x = 29, .y = 18, .width = 131, .height = 12},
    {.id = IdCancel, .cls = "BUTTON", .text = "キャンセル", .exStyle = 0,
     .style = 0, .x = 119, .y = 79, .width = 88, .height = 21},
};
// clang-format on

// ---- commands ----

void ApplyKind();
void PickFile();
void PickFolder();
void CreateItem();

constexpr CommandRoute kCommands[] = {
    {.id = IdKindList, .code = CBN_SELCHANGE, .handler = ApplyKind},
    {.id = IdPickFile, .code = BN_CLICKED, .handler = PickFile},
    {.id = IdPickFolder, .code = BN_CLICKED, .handler = PickFolder},
    {.id = IdCreate, .code = BN_CLICKED, .handler = CreateItem},
    {.id = IdCancel, .code = BN_CLICKED, .handler = CloseTool},
};

// ---- state ----

// The wizard's own state is its controls (the selection, the path edit, the
// enabled state of "作成"); the process keeps only its settings file.
struct AdditemState {
    SettingsFile settings;
    // An earlier run's hand-off could not be removed at start (or the file
    // could not be read to tell): the launcher, which reads the file after
    // any end, would make an item nobody asked for. 作成 writes over it;
    // キャンセル and the close box try the removal again.
    bool earlierHandOffLeft = false;
};
AdditemState g_tool;

// ---- handlers ----

int SelectedKind() {
    return static_cast<int>(SendMessageA(Control(IdKindList), CB_GETCURSEL, 0, 0));
}

// The file group lies right of x = 235, so the width alone shows or hides it.
void SetWindowWidth(int width) {
    SetWindowPos(MainWindow(), nullptr, 0, 0, width, kWindowHeight, SWP_NOMOVE);
}

void EnableCreate(bool enabled) { EnableWindow(Control(IdCreate), enabled ? TRUE : FALSE); }

// A pick is taken up only when it can become the hand-off; otherwise it
// changes nothing, like a cancel. A path that cannot be stored as it is
// (too long for the hand-off, or mangled by the ANSI call) is told and
// dropped.
void EnableCreateOnPick(PathText& path) {
    if (!AcceptChosenPath(MainWindow(), path.c_str(), HandOffText::Capacity,
                          "選択は変更されていません。")) {
        path.Clear();
        return;
    }
    if (PickedPathUsable(path)) EnableCreate(true);
}

void ShowPickedPath(const PathText& path) {
    if (PickedPathUsable(path)) SetControlText(IdPathEdit, path.c_str());
}

// The owner stays enabled: the browser is modal on its own. The path is shown
// once the item lists are released; a cancelled or failed browse leaves both
// controls as they were.
constexpr FolderPickerSteps kFolderPicker{
    .title = "フォルダを選択",
    .disableOwner = false,
    .onOk = EnableCreateOnPick,
    .afterRelease = ShowPickedPath,
};

void ApplyKind() {
    const ItemKindRow& kind = ItemKindAt(SelectedKind());
    // Choosing a file starts over: an earlier pick is not offered again.
    if (kind.emptiesPath) SetControlText(IdPathEdit, "");
    EnableCreate(kind.enablesCreate);
    SetWindowWidth(kind.width);
}

void PickFile() {
    constexpr FileDialogRequest kRequest{
        .filter = "すべてのファイル\0*.*\0",
        .title = "ファイルを選択",
        .defaultExtension = "*.*",
    };
    PathText file;
    if (!ChooseFile(MainWindow(), kRequest, file)) return;
    EnableCreateOnPick(file);
    ShowPickedPath(file);
}

void PickFolder() { BrowseForFolder(MainWindow(), kFolderPicker); }

void CreateItem() {
    // Once the tool has ended, a click still queued behind the first one (a
    // double click) must not write a second time.
    if (ToolClosed()) return;
    HandOffText pathText;  // 259 bytes: a control's text is cut to 258 for saving
    ReadControlText(IdPathEdit, pathText);
    std::optional<HandOffText> value = HandOffFor(SelectedKind(), pathText);
    // "作成" is disabled whenever there is nothing to hand off; a click that
    // reaches it anyway writes nothing rather than an item without a target.
    if (!value) return;
    g_tool.settings.SetSection(section::Launcher);
    // The wizard stays open when the hand-off could not be stored, so the
    // user can try again or cancel.
    if (!g_tool.settings.WriteValue(key::TmpAddItemNum, value->c_str())) {
        ReportSettingsFault(MainWindow(), g_tool.settings,
                            "アイテムは作成されていません。もう一度「作成」を押すか、"
                            "キャンセルしてください。");
        return;
    }
    g_tool.earlierHandOffLeft = false;  // written over
    // The window is left to the process's end; the close routine runs once.
    CloseTool();
}

// ---- load and close ----

// Removes what an earlier run left; true when the file holds no hand-off
// afterwards. The key is read first: a file without one needs no write, so a
// read-only file without the key is no trouble and nothing is told. A file
// that cannot be read is not written either (the store has tried it for its
// whole bound already); the fault stays for the caller to tell. The read and
// the removal take one turn at the file.
bool RemoveEarlierHandOff() {
    SettingsFile::Turn turn(g_tool.settings);
    g_tool.settings.SetSection(section::Launcher);
    std::optional<StoredValue> stored = g_tool.settings.ReadStored(key::TmpAddItemNum);
    if (!stored) return false;
    if (!*stored) return true;
    return g_tool.settings.WriteValue(key::TmpAddItemNum, nullptr);
}

// Whatever an earlier run left is gone before the user can do anything, so a
// cancel leaves no hand-off behind. If it cannot be removed the wizard still
// opens: ending would not remove it either, while 作成 can write over it and
// キャンセル tries again.
bool Load() {
    StartAfresh(g_tool);
    if (!LocateOwnSettingsFile(MainWindow(), g_tool.settings,
                               "何も変更せずに新規アイテム追加を閉じます。")) {
        return false;
    }
    g_tool.earlierHandOffLeft = !RemoveEarlierHandOff();
    if (g_tool.earlierHandOffLeft) {
        ReportSettingsFault(MainWindow(), g_tool.settings,
                            "前回の作成内容が残っていれば、まだ消去されていません。"
                            "「作成」で上書きできます。キャンセルするか閉じると、"
                            "もう一度消去を試みます。");
    }

    for (const ItemKindRow& kind : kItemKinds) {
        SendMessageA(Control(IdKindList), CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(kind.entry));
    }
    // CB_SETCURSEL sends no CBN_SELCHANGE: the created state ("作成"
    // disabled by its style, narrow just below) is the empty entry's.
    SendMessageA(Control(IdKindList), CB_SETCURSEL, 0, 0);
    SetWindowWidth(kNarrowWidth);
    return true;
}

// Nothing to save and no icons: the shell releases font and brush. Only an
// earlier hand-off still left is tried once more, within the store's bound.
void Close() {
    if (!g_tool.earlierHandOffLeft) return;
    g_tool.earlierHandOffLeft = !RemoveEarlierHandOff();
    if (g_tool.earlierHandOffLeft) {
        ReportSettingsFault(MainWindow(), g_tool.settings,
                            "前回の作成内容が残っていれば、消去できていません。"
                            "Sidebin がその内容で新しいアイテムを作成することがあります。");
    }
}

// ---- window ----

constexpr ToolWindowSpec kWindow{
    .caption = "新規アイテム追加",
    .exStyle = 0,
    .style = WS_VISIBLE | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX,
    // The created size; the load routine narrows the window before it is
    // first shown.
    .width = 615,
    .height = kWindowHeight,
    .layout = kLayout,
    .commands = kCommands,
    .load = Load,
    .close = Close,
    .registerControls = RegisterCommonControls,  // the manifest's controls
};

}  // namespace

const ToolWindowSpec& AdditemWindow() { return kWindow; }
