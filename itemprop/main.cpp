// itemprop: started by the launcher as `"...\tools\itemprop.exe" <item number>`.
#include <windows.h>

#include "itemprop/itemprop.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) { RunTool(ItempropWindow()); }
