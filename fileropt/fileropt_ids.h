#pragma once
// The controls of the filer options window, in creation order, listed once: each
// row names an identifier and its number. The tool's enum below and the
// tests' role names (tests/support/control_roles.h) are both made from it.
#include <windows.h>

#include "common/win32/control_ids.h"

// clang-format off
#define SIDEBIN_FILEROPT_CONTROLS(X)                                  \
    X(IdRootFolder, 1000)    /* read-only edit: the initial folder */ \
    X(IdChangeRoot, 1001)    /* "変更" */                               \
    X(IdRootFrame, 1002)     /* group box around the folder */        \
    X(IdListFrame, 1003)     /* group box around the list */          \
    X(IdOpenWithList, 1004)  /* the open-with rows */                 \
    X(IdAddProgram, 1005)    /* "追加" */                               \
    X(IdRemoveEntry, 1006)   /* "削除" */                               \
    X(IdMoveUp, 1007)        /* "↑" */                                \
    X(IdMoveDown, 1008)      /* "↓" */                                \
    X(IdOk, 1009)            /* stores the initial folder and ends */
// clang-format on

// In a namespace of the tool's own, so that a test can name the controls of
// several tools side by side (each has its IdOk). Each source file that names
// them plainly says so with a using-directive of its own.
namespace fileropt_ids {
enum FileroptControl : WORD { SIDEBIN_FILEROPT_CONTROLS(SIDEBIN_CONTROL_ID) };
}  // namespace fileropt_ids
