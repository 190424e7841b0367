#pragma once
// additem, the new-item wizard: one window in which the user chooses what a
// new launcher item opens. Its whole result is the hand-off under
// "Launcher"/"tmpAddItemNum", removed when the window opens and written once
// by "作成".

#include <windows.h>

#include "common/win32/tool_window.h"

enum AddItemControl : WORD {
    IdKindList = 1000,   // drop-down list of the item kinds
    IdFileGroup = 1001,  // group box around the path and the two pickers
    IdPathEdit = 1002,   // the picked path (read-only)
    IdPickFile = 1003,
    IdPickFolder = 1004,
    IdCreate = 1005,     // "作成"
    IdKindLabel = 1006,
    IdCancel = 1007,     // "キャンセル"
};

const ToolWindowSpec& AddItemWindow();
