#pragma once
// The filer's initial folder as the picker gives it back.

#include <cstddef>
#include <string_view>

#include "common/bounded_text.h"

// Appends a backslash unless the folder already ends with one ("C:\Data"
// becomes "C:\Data\", "C:\" stays). The last character counts, not the last
// byte: a double-byte character whose second byte is 0x5C (表 in a folder
// name) is no backslash, and the filer appends file names to this folder.
//
// setupinfo's RootFolderFromPicked (setupinfo/setup_mode.h) keeps the same
// ending rule over a larger text on purpose. Here the folder only goes to the
// edit control, and closing stores the control's text read back into a path
// buffer of 259 characters, so a picked folder that would not fit there with
// its backslash is refused before it gets here (PickedFolderCapacity); the
// cut below is only the buffer's own bound. setupinfo writes the picked path
// straight to the file and keeps that backslash. An empty path (the picker
// found no file-system path) is not left empty here: it becomes "\", which
// the window then shows.
void EndWithBackslash(PathText& folder);

// The longest picked folder closing stores whole: a path buffer's 259
// characters, less the backslash EndWithBackslash will append. Longer, the
// filer would get a folder without its backslash and append file names to
// its last name.
std::size_t PickedFolderCapacity(std::string_view picked);
