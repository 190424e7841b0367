#pragma once
// The controls of the new-item wizard, in creation order, listed once: each
// row names an identifier and its number. The tool's enum below and the
// tests' role names (tests/support/control_roles.h) are both made from it.
#include <windows.h>

#include "common/win32/control_ids.h"

// clang-format off
#define SIDEBIN_ADDITEM_CONTROLS(X)                                            \
    X(IdKindList, 1000)    /* drop-down list of the item kinds */              \
    X(IdFileGroup, 1001)   /* group box around the path and the two pickers */ \
    X(IdPathEdit, 1002)    /* the picked path (read-only) */                   \
    X(IdPickFile, 1003)                                                        \
    X(IdPickFolder, 1004)                                                      \
    X(IdCreate, 1005)      /* "作成" */                                          \
    X(IdKindLabel, 1006)                                                       \
    X(IdCancel, 1007)      /* "キャンセル" */
// clang-format on

// In a namespace of the tool's own, so that a test can name the controls of
// several tools side by side (each has its IdOk). Each source file that names
// them plainly says so with a using-directive of its own.
namespace additem_ids {
enum AdditemControl : WORD { SIDEBIN_ADDITEM_CONTROLS(SIDEBIN_CONTROL_ID) };
}  // namespace additem_ids
