#pragma once
// additem, the new-item wizard: one window in which the user chooses what a
// new launcher item opens. Its whole result is the hand-off under
// "Launcher"/"tmpAddItemNum", removed when the window opens and written once
// by "作成". For the program's entry and the in-process tests.
#include "common/shell/tool_window.h"

const ToolWindowSpec& AdditemWindow();
