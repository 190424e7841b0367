#pragma once
// The filer's initial folder as the picker gives it back.

#include <cstddef>
#include <string_view>

#include "common/bounded_text.h"

// The longest picked folder closing stores whole: closing reads the edit
// control back into a path buffer of 259 characters, so that less the
// backslash EndWithBackslash (common/path_utils.h) will append. Longer, the
// filer would get a folder without its backslash and append file names to
// its last name.
std::size_t PickedFolderCapacity(std::string_view picked);
