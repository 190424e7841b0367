#pragma once
// The filer's initial folder as the picker gives it back.

#include "common/bounded_text.h"

// Appends a backslash unless the folder already ends with one ("C:\Data"
// becomes "C:\Data\", "C:\" stays). The last character counts, not the last
// byte: a double-byte character whose second byte is 0x5C (表 in a folder
// name) is no backslash, and the filer appends file names to this folder.
void EndWithBackslash(PathText& folder);
