#include "tests/bench/tool_floor.h"

namespace {

bool LoadNothing() { return true; }
void CloseNothing() {}

// The shell keeps a pointer to the window spec for the whole run.
ToolWindowSpec g_floor;

}  // namespace

void RunFloor(const ToolWindowSpec& tool, bool (*load)()) {
    g_floor = tool;
    g_floor.commands = {};
    g_floor.load = load ? load : LoadNothing;
    g_floor.close = CloseNothing;
    g_floor.dropFiles = nullptr;
    RunTool(g_floor);
}
