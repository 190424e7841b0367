// additem's own floor (tests/bench/tool_floor.h), with additem's manifest.
#include "additem/additem.h"
#include "tests/bench/tool_floor.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) { RunFloor(AdditemWindow()); }
