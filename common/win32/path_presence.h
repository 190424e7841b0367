#pragma once
// What the file system says of a path as the tool got it through the ANSI
// calls (chosen_path.h says why that matters).

#include "common/chosen_path.h"

// GetFileAttributesA: Absent only for the errors that say nothing is there
// (no such file or folder, a name no file can have); any other failure
// (access denied, a network that does not answer) is Unknown.
PathPresence PresenceOf(const char* path);
