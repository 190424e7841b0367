#pragma once
// fileropt's controls by role, for failure messages (control_roles.h).

#include "fileropt/fileropt.h"
#include "tests/support/control_roles.h"

inline constexpr NamedControl kNamedControls[] = {
    SIDEBIN_NAMED(IdRootFolder),  SIDEBIN_NAMED(IdChangeRoot),   SIDEBIN_NAMED(IdRootFrame),
    SIDEBIN_NAMED(IdListFrame),   SIDEBIN_NAMED(IdOpenWithList), SIDEBIN_NAMED(IdAddProgram),
    SIDEBIN_NAMED(IdRemoveEntry), SIDEBIN_NAMED(IdMoveUp),       SIDEBIN_NAMED(IdMoveDown),
    SIDEBIN_NAMED(IdOk),
};

inline std::string RoleOf(WORD id) { return NameOfControl(kNamedControls, id); }
