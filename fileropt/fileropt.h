#pragma once
// fileropt, the filer options window: the filer's initial folder and its list
// of open-with programs, for the program's entry and the in-process tests.
#include "common/shell/tool_window.h"

const ToolWindowSpec& FileroptWindow();
