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

// Points the store at the running tool's Sidebin.ini when the tool can name
// its own folder. Otherwise the file found would be some other one, or none
// (and a busy-file message would name the wrong cause): the user is told why,
// with `outcome`, and the store is left unlocated. False then.
bool LocateOwnSettingsFile(HWND owner, SettingsFile& settings, const char* outcome);

// A path a picker or a drop gave is taken only when it can be stored whole
// (chosen_path.h): otherwise one box names it and why, with `outcome` (what
// stays as it was), and the result is false. `capacity`: the longest path the
// place it goes to holds.
bool AcceptChosenPath(HWND owner, const char* path, std::size_t capacity, const char* outcome);
void ReportRefusedPath(HWND owner, PathProblem problem, std::string_view path, const char* outcome);

// A short notice.
void ShowNotice(HWND owner, const char* text);

// A box with the text alone: no caption, no icon.
void ShowPlainBox(HWND owner, const char* text);
