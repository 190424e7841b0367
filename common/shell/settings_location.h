#pragma once
// The two checks that keep Sidebin.ini right, told in a box when they fail:
// the tool finds the file only from a folder it can name, and a path the user
// chose goes into the file only when it can be stored whole (chosen_path.h).

#include <windows.h>

#include <cstddef>

class SettingsFile;

// Points the store at the running tool's Sidebin.ini, in the parent folder of
// the tool's own folder, when the tool can name that folder. Otherwise the
// file found would be some other one, or none (and a busy-file message would
// name the wrong cause): the user is told why, with `outcome`, and the store
// is left unlocated. False then.
bool LocateOwnSettingsFile(HWND owner, SettingsFile& settings, const char* outcome);

// A path a picker or a drop gave is taken only when it can be stored whole:
// otherwise one box names it and why, with `outcome` (what stays as it was),
// and the result is false. `capacity`: the longest path the place it goes to
// holds.
bool AcceptChosenPath(HWND owner, const char* path, std::size_t capacity, const char* outcome);
