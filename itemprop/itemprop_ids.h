#pragma once
// The controls of the property window, in creation order, listed once: each
// row names an identifier and its number. The tool's enum below and the
// tests' role names (tests/support/control_roles.h) are both made from it.
#include <windows.h>

#include "common/win32/control_ids.h"

// clang-format off
#define SIDEBIN_ITEMPROP_CONTROLS(X) \
    X(IdNameField, 1000)             \
    X(IdNameDefault, 1001)           \
    X(IdNameGroup, 1002)             \
    X(IdIconLocation, 1003)          \
    X(IdIconGroup, 1004)             \
    X(IdIconChoose, 1005)            \
    X(IdIconDefault, 1006)           \
    X(IdCommandLine, 1007)           \
    X(IdCommandLineGroup, 1008)      \
    X(IdWorkingFolderGroup, 1009)    \
    X(IdWorkingFolder, 1010)         \
    X(IdWorkingFolderChoose, 1011)   \
    X(IdItemIcon, 1012)              \
    X(IdCustomIcon, 1013)            \
    X(IdItemPath, 1014)              \
    X(IdWorkingFolderClear, 1015)    \
    X(IdOk, 1016)
// clang-format on

// In a namespace of the tool's own, so that a test can name the controls of
// several tools side by side (each has its IdOk). Each source file that names
// them plainly says so with a using-directive of its own.
namespace itemprop_ids {
enum ItempropControl : WORD { SIDEBIN_ITEMPROP_CONTROLS(SIDEBIN_CONTROL_ID) };
}  // namespace itemprop_ids
