#pragma once
// The filer's initial folder as the picker gives it back.

#include "common/bounded_text.h"

// Appends a backslash unless the folder already ends with one ("C:\Data"
// becomes "C:\Data\", "C:\" stays). The last character counts, not the last
// byte: a double-byte character whose second byte is 0x5C (表 in a folder
// name) is no backslash, and the filer appends file names to this folder.
//
// setupinfo's RootFolderFromPicked (setupinfo/setup_mode.h) keeps the same
// ending rule over a larger text on purpose. Here the folder only goes to the
// edit control, and closing stores the control's text read back into a path
// buffer of 259 characters: after a picked path of 259 characters a
// backslash would be cut there anyway, so it is cut here already and the
// control shows what closing will store. setupinfo writes the picked path
// straight to the file and keeps that backslash. An empty path (the picker
// found no file-system path) is not left empty here: it becomes "\", which
// the window then shows.
void EndWithBackslash(PathText& folder);
