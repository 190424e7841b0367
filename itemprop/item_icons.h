#pragma once
// The icons of the property window and the icon chooser, Win32 only: the item
// icon (the skin's icon file of a special item, else the shell's icon of the
// target), the custom icon named by an icon location, the chooser's answer as
// a path and an index. Each function returns what it found; the window shows
// it and writes the store.

#include <windows.h>

#include <cstdint>
#include <string_view>

#include "common/bounded_text.h"
#include "common/win32/owners.h"

// The icon at an icon location and the index the icon chooser starts on next:
// the location's own index, or 0 once the location was opened as a module
// (whether or not it held that icon).
struct LocationIcon {
    UniqueIcon icon;  // null: no icon there
    std::int32_t chooserIndex = 0;
};

// An icon file (IsIconFileName) ignores the index; a module's index is the
// position among its icon groups, or minus the group's identifier.
LocationIcon LoadLocationIcon(const char* path, std::int32_t index);

// The custom icon of a stored "ItemIcon" value: a value without an index
// names none and starts the chooser at 0.
LocationIcon LoadStoredIcon(std::string_view location);

UniqueIcon LoadItemIcon(std::string_view itemPath, std::string_view skinFolder);

// What the icon chooser gave: the path as it reported it (placeholders and
// all) and the index. An empty path: nothing was chosen (cancelled, no path,
// or a path longer than a settings value holds).
struct IconChoice {
    ValueText path;
    std::int32_t index = 0;
};

// Runs the icon chooser (PickIconDlg of shell32) on startIndex, with `owner`
// disabled meanwhile.
IconChoice ChooseIconLocation(HWND owner, std::int32_t startIndex);

// A leading "%SystemRoot%" or "%windir%" replaced by the Windows folder; any
// other path, or one the folder is unknown for, as it is.
ValueText ExpandWindowsFolder(std::string_view path);
