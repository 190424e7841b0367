#include "common/win32/common_controls.h"

#include <windows.h>
#include <commctrl.h>

void RegisterCommonControls() {
    INITCOMMONCONTROLSEX controls{sizeof controls, 0xFF};
    InitCommonControlsEx(&controls);
}
