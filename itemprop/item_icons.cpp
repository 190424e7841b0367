#include "itemprop/item_icons.h"

#include "common/settings_keys.h"
#include "common/win32/message_box.h"
#include "common/win32/platform_calls.h"
#include "itemprop/item_record.h"
#include "itemprop/itemprop_ids.h"

namespace {

constexpr int kIconSize = 32;
constexpr WORD kPickIconDlgOrdinal = 62;
constexpr UINT kChooserCapacity = 260;  // wide characters, terminator included
constexpr std::uint32_t kLargestResourceId = 0xFFFF;
constexpr char kIconKept[] = "アイコンは変更されていません。";

// One enumeration of a module's icon groups: the index looked for, the count
// of groups reported so far and the icon found.
struct GroupSearch {
    std::int32_t index;
    std::int32_t seen = 0;
    HICON found = nullptr;
};

HICON LoadGroup(HMODULE module, LPCSTR name) {
    return static_cast<HICON>(
        LoadImageA(module, name, IMAGE_ICON, kIconSize, kIconSize, LR_DEFAULTCOLOR));
}

BOOL CALLBACK OnIconGroup(HMODULE module, LPCSTR, LPSTR name, LONG_PTR param) {
    GroupSearch& search = *reinterpret_cast<GroupSearch*>(param);
    if (search.index < 0) {
        // A negative index names the identifier; computed unsigned so that the
        // lowest 32-bit value has a magnitude too. Identifiers end at 65535: a
        // larger one would be cut to its low word and name another group.
        std::uint32_t id = 0u - static_cast<std::uint32_t>(search.index);
        if (id <= kLargestResourceId) {
            search.found = LoadGroup(module, MAKEINTRESOURCEA(static_cast<WORD>(id)));
        }
        return FALSE;
    }
    // Positions follow the order in which EnumResourceNamesA reports the
    // groups; the enumeration runs on to the end.
    if (search.seen == search.index) search.found = LoadGroup(module, name);
    ++search.seen;
    return TRUE;
}

// The chooser's wide path in the ANSI code page; false (nothing chosen) when
// it is empty or its ANSI form would not fit a settings value.
bool ChooserPathToAnsi(const WCHAR* wide, ValueText& path) {
    int length = lstrlenW(wide);
    if (length == 0) return false;
    int size = WideCharToMultiByte(CP_ACP, 0, wide, length, nullptr, 0, nullptr, nullptr);
    if (size <= 0 || size > static_cast<int>(ValueText::Capacity)) return false;
    int written = WideCharToMultiByte(CP_ACP, 0, wide, length, path.Buffer(), size, nullptr,
                                      nullptr);
    path.Buffer()[written > 0 ? written : 0] = '\0';
    path.Sync();
    return !path.Empty();
}

PickIconProc ChooserFrom(HMODULE shell) {
    if (PlatformOverrides().pickIcon) return PlatformOverrides().pickIcon;
    if (!shell) return nullptr;
    // PickIconDlg is exported by ordinal only. The detour through a function
    // type without parameters is the one cast of FARPROC that -Wextra allows.
    FARPROC proc = GetProcAddress(shell, MAKEINTRESOURCEA(kPickIconDlgOrdinal));
    return reinterpret_cast<PickIconProc>(reinterpret_cast<void (*)()>(proc));
}

void ShowCustomIcon(HWND main, HICON icon) {
    SendDlgItemMessageA(main, IdCustomIcon, STM_SETIMAGE, IMAGE_ICON,
                        reinterpret_cast<LPARAM>(icon));
}

void Release(HICON& icon) {
    if (icon) DestroyIcon(icon);
    icon = nullptr;
}

}  // namespace

HICON LoadLocationIcon(const char* path, std::int32_t index, std::int32_t& pendingIndex) {
    if (IsIconFileName(path)) {
        return static_cast<HICON>(LoadImageA(GetModuleHandleA(nullptr), path, IMAGE_ICON,
                                             kIconSize, kIconSize, LR_LOADFROMFILE));
    }
    HMODULE module =
        LoadLibraryExA(path, nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_WITH_ALTERED_SEARCH_PATH);
    if (!module) return nullptr;
    GroupSearch search{.index = index};
    EnumResourceNamesA(module, RT_GROUP_ICON, OnIconGroup, reinterpret_cast<LONG_PTR>(&search));
    FreeLibrary(module);  // the loaded icon stays valid
    pendingIndex = 0;
    return search.found;
}

HICON LoadItemIcon(std::string_view itemPath, std::string_view skinFolder) {
    ItemKind kind = SpecialItemKind(itemPath);
    if (kind != ItemKind::Ordinary) {
        PathText file = SkinIconPath(skinFolder, kind);
        return static_cast<HICON>(LoadImageA(GetModuleHandleA(nullptr), file.c_str(), IMAGE_ICON,
                                             kIconSize, kIconSize, LR_LOADFROMFILE));
    }
    // Without SHGFI_USEFILEATTRIBUTES the path must name an existing file or
    // folder; the shell's icon comes at its large icon size.
    ValueText path(itemPath);
    SHFILEINFOA info{};
    if (!SHGetFileInfoA(path.c_str(), FILE_ATTRIBUTE_NORMAL, &info, sizeof info, SHGFI_ICON)) {
        return nullptr;
    }
    return info.hIcon;
}

ValueText ExpandWindowsPlaceholder(std::string_view path) {
    std::size_t placeholder = WindowsPlaceholderLength(path);
    if (placeholder == 0) {
        if (HasProgramFilesPlaceholder(path)) {
            ShowPlainBox(nullptr, "みかんせい");
        }
        return ValueText(path);
    }
    char windows[MAX_PATH + 1] = {};
    UINT length = GetWindowsDirectoryA(windows, sizeof windows);
    // Without the Windows folder the path stays as the chooser gave it.
    if (length == 0 || length >= sizeof windows) return ValueText(path);
    return ReplacePlaceholder(path, placeholder, std::string_view(windows, length));
}

void ShowStoredIcon(HWND main, std::string_view location, ItemIcons& icons) {
    if (location.empty()) return;
    ValueText text(location);
    SetDlgItemTextA(main, IdIconLocation, text.c_str());
    IconLocation parsed = ParseIconLocation(location);
    if (!parsed.hasIndex) return;
    icons.pendingIndex = parsed.index;
    HICON icon = LoadLocationIcon(parsed.path.c_str(), icons.pendingIndex, icons.pendingIndex);
    if (!icon) return;  // the control keeps what it shows
    ShowCustomIcon(main, icon);
    Release(icons.custom);
    icons.custom = icon;
}

void ChooseIcon(HWND main, SettingsFile& settings, std::int32_t itemNumber, ItemIcons& icons) {
    HMODULE shell = LoadLibraryA("Shell32");
    PickIconProc pickIcon = ChooserFrom(shell);

    // The chooser is modal on this thread; no handler may run meanwhile.
    EnableWindow(main, FALSE);
    WCHAR chosenWide[kChooserCapacity] = {};
    // The pending index is the chooser's first selection; a cancelled chooser
    // leaves it as it was.
    int index = icons.pendingIndex;
    ValueText chosen;
    if (pickIcon && pickIcon(main, chosenWide, kChooserCapacity, &index)) {
        chosenWide[kChooserCapacity - 1] = L'\0';  // a full buffer still ends
        ChooserPathToAnsi(chosenWide, chosen);
    }
    EnableWindow(main, TRUE);
    if (shell) FreeLibrary(shell);
    if (chosen.Empty()) return;  // cancelled: screen and file stay as they were

    ValueText path = ExpandWindowsPlaceholder(chosen);
    ValueText location;
    // A location the store would read back cut would name another file.
    if (!FormatIconLocation(path, index, location)) return;

    settings.SetSection(section::ItemIcon);
    if (!settings.WriteValue(ItemKeyOf(itemNumber).c_str(), location.c_str())) {
        // The window shows only what the file holds.
        ReportSettingsFault(main, settings, kIconKept);
        return;
    }
    std::int32_t pending = index;
    HICON icon = LoadLocationIcon(path.c_str(), index, pending);
    icons.pendingIndex = 0;

    // The new icon goes on screen before the old one is destroyed, so the
    // control never paints a released handle.
    ShowCustomIcon(main, icon);
    SetDlgItemTextA(main, IdIconLocation, location.c_str());
    Release(icons.custom);
    icons.custom = icon;
}

void ResetIcon(HWND main, SettingsFile& settings, std::int32_t itemNumber, ItemIcons& icons) {
    settings.SetSection(section::ItemIcon);
    if (!settings.WriteValue(ItemKeyOf(itemNumber).c_str(), nullptr)) {
        ReportSettingsFault(main, settings, kIconKept);
        return;
    }
    ShowCustomIcon(main, nullptr);
    Release(icons.custom);
    SetDlgItemTextA(main, IdIconLocation, "");
}

void ReleaseIcons(ItemIcons& icons) {
    Release(icons.item);
    Release(icons.custom);
}
