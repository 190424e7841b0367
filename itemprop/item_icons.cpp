#include "itemprop/item_icons.h"

#include "common/shell/on_first_use.h"
#include "common/win32/platform_calls.h"
#include "itemprop/icon_location.h"
#include "itemprop/item_record.h"

namespace {

constexpr int kIconSize = 32;
constexpr UINT kChooserCapacity = 260;  // wide characters, terminator included
constexpr std::uint32_t kLargestResourceId = 0xFFFF;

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

HICON LoadIconFile(const char* path) {
    return static_cast<HICON>(LoadImageA(GetModuleHandleA(nullptr), path, IMAGE_ICON, kIconSize,
                                         kIconSize, LR_LOADFROMFILE));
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
    int written =
        WideCharToMultiByte(CP_ACP, 0, wide, length, path.Buffer(), size, nullptr, nullptr);
    path.Buffer()[written > 0 ? written : 0] = '\0';
    path.Sync();
    return !path.Empty();
}

}  // namespace

LocationIcon LoadLocationIcon(const char* path, std::int32_t index) {
    if (IsIconFileName(path))
        return {.icon = UniqueIcon(LoadIconFile(path)), .chooserIndex = index};
    UniqueModule module(
        LoadLibraryExA(path, nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_WITH_ALTERED_SEARCH_PATH));
    if (!module) return {.icon = UniqueIcon(), .chooserIndex = index};
    GroupSearch search{.index = index};
    EnumResourceNamesA(module.Get(), RT_GROUP_ICON, OnIconGroup,
                       reinterpret_cast<LONG_PTR>(&search));
    // The loaded icon stays valid when the module is unloaded.
    return {.icon = UniqueIcon(search.found), .chooserIndex = 0};
}

LocationIcon LoadStoredIcon(std::string_view location) {
    IconLocation parsed = ParseIconLocation(location);
    if (!parsed.hasIndex) return {};
    return LoadLocationIcon(parsed.path.c_str(), parsed.index);
}

UniqueIcon LoadItemIcon(std::string_view itemPath, std::string_view skinFolder) {
    ItemKind kind = SpecialItemKind(itemPath);
    if (kind != ItemKind::Ordinary) {
        return UniqueIcon(LoadIconFile(SkinIconPath(skinFolder, kind).c_str()));
    }
    // Without SHGFI_USEFILEATTRIBUTES the path must name an existing file or
    // folder; the shell's icon comes at its large icon size.
    ValueText path(itemPath);
    SHFILEINFOA info{};
    if (!SHGetFileInfoA(path.c_str(), FILE_ATTRIBUTE_NORMAL, &info, sizeof info, SHGFI_ICON)) {
        return UniqueIcon();
    }
    return UniqueIcon(info.hIcon);
}

IconChoice ChooseIconLocation(HWND owner, std::int32_t startIndex) {
    PickIconProc pickIcon = PlatformCall(&PlatformCalls::pickIcon, on_first_use::PickIconDlg);

    // The chooser is modal on this thread; no handler may run meanwhile.
    EnableWindow(owner, FALSE);
    WCHAR chosenWide[kChooserCapacity] = {};
    // A cancelled chooser may have written anything: only a choice is read.
    int index = startIndex;
    IconChoice choice;
    if (pickIcon(owner, chosenWide, kChooserCapacity, &index)) {
        chosenWide[kChooserCapacity - 1] = L'\0';  // a full buffer still ends
        if (ChooserPathToAnsi(chosenWide, choice.path)) choice.index = index;
    }
    EnableWindow(owner, TRUE);
    return choice;
}

ValueText ExpandWindowsFolder(std::string_view path) {
    std::size_t placeholder = WindowsPlaceholderLength(path);
    if (placeholder == 0) return ValueText(path);
    char windows[MAX_PATH + 1] = {};
    UINT length = GetWindowsDirectoryA(windows, sizeof windows);
    // Without the Windows folder the path stays as the chooser gave it.
    if (length == 0 || length >= sizeof windows) return ValueText(path);
    return ReplacePlaceholder(path, placeholder, std::string_view(windows, length));
}
