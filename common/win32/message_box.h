#pragma once
// The tools' message boxes: owned by the tool's window, with its caption.

#include <windows.h>

class SettingsFile;

// When Sidebin.ini failed the tool (the store recorded a fault), tells the
// user once, naming the file and `outcome` (what the tool did about it);
// then clears the fault so the next step may try the file again. False when
// there was no fault.
bool ReportSettingsFault(HWND owner, SettingsFile& settings, const char* outcome);

// A short notice.
void ShowNotice(HWND owner, const char* text);

// A box with the text alone: no caption, no icon.
void ShowPlainBox(HWND owner, const char* text);
