// setupinfo's own floor (tests/bench/tool_floor.h), with setupinfo's icon and
// manifest.
#include "setupinfo/setupinfo.h"
#include "tests/bench/tool_floor.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) { RunFloor(SetupinfoWindow()); }
