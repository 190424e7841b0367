#pragma once
// A tool's own floor: the tool's window exactly as its layout table and shell
// make it (caption, styles, size, rows, common controls, and the manifest
// when the floor program links the tool's resource file), with no load, no
// close and no commands. What the tool costs beyond it is its load routine,
// its own data and its handlers' libraries.
#include "common/shell/tool_window.h"

// Runs `tool`'s window with a load routine of the floor's own (null: none)
// and never returns.
[[noreturn]] void RunFloor(const ToolWindowSpec& tool, bool (*load)() = nullptr);
