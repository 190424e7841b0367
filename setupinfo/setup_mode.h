#pragma once
// What setupinfo shows, decided from its command-line argument alone: the
// launcher passes the version text, with "F" appended when it wants the
// first-run setup instead of the about box.

#include <string_view>

#include "common/bounded_text.h"
#include "common/path_utils.h"

enum class SetupMode { Setup, Version };

struct SetupChoice {
    SetupMode mode;
    std::string_view versionText;  // refers into the command line
};

// A last one-byte "F" (upper case only; not the second byte of ェ, 0x83
// 0x46) selects the setup and is not part of the version text; anything else
// is the about box showing the whole argument. No argument at all (the line
// ends with the program path's quote) shows an empty version, as an empty
// argument does: the program's own path is no version.
SetupChoice ChooseSetupMode(const CommandArgument& argument);

// The folder as "RootFolder" stores it, ending in one backslash
// (EndWithBackslash), with room for it after a path of 259 characters: the
// folder goes from the picker straight to the file. An empty path (the
// picker gave no file system path) stays empty: there is nothing to store.
using RootFolderText = BoundedText<261>;
RootFolderText RootFolderFromPicked(std::string_view picked);
