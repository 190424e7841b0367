#pragma once
// The two facts of the running process a tool starts from: its command line
// and the path of its own program file.

#include "common/bounded_text.h"
#include "common/path_utils.h"

// The tool's one argument, from the process's command line.
CommandArgument GetCommandArgument();

// The full path of the running program, or the empty text when it does not
// fit a path buffer: a cut path could name another folder, and Sidebin.ini
// or Sidebin.exe found beside it would be some other program's.
PathText OwnModulePath();

// (Sidebin.ini beside the tool: LocateOwnSettingsFile in
// common/shell/settings_location.h.)
