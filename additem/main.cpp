#include "additem/additem.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) { RunTool(AdditemWindow()); }
