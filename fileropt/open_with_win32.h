#pragma once
// The Win32 ways of adding a program to the open-with list: the file dialog
// and a drop handle. Each hands the path to the list's portable AddChosen or
// AddDroppedPath and returns what that edit did.
#include <windows.h>
#include <shellapi.h>

#include "fileropt/open_with_list.h"

// The file dialog for one program (*.exe), owned by `owner`; a cancel stores
// nothing.
ListEdit AddFromDialog(OpenWithList& list, HWND owner);

// The first path of a drop, a shortcut replaced by its target first. The drop
// handle is always released.
ListEdit AddDropped(OpenWithList& list, HDROP drop);
