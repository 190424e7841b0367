#pragma once
// The property window of itemprop, as the program runs it and as in-process
// tests start it.
#include "common/shell/tool_window.h"

const ToolWindowSpec& ItempropWindow();
