// fileropt's own floor (tests/bench/tool_floor.h): its list control too, with
// its columns left out (they are filled by the load routine).
#include "fileropt/fileropt.h"
#include "tests/bench/tool_floor.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) { RunFloor(FileroptWindow()); }
