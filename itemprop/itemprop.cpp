// The property window: one launcher item's display name, custom icon, command
// line and working folder. The name and the command line are saved when the
// window closes (OK or its close box, alike); the icon and the working folder
// are written the moment they are chosen.
#include "itemprop/itemprop.h"

#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>

#include "common/bounded_text.h"
#include "common/settings_file.h"
#include "common/settings_keys.h"
#include "common/shell/message_box.h"
#include "common/win32/owners.h"
#include "common/shell/pickers.h"
#include "common/win32/process.h"
#include "common/shell/settings_location.h"
#include "itemprop/icon_location.h"
#include "itemprop/item_icons.h"
#include "itemprop/item_record.h"
#include "itemprop/itemprop_ids.h"

namespace {

using namespace itemprop_ids;

// ---- layout ----

// clang-format off
constexpr ControlSpec kLayout[] = {
    {.id = IdNameField, .cls = "EDIT", .text = "", .exStyle = WS_EX_CLIENTEDGE,
     .style = ES_AUTOHSCROLL, .x = 12, .y = 91, .width = 240, .height = 21},
    {.id = IdNameDefault, .cls = "BUTTON", .text = "デフォルト", .exStyle = 0,
     .style = 0, .x = 269, .y = 91, .width = 65, .height = 21},
    {.id = IdNameGroup, .cls = "BUTTON", .text = "表示名", .exStyle = 0,
     .style = BS_GROUPBOX, .x = 3, .y = 72, .width = 345, .height = 56},
    {.id = IdIconLocation, .cls = "EDIT", .text = "", .exStyle = WS_EX_CLIENTEDGE,
     .style = ES_READONLY | ES_AUTOHSCROLL, .x = 12, .y = 187, .width = 240, .height = 21},
    {.id = IdIconGroup, .cls = "BUTTON", .text = "表示アイコン", .exStyle = 0,
     .style = BS_GROUPBOX, .x = 3, .y = 134, .width = 345, .height = 82},
    {.id = IdIconChoose, .cls = "BUTTON", .text = "選択", .exStyle = 0,
     .style = 0, .x = 269, .y = 161, .width = 65, .height = 21},
    {.id = IdIconDefault, .cls = "BUTTON", .text = "デフォルト", .exStyle = 0,
     .style = 0, .x = 269, .y = 185, .width = 65, .height = 21},
    {.id = IdCommandLine, .cls = "EDIT", .text = "", .exStyle = WS_EX_CLIENTEDGE,
     .style = ES_AUTOHSCROLL, .x = 12, .y = 243, .width = 320, .height = 21},
    {.id = IdCommandLineGroup, .cls = "BUTTON", .text = "コマンドライン", .exStyle = 0,
     .style = BS_GROUPBOX, .x = 3, .y = 226, .width = 345, .height = 50},
    {.id = IdWorkingFolderGroup, .cls = "BUTTON", .text = "作業フォルダ", .exStyle = 0,
     .style = BS_GROUPBOX, .x = 3, .y = 284, .width = 345, .height = 67},
    {.id = IdWorkingFolder, .cls = "EDIT", .text = "", .exStyle = WS_EX_CLIENTEDGE,
     .style = ES_READONLY | ES_AUTOHSCROLL, .x = 12, .y = 308, .width = 240, .height = 21},
    {.id = IdWorkingFolderChoose, .cls = "BUTTON", .text = "選択", .exStyle = 0,
     .style = 0, .x = 269, .y = 296, .width = 65, .height = 21},
    {.id = IdItemIcon, .cls = "STATIC", .text = "", .exStyle = 0,
     .style = SS_ICON, .x = 158, .y = 8, .width = 32, .height = 32},
    {.id = IdCustomIcon, .cls = "STATIC", .text = "", .exStyle = 0,
     .style = SS_ICON, .x = 124, .y = 150, .width = 32, .height = 32},
    {.id = IdItemPath, .cls = "EDIT", .text = "", .exStyle = 0,
     .style = ES_READONLY | ES_AUTOHSCROLL, .x = 21, .y = 47, .width = 326, .height = 21},
    {.id = IdWorkingFolderClear, .cls = "BUTTON", .text = "クリア", .exStyle = 0,
     .style = 0, .x = 269, .y = 320, .width = 65, .height = 21},
    {.id = IdOk, .cls = "BUTTON", .text = "OK", .exStyle = 0,
     .style = 0, .x = 251, .y = 359, .width = 88, .height = 21},
};
// clang-format on

// What a special item cannot have: a command line and a working folder.
constexpr WORD kDisabledForSpecialItems[] = {
    IdCommandLine,        IdWorkingFolder,    IdWorkingFolderChoose,
    IdWorkingFolderClear, IdCommandLineGroup, IdWorkingFolderGroup,
};

// ---- commands ----

void ResetName();
void ChooseCustomIcon();
void ResetCustomIcon();
void ChooseWorkingFolder();
void ClearWorkingFolder();

constexpr CommandRoute kCommands[] = {
    {.id = IdNameDefault, .code = BN_CLICKED, .handler = ResetName},
    {.id = IdIconChoose, .code = BN_CLICKED, .handler = ChooseCustomIcon},
    {.id = IdIconDefault, .code = BN_CLICKED, .handler = ResetCustomIcon},
    {.id = IdWorkingFolderChoose, .code = BN_CLICKED, .handler = ChooseWorkingFolder},
    {.id = IdWorkingFolderClear, .code = BN_CLICKED, .handler = ClearWorkingFolder},
    {.id = IdOk, .code = BN_CLICKED, .handler = CloseTool},
};

// ---- state ----

struct ItempropState {
    SettingsFile settings{PlatformProfile()};
    std::int32_t itemNumber = 0;
    // The item as it was read: the path the name is compared against, and
    // what closing compares the fields and the file with.
    LoadedItem atStart;
    UniqueIcon itemIcon;    // shown in IdItemIcon
    UniqueIcon customIcon;  // shown in IdCustomIcon
    // The index the icon chooser starts on: the stored location's, carried
    // from loading to the first choice.
    std::int32_t chooserIndex = 0;
    // Another program gave the item's number to another item or to none: the
    // user has been told, and nothing more is written under the number.
    bool itemGone = false;
    // What closing could not store, once it has run: a second run (the
    // session ending while the first one's box is open) tries only that.
    std::optional<ItemSaveLoss> unsaved;
};
ItempropState g_tool;

// ---- handlers ----

constexpr char kIconKept[] = "アイコンは変更されていません。";
constexpr char kWorkingFolderKept[] = "作業フォルダは変更されていません。";
constexpr char kClosingUnchanged[] = "何も変更せずにプロパティを閉じます。";
// A chosen "%ProgramFiles%" path is stored unexpanded: the user is told that
// this is not done yet.
constexpr char kProgramFilesNotDone[] = "みかんせい";

void ShowIcon(WORD id, HICON icon) {
    SendMessageA(Control(id), STM_SETIMAGE, IMAGE_ICON, reinterpret_cast<LPARAM>(icon));
}

// The new icon goes on screen before the old one is destroyed, so the
// control never paints a released handle.
void ReplaceCustomIcon(UniqueIcon icon) {
    ShowIcon(IdCustomIcon, icon.Get());
    g_tool.customIcon = std::move(icon);
}

void ResetName() { SetControlText(IdNameField, DefaultDisplayName(g_tool.atStart.path).c_str()); }

constexpr char kItemGone[] =
    "この項目はほかのプログラムによって変更または削除されています。\n"
    "別の項目に書き込まないよう、何も保存しません。";

// The icon and the working folder are written the moment they are chosen;
// the window shows only what the file took. Every write under the item's
// number first checks that the number still names the item shown; once it
// does not, the user is told once and the window writes nothing more. Nor
// does a handler whose box or chooser was open when the tool closed (the
// session ended): closing has saved. The boxes come after the write's turn
// at the file.
bool WriteItemValue(const char* section, const char* value, const char* kept) {
    if (g_tool.itemGone || ToolClosed()) return false;
    switch (
        WriteIfStillTheItem(g_tool.settings, g_tool.itemNumber, g_tool.atStart, section, value)) {
    case ItemWrite::Written:
        return true;
    case ItemWrite::ItemChanged:
        g_tool.itemGone = true;
        ShowNotice(MainWindow(), kItemGone);
        return false;
    case ItemWrite::Failed:
        break;
    }
    ReportSettingsFault(MainWindow(), g_tool.settings, kept);
    return false;
}

void ChooseCustomIcon() {
    IconChoice choice = ChooseIconLocation(MainWindow(), g_tool.chooserIndex);
    // Cancelled (or the tool closed meanwhile): screen and file stay as they were.
    if (choice.path.Empty() || ToolClosed()) return;
    if (NamesUnexpandedProgramFiles(choice.path)) ShowPlainBox(nullptr, kProgramFilesNotDone);
    ValueText path = ExpandWindowsFolder(choice.path);
    ValueText location;
    // A location the store would read back cut would name another file.
    if (!FormatIconLocation(path, choice.index, location)) return;
    if (!WriteItemValue(section::ItemIcon, location.c_str(), kIconKept)) return;
    LocationIcon loaded = LoadLocationIcon(path.c_str(), choice.index);
    g_tool.chooserIndex = 0;
    ReplaceCustomIcon(std::move(loaded.icon));
    SetControlText(IdIconLocation, location.c_str());
}

void ResetCustomIcon() {
    if (!WriteItemValue(section::ItemIcon, nullptr, kIconKept)) return;
    ReplaceCustomIcon(UniqueIcon());
    SetControlText(IdIconLocation, "");
}

void StoreWorkingFolder(PathText& folder) {
    if (!AcceptChosenPath(MainWindow(), folder.c_str(), PathText::Capacity, kWorkingFolderKept)) {
        return;
    }
    if (WriteItemValue(section::ItemWorkingFolder, folder.c_str(), kWorkingFolderKept)) {
        SetControlText(IdWorkingFolder, folder.c_str());
    }
}

constexpr FolderPickerSteps kFolderPicker{
    .title = "作業フォルダを選択",
    .disableOwner = true,
    .onOk = StoreWorkingFolder,
    .afterRelease = nullptr,
};

void ChooseWorkingFolder() { BrowseForFolder(MainWindow(), kFolderPicker); }

void ClearWorkingFolder() {
    if (WriteItemValue(section::ItemWorkingFolder, nullptr, kWorkingFolderKept)) {
        SetControlText(IdWorkingFolder, "");
    }
}

// ---- load and close ----

// The stored location as it is and its icon; its index is where the icon
// chooser starts.
void ShowStoredIcon(std::string_view location) {
    if (location.empty()) return;
    ValueText text(location);
    SetControlText(IdIconLocation, text.c_str());
    LocationIcon loaded = LoadStoredIcon(location);
    g_tool.chooserIndex = loaded.chooserIndex;
    // Without an icon the control keeps what it shows.
    if (loaded.icon) ReplaceCustomIcon(std::move(loaded.icon));
}

// The icon controls start empty: the item icon replaces whatever the first
// would show at once, and an empty custom icon slot is what "no custom
// icon" looks like, so no start-up icon files are shipped or loaded.
//
// An item that could not be read is not shown: its fields would hold the
// defaults, and closing would write them over the item. The tool ends at
// once instead, with the file as it was; the user can open it again.
bool Load() {
    StartAfresh(g_tool);
    ItempropState& s = g_tool;
    CommandArgument argument = GetCommandArgument();
    if (!ItemNumberInRange(argument.View())) {
        ValueText text("項目番号が範囲外のため、どの項目も指していません: ");
        text.Append(argument.View()).Append("\n\n").Append(kClosingUnchanged);
        ShowNotice(MainWindow(), text.c_str());
        return false;
    }
    s.itemNumber = ItemNumberFromText(argument.View());
    if (!LocateOwnSettingsFile(MainWindow(), s.settings, kClosingUnchanged)) return false;

    s.atStart = LoadItem(s.settings, s.itemNumber);
    if (ReportSettingsFault(MainWindow(), s.settings, kClosingUnchanged)) return false;
    const LoadedItem& item = s.atStart;
    SetControlText(IdItemPath, item.path.c_str());
    s.itemIcon = LoadItemIcon(item.path, item.skinFolder);
    if (SpecialItemKind(item.path) != ItemKind::Ordinary) {
        for (WORD id : kDisabledForSpecialItems) EnableWindow(Control(id), FALSE);
    }
    ShowIcon(IdItemIcon, s.itemIcon.Get());
    SetControlText(IdNameField, item.displayName.c_str());
    ShowStoredIcon(item.iconLocation);
    // A special item's command line is shown (greyed) and saved back as read.
    SetControlText(IdCommandLine, item.commandLine.c_str());
    SetControlText(IdWorkingFolder, item.workingFolder.c_str());
    return true;
}

const char* SaveLossText(const ItemSaveLoss& loss) {
    if (loss.name && loss.commandLine) return "表示名とコマンドラインは保存されていません。";
    if (loss.name) return "表示名は保存されていません。";
    if (loss.commandLine) return "コマンドラインは保存されていません。";
    return "設定は変更していません。";
}

// The icons leave their controls before they are destroyed, so the controls
// never paint a released handle.
void Close() {
    // The fields are read up to 511 characters, what the store reads back, so
    // a long stored name or command line is never cut by opening and closing.
    ValueText name;
    ValueText commandLine;
    ReadControlText(IdNameField, name);
    ReadControlText(IdCommandLine, commandLine);
    if (!g_tool.itemGone) {
        const ItemSaveLoss* retry = g_tool.unsaved ? &*g_tool.unsaved : nullptr;
        ItemSaveLoss loss = SaveItemOnClose(g_tool.settings, g_tool.itemNumber, g_tool.atStart,
                                            name, commandLine, retry);
        g_tool.unsaved = loss;
        g_tool.itemGone = loss.itemChanged;
        ReportSettingsFault(MainWindow(), g_tool.settings, SaveLossText(loss));
        if (loss.itemChanged) ShowNotice(MainWindow(), kItemGone);
    }
    ShowIcon(IdItemIcon, nullptr);
    ShowIcon(IdCustomIcon, nullptr);
    g_tool.itemIcon.Reset();
    g_tool.customIcon.Reset();
}

// ---- window ----

constexpr ToolWindowSpec kWindow{
    .caption = "プロパティ",
    .exStyle = 0,
    .style = WS_VISIBLE | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX,
    .width = 360,
    .height = 410,
    .layout = kLayout,
    .commands = kCommands,
    .load = Load,
    .close = Close,
};

}  // namespace

const ToolWindowSpec& ItempropWindow() { return kWindow; }
