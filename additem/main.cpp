#include <windows.h>

#include "additem/additem.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) { RunTool(AddItemWindow()); }
