// The filer options window: the filer's initial folder, stored when the
// window ends, and the open-with list, stored at every edit.
#include "fileropt/fileropt.h"

#include <commctrl.h>
#include <shellapi.h>

#include "common/dialogs.h"
#include "common/settings_file.h"
#include "common/settings_keys.h"
#include "fileropt/list_view.h"
#include "fileropt/open_with_list.h"
#include "fileropt/root_folder.h"

namespace {

constexpr DWORD kChild = WS_CHILD | WS_VISIBLE;

// Plain push buttons: no default button, no tab stops.
constexpr ControlSpec kLayout[] = {
    {.id = IdRootFolder, .cls = "EDIT", .text = "", .exStyle = WS_EX_CLIENTEDGE,
     .style = kChild | ES_READONLY | ES_AUTOHSCROLL, .x = 24, .y = 60, .width = 344, .height = 21},
    {.id = IdChangeRoot, .cls = "BUTTON", .text = "変更", .exStyle = 0,
     .style = kChild, .x = 275, .y = 88, .width = 88, .height = 21},
    {.id = IdRootFrame, .cls = "BUTTON", .text = "初期表示フォルダ", .exStyle = 0,
     .style = kChild | BS_GROUPBOX, .x = 7, .y = 29, .width = 378, .height = 99},
    {.id = IdListFrame, .cls = "BUTTON", .text = "「開く...」 の編集", .exStyle = 0,
     .style = kChild | BS_GROUPBOX, .x = 7, .y = 142, .width = 378, .height = 175},
    {.id = IdOpenWithList, .cls = "SysListView32", .text = "",
     .exStyle = WS_EX_CLIENTEDGE | WS_EX_ACCEPTFILES,
     .style = kChild | LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS | LVS_NOSORTHEADER,
     .x = 22, .y = 167, .width = 345, .height = 104},
    {.id = IdAddProgram, .cls = "BUTTON", .text = "追加", .exStyle = 0,
     .style = kChild, .x = 23, .y = 282, .width = 80, .height = 21},
    {.id = IdRemoveEntry, .cls = "BUTTON", .text = "削除", .exStyle = 0,
     .style = kChild, .x = 111, .y = 282, .width = 80, .height = 21},
    {.id = IdMoveUp, .cls = "BUTTON", .text = "↑", .exStyle = 0,
     .style = kChild, .x = 203, .y = 282, .width = 80, .height = 21},
    {.id = IdMoveDown, .cls = "BUTTON", .text = "↓", .exStyle = 0,
     .style = kChild, .x = 289, .y = 282, .width = 80, .height = 21},
    {.id = IdOk, .cls = "BUTTON", .text = "OK", .exStyle = 0,
     .style = kChild, .x = 287, .y = 326, .width = 88, .height = 21},
};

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

void Load();
void Close();
void TakeDropsOnList(WORD id);
void DropFiles(HDROP drop);

// A sizing border and maximise box, but nothing moves or resizes the
// controls: the layout is fixed.
constexpr ToolWindowSpec kSpec{
    .caption = "ファイラ　オプション",
    .exStyle = WS_EX_ACCEPTFILES,
    .style = WS_VISIBLE | WS_OVERLAPPEDWINDOW,
    .width = 406,
    .height = 382,
    .layout = kLayout,
    .commands = kCommands,
    .load = Load,
    .close = Close,
    .afterControl = TakeDropsOnList,
    .dropFiles = DropFiles,
    .initCommonControls = true,
};

struct FileroptState {
    SettingsFile settings;
    ListViewRows rows{IdOpenWithList};
    OpenWithList list{settings, rows};
    WNDPROC listProc = nullptr;  // the list control's own procedure
};
FileroptState g_tool;

// ---- handlers ----

void ShowChosenFolder(const PathText& folder) {
    // A cancelled picker leaves the folder shown as it was.
    if (!folder.Empty()) SetControlText(IdRootFolder, folder.c_str());
}

// The main window stays enabled around the picker; the folder is stored
// only when the window ends.
constexpr FolderPickerSteps kPicker{
    .title = "初期表示フォルダを選択",
    .disableOwner = false,
    .onOk = EndWithBackslash,
    .afterRelease = ShowChosenFolder,
};

void ChooseRootFolder() { BrowseForFolder(MainWindow(), kPicker); }
void AddProgram() { g_tool.list.AddFromDialog(MainWindow()); }
void RemoveEntry() { g_tool.list.RemoveSelected(); }
void MoveEntryUp() { g_tool.list.MoveUp(); }
void MoveEntryDown() { g_tool.list.MoveDown(); }
void DropFiles(HDROP drop) { g_tool.list.AddDropped(drop); }

// ---- routines ----

// The list control accepts files itself (WS_EX_ACCEPTFILES), so a drop on
// the list reaches the list, not the main window, and the list view would
// only discard it. Users drop programs on the list most of all: its drops
// are handed to the same handler as the window's.
LRESULT CALLBACK ListProc(HWND list, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_DROPFILES) {
        DropFiles(reinterpret_cast<HDROP>(wParam));
        return 0;
    }
    return CallWindowProcA(g_tool.listProc, list, message, wParam, lParam);
}

void TakeDropsOnList(WORD id) {
    if (id != IdOpenWithList) return;
    g_tool.listProc = reinterpret_cast<WNDPROC>(SetWindowLongPtrA(
        Control(IdOpenWithList), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(ListProc)));
}

void Load() {
    g_tool.settings.LocateSettingsFile();
    g_tool.settings.SetSection(section::Filer);
    // An absent key shows as the empty text. The value is shown as read;
    // only storing it again cuts it to a path buffer.
    ValueText folder(g_tool.settings.ReadValue(key::RootFolder, nullptr));
    SetControlText(IdRootFolder, folder.c_str());
    g_tool.list.LoadList();
}

// Every end of the window stores the folder shown, unchanged or empty alike;
// there is no cancel.
void Close() {
    PathText folder;
    ReadControlText(IdRootFolder, folder);
    g_tool.settings.SetSection(section::Filer);
    g_tool.settings.WriteValue(key::RootFolder, folder.c_str());
}

}  // namespace

const ToolWindowSpec& FileroptWindow() { return kSpec; }
