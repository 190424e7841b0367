#pragma once
// The tools' message boxes: owned by the tool's window, with its caption.

#include <windows.h>

#include <cstddef>
#include <string_view>

#include "common/chosen_path.h"

class SettingsFile;

// When Sidebin.ini failed the tool (the store recorded a fault), tells the
// user once, naming the file and `outcome` (what the tool did about it). The
// fault is cleared as the box opens, so the next step may try the file
// again, and so may a close while the box is open. False when there was no
// fault.
bool ReportSettingsFault(HWND owner, SettingsFile& settings, const char* outcome);

// A chosen path that is not stored (chosen_path.h): what it is, why, and
// `outcome`.
void ReportRefusedPath(HWND owner, PathProblem problem, std::string_view path, const char* outcome);

// A short notice, and a warning.
void ShowNotice(HWND owner, const char* text);
void ShowWarning(HWND owner, const char* text);

// A box with the text alone: no caption, no icon.
void ShowPlainBox(HWND owner, const char* text);
