#pragma once
// The two icons of the property window: the item icon (the skin's icon file of
// a special item, else the shell's icon of the target) and the custom icon
// named by the icon location in "ItemIcon" (a path, a comma, a signed index).
// The rules over texts come first and build natively too; the icon handles
// and the buttons are Win32 only.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "common/bounded_text.h"
#include "common/settings_file.h"

struct IconLocation {
    bool hasIndex = false;  // false: no comma before the last character
    ValueText path;         // the text before the last comma
    std::int32_t index = 0;
};

// Portable: no platform call.
IconLocation ParseIconLocation(std::string_view text);

// An icon file is recognised by its last four characters being exactly
// ".ico"; any other file (".ICO" included) is opened as a module.
bool IsIconFileName(std::string_view path);

// The placeholder a path from the icon chooser opens with: the length of a
// leading "%SystemRoot%" or "%windir%" (0 for none).
std::size_t WindowsPlaceholderLength(std::string_view path);
// The path names "%ProgramFiles%", which is not expanded.
bool HasProgramFilesPlaceholder(std::string_view path);
// The Windows folder in place of the first placeholderLength bytes.
ValueText ReplacePlaceholder(std::string_view path, std::size_t placeholderLength,
                             std::string_view windowsFolder);

// "path,index" as "ItemIcon" stores it, the index in plain decimal. False when
// it does not fit the 511 characters the store reads back.
bool FormatIconLocation(std::string_view path, std::int32_t index, ValueText& location);

#ifdef _WIN32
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
#endif
