#pragma once
// The controls of the new-item wizard, in creation order.
#include <windows.h>

// In a namespace of the tool's own, so that a test can name the controls of
// several tools side by side (each has its IdOk); the tool's own files name
// them plainly through the directive below.
namespace additem_ids {
enum AdditemControl : WORD {
    IdKindList = 1000,   // drop-down list of the item kinds
    IdFileGroup = 1001,  // group box around the path and the two pickers
    IdPathEdit = 1002,   // the picked path (read-only)
    IdPickFile = 1003,
    IdPickFolder = 1004,
    IdCreate = 1005,  // "作成"
    IdKindLabel = 1006,
    IdCancel = 1007,  // "キャンセル"
};
}  // namespace additem_ids
using namespace additem_ids;
