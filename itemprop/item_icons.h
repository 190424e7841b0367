#pragma once
// The two icons of the property window: the item icon (the skin's icon file of
// a special item, else the shell's icon of the target) and the custom icon
// named by the icon location in "ItemIcon" (a path, a comma, a signed index).
// Win32 only; the rules over the location texts are in icon_location.h.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "common/bounded_text.h"
#include "common/settings_file.h"
#include "itemprop/icon_location.h"

#include <windows.h>

// The icons itemprop owns, each released when replaced and when the window
// closes, and the index carried between the steps of loading and choosing.
struct ItemIcons {
    HICON item = nullptr;
    HICON custom = nullptr;
    std::int32_t pendingIndex = 0;
};

HICON LoadLocationIcon(const char* path, std::int32_t index, std::int32_t& pendingIndex);
HICON LoadItemIcon(std::string_view itemPath, std::string_view skinFolder);
// A leading "%SystemRoot%" or "%windir%" replaced by the Windows directory;
// "%ProgramFiles%" shows "みかんせい" and stays.
ValueText ExpandWindowsPlaceholder(std::string_view path);

// Start-up: shows the location text in the location field and the custom
// icon in its control.
void ShowStoredIcon(HWND main, std::string_view location, ItemIcons& icons);

// The "選択" and "デフォルト" buttons of the group "表示アイコン": they write
// "ItemIcon" at once.
void ChooseIcon(HWND main, SettingsFile& settings, std::int32_t itemNumber, ItemIcons& icons);
void ResetIcon(HWND main, SettingsFile& settings, std::int32_t itemNumber, ItemIcons& icons);

void ReleaseIcons(ItemIcons& icons);
