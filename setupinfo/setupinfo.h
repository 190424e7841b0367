#pragma once
// The setup and version window, for the program's entry and for the
// in-process tests.
#include "common/shell/tool_window.h"

const ToolWindowSpec& SetupinfoWindow();
HICON SetupinfoIcon();  // the icon shown in IdProgramIcon (null when released)
