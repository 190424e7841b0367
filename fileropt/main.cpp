#include "fileropt/fileropt.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) { RunTool(FileroptWindow()); }
