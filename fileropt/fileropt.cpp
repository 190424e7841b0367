// The filer options window: the filer's initial folder, stored when the
// window ends, and the open-with list, stored at every edit.
#include "fileropt/fileropt.h"

#include <commctrl.h>
#include <shellapi.h>

#include "common/path_utils.h"
#include "common/settings_file.h"
#include "common/settings_keys.h"
#include "common/shell/common_controls.h"
#include "common/shell/message_box.h"
#include "common/win32/path_presence.h"
#include "common/shell/pickers.h"
#include "common/shell/settings_location.h"
#include "fileropt/fileropt_ids.h"
#include "fileropt/list_view.h"
#include "fileropt/open_with_list.h"
#include "fileropt/open_with_win32.h"
#include "fileropt/root_folder.h"

namespace {

using namespace fileropt_ids;

// ---- layout ----

// Plain push buttons: no default button, no tab stops.
// clang-format off
constexpr ControlSpec kLayout[] = {
    {.id = IdRootFolder, .cls = "EDIT", .text = "", .exStyle = WS_EX_CLIENTEDGE,
     .style = ES_READONLY | ES_AUTOHSCROLL, .x = 24, .y = 60, .width = 344, .height = 21},
    {.id = IdChangeRoot, .cls = "BUTTON", .text = "変更", .exStyle = 0,
     .style = 0, .x = 275, .y = 88, .width = 88, .height = 21},
    {.id = IdRootFrame, .cls = "BUTTON", .text = "初期表示フォルダ", .exStyle = 0,
     .style = BS_GROUPBOX, .x = 7, .y = 29, .width = 378, .height = 99},
    {.id = IdListFrame, .cls = "BUTTON", .text = "「開く...」 の編集", .exStyle = 0,
     .style = BS_GROUPBOX, .x = 7, .y = 142, .width = 378, .height = 175},
    {.id = IdOpenWithList, .cls = "SysListView32", .text = "",
     .exStyle = WS_EX_CLIENTEDGE | WS_EX_ACCEPTFILES,
     .style = LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS | LVS_NOSORTHEADER,
     .x = 22, .y = 167, .width = 345, .height = 104},
    {.id = IdAddProgram, .cls = "BUTTON", .text = "追加", .exStyle = 0,
     .style = 0, .x = 23, .y = 282, .width = 80, .height = 21},
    {.id = IdRemoveEntry, .cls = "BUTTON", .text = "削除", .exStyle = 0,
     .style = 0, .x = 111, .y = 282, .width = 80, .height = 21},
    {.id = IdMoveUp, .cls = "BUTTON", .text = "↑", .exStyle = 0,
     .style = 0, .x = 203, .y = 282, .width = 80, .height = 21},
    {.id = IdMoveDown, .cls = "BUTTON", .text = "↓", .exStyle = 0,
     .style = 0, .x = 289, .y = 282, .width = 80, .height = 21},
    {.id = IdOk, .cls = "BUTTON", .text = "OK", .exStyle = 0,
     .style = 0, .x = 287, .y = 326, .width = 88, .height = 21},
};
// clang-format on

// ---- commands ----

void ChooseRootFolder();
void AddProgram();
void RemoveEntry();
void MoveEntryUp();
void MoveEntryDown();

constexpr CommandRoute kCommands[] = {
    {.id = IdChangeRoot, .code = BN_CLICKED, .handler = ChooseRootFolder},
    {.id = IdAddProgram, .code = BN_CLICKED, .handler = AddProgram},
    {.id = IdRemoveEntry, .code = BN_CLICKED, .handler = RemoveEntry},
    {.id = IdMoveUp, .code = BN_CLICKED, .handler = MoveEntryUp},
    {.id = IdMoveDown, .code = BN_CLICKED, .handler = MoveEntryDown},
    {.id = IdOk, .code = BN_CLICKED, .handler = CloseTool},
};

// ---- state ----

struct FileroptState {
    SettingsFile settings;
    ListViewRows rows{IdOpenWithList};
    OpenWithList list{settings, rows, PresenceOf};
    // The folder as it was read and shown, for closing to tell the user's
    // change from another program's (MayWriteBack).
    ValueAsRead rootAtStart;
    ValueText rootShown;
};
FileroptState g_tool;

// ---- handlers ----

constexpr char kClosingUnchanged[] = "何も変更せずにファイラ　オプションを閉じます。";
constexpr char kListKept[] = "「開く...」の一覧は変更されていません。";

// A folder closing could not store whole, its backslash included, or that
// names nothing as the picker gave it, is not taken: the answer is dropped
// and the folder shown stays.
void TakePickedFolder(PathText& folder) {
    if (!AcceptChosenPath(MainWindow(), folder.c_str(), PickedFolderCapacity(folder),
                          "初期表示フォルダは変更されていません。")) {
        folder.Clear();
        return;
    }
    EndWithBackslash(folder);
}

void ShowChosenFolder(const PathText& folder) {
    // A cancelled picker leaves the folder shown as it was.
    if (!folder.Empty()) SetControlText(IdRootFolder, folder.c_str());
}

// The main window stays enabled around the picker; the folder is stored
// only when the window ends.
constexpr FolderPickerSteps kFolderPicker{
    .title = "初期表示フォルダを選択",
    .disableOwner = false,
    .onOk = TakePickedFolder,
    .afterRelease = ShowChosenFolder,
};

// Tells the user what an edit of the list could not do. A reload after a
// fault shows the list as the file now holds it, where it can be read.
void TellListEdit(ListEdit done) {
    switch (done) {
    case ListEdit::Done:
        return;
    case ListEdit::Reloaded:
        ShowNotice(MainWindow(),
                   "「開く...」の一覧がほかのプログラムによって変更されていたため、"
                   "読み込み直しました。\nもう一度操作してください。");
        return;
    case ListEdit::Failed:
        ReportSettingsFault(MainWindow(), g_tool.settings, kListKept);
        return;
    case ListEdit::Refused:
        ReportRefusedPath(MainWindow(), g_tool.list.Refusal(), g_tool.list.RefusedPath(),
                          kListKept);
        return;
    case ListEdit::Unmovable:
        ShowNotice(MainWindow(),
                   "「開く...」の一覧で移動が必要な項目に、長すぎる項目か、"
                   "Sidebin.ini に保存できない文字を含む項目があります。\n"
                   "書き換えると元の値が失われるため、一覧は変更していません。");
        return;
    case ListEdit::Stranded:
        ShowNotice(MainWindow(),
                   "ほかのプログラムが「開く...」の一覧の末尾に追加した項目を、"
                   "一覧の続きに移せませんでした "
                   "(長すぎるか、Sidebin.ini に保存できない文字を含みます)。\n"
                   "その項目は設定ファイルに残っていますが、一覧には表示されません。");
        return;
    case ListEdit::Unsettled:
        ReportSettingsFault(MainWindow(), g_tool.settings,
                            "「開く...」の一覧は途中までしか変更されていない可能性があります。"
                            "一覧を読み込み直します。");
        // The tool may have closed while the box was open (the session ended).
        if (ToolClosed()) return;
        g_tool.list.Reload();
        ReportSettingsFault(MainWindow(), g_tool.settings,
                            "「開く...」の一覧を読み込めませんでした。"
                            "表示は設定ファイルの内容と異なる可能性があります。");
        return;
    }
}

void ChooseRootFolder() { BrowseForFolder(MainWindow(), kFolderPicker); }
void AddProgram() { TellListEdit(AddFromDialog(g_tool.list, MainWindow())); }
void RemoveEntry() { TellListEdit(g_tool.list.RemoveSelected()); }
void MoveEntryUp() { TellListEdit(g_tool.list.MoveUp()); }
void MoveEntryDown() { TellListEdit(g_tool.list.MoveDown()); }
void DropFiles(HDROP drop) { TellListEdit(AddDropped(g_tool.list, drop)); }

// ---- load and close ----

// The list control accepts files itself (WS_EX_ACCEPTFILES), so a drop on
// the list reaches the list, not the main window, and the list view would
// only discard it. Users drop programs on the list most of all: its drops
// are handed to the same handler as the window's.
constexpr UINT_PTR kListSubclass = 1;

LRESULT CALLBACK ListProc(HWND list, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                          DWORD_PTR) {
    switch (message) {
    case WM_DROPFILES:
        DropFiles(reinterpret_cast<HDROP>(wParam));
        return 0;
    case WM_NCDESTROY:
        // A subclass is removed before its window is gone, as comctl32 asks.
        RemoveWindowSubclass(list, ListProc, kListSubclass);
        break;
    }
    return DefSubclassProc(list, message, wParam, lParam);
}

void TakeDropsOnList() { SetWindowSubclass(Control(IdOpenWithList), ListProc, kListSubclass, 0); }

// Options that could not be read are not shown: closing would store the
// empty folder over the real one, and the list would start over at key 1.
// The tool ends at once instead, with the file as it was.
bool Load() {
    StartAfresh(g_tool);
    TakeDropsOnList();
    if (!LocateOwnSettingsFile(MainWindow(), g_tool.settings, kClosingUnchanged)) return false;
    // An absent key shows as the empty text. The value is shown as read;
    // only storing it again cuts it to a path buffer.
    g_tool.settings.SetSection(section::Filer);
    g_tool.rootAtStart = g_tool.settings.ReadAtStart(key::RootFolder);
    g_tool.rootShown = g_tool.rootAtStart.stored.value_or(ValueText());
    SetControlText(IdRootFolder, g_tool.rootShown.c_str());
    if (!g_tool.settings.Faulted()) g_tool.list.LoadList();
    return !ReportSettingsFault(MainWindow(), g_tool.settings, kClosingUnchanged);
}

// Every end of the window stores the folder shown, unchanged or empty alike;
// there is no cancel. Only a folder the user did not change, and that another
// program has changed since the start or that the read could not give whole,
// stays as the file holds it.
void Close() {
    ValueText shown;
    ReadControlText(IdRootFolder, shown);
    bool changed = shown.View() != g_tool.rootShown.View();
    {
        // The look at the file and the write in one turn: no other tool's
        // write comes between them.
        SettingsFile::Turn turn(g_tool.settings);
        g_tool.settings.SetSection(section::Filer);
        if (g_tool.settings.MayWriteBack(key::RootFolder, changed, g_tool.rootAtStart)) {
            PathText folder;
            ReadControlText(IdRootFolder, folder);
            g_tool.settings.WriteValue(key::RootFolder, folder.c_str());
        }
    }
    ReportSettingsFault(
        MainWindow(), g_tool.settings,
        changed ? "初期表示フォルダは保存されていません。" : "設定は変更していません。");
}

// ---- window ----

// A sizing border and maximise box, but nothing moves or resizes the
// controls: the layout is fixed.
constexpr ToolWindowSpec kWindow{
    .caption = "ファイラ　オプション",
    .exStyle = WS_EX_ACCEPTFILES,
    .style = WS_VISIBLE | WS_OVERLAPPEDWINDOW,
    .width = 406,
    .height = 382,
    .layout = kLayout,
    .commands = kCommands,
    .load = Load,
    .close = Close,
    .dropFiles = DropFiles,
    .registerControls = RegisterCommonControls,
};

}  // namespace

const ToolWindowSpec& FileroptWindow() { return kWindow; }
