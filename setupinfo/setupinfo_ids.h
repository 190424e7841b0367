#pragma once
// The controls of the setup and version window, in creation order, listed once: each
// row names an identifier and its number. The tool's enum below and the
// tests' role names (tests/support/control_roles.h) are both made from it.
#include <windows.h>

#include "common/win32/control_ids.h"

// clang-format off
#define SIDEBIN_SETUPINFO_CONTROLS(X) \
    X(IdRootFolder, 1000)             \
    X(IdChoose, 1001)                 \
    X(IdOk, 1002)                     \
    X(IdFolderGroup, 1003)            \
    X(IdDone, 1004)                   \
    X(IdProgramIcon, 1005)            \
    X(IdCopyright, 1006)              \
    X(IdVersion, 1007)                \
    X(IdStandbyHint, 1008)            \
    X(IdCallUpHint, 1009)             \
    X(IdWebAddress, 1010)
// clang-format on

// In a namespace of the tool's own, so that a test can name the controls of
// several tools side by side (each has its IdOk). Each source file that names
// them plainly says so with a using-directive of its own.
namespace setupinfo_ids {
enum SetupinfoControl : WORD { SIDEBIN_SETUPINFO_CONTROLS(SIDEBIN_CONTROL_ID) };
}  // namespace setupinfo_ids

// Icon group of the program, also the first icon of the file. Kept as a
// plain number: the resource script includes this header.
#define SETUPINFO_ICON 101
