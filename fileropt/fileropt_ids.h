#pragma once
// The controls of the filer options window, in creation order.
#include <windows.h>

// In a namespace of the tool's own, so that a test can name the controls of
// several tools side by side (each has its IdOk); the tool's own files name
// them plainly through the directive below.
namespace fileropt_ids {
enum FileroptControl : WORD {
    IdRootFolder = 1000,    // read-only edit: the initial folder
    IdChangeRoot = 1001,    // "変更"
    IdRootFrame = 1002,     // group box around the folder
    IdListFrame = 1003,     // group box around the list
    IdOpenWithList = 1004,  // the open-with rows
    IdAddProgram = 1005,    // "追加"
    IdRemoveEntry = 1006,   // "削除"
    IdMoveUp = 1007,        // "↑"
    IdMoveDown = 1008,      // "↓"
    IdOk = 1009,            // stores the initial folder and ends
};
}  // namespace fileropt_ids
using namespace fileropt_ids;
