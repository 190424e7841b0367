#include "common/shell/common_controls.h"

#include <windows.h>
#include <commctrl.h>

// Every class from the list view through the animation control: the set the
// launcher's tools have always registered.
constexpr DWORD kClasses = ICC_LISTVIEW_CLASSES | ICC_TREEVIEW_CLASSES | ICC_BAR_CLASSES |
                           ICC_TAB_CLASSES | ICC_UPDOWN_CLASS | ICC_PROGRESS_CLASS |
                           ICC_HOTKEY_CLASS | ICC_ANIMATE_CLASS;
static_assert(kClasses == 0xFF);

void RegisterCommonControls() {
    INITCOMMONCONTROLSEX controls{sizeof controls, kClasses};
    InitCommonControlsEx(&controls);
}
