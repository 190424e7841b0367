#include "setupinfo/setupinfo.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) { RunTool(SetupinfoWindow()); }
