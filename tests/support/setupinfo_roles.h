#pragma once
// setupinfo's controls by role, for failure messages (control_roles.h).

#include "setupinfo/setupinfo_ids.h"
#include "tests/support/control_roles.h"

inline constexpr NamedControl kNamedControls[] = {
    SIDEBIN_NAMED(IdRootFolder),  SIDEBIN_NAMED(IdChoose),     SIDEBIN_NAMED(IdOk),
    SIDEBIN_NAMED(IdFolderGroup), SIDEBIN_NAMED(IdDone),       SIDEBIN_NAMED(IdProgramIcon),
    SIDEBIN_NAMED(IdCopyright),   SIDEBIN_NAMED(IdVersion),    SIDEBIN_NAMED(IdStandbyHint),
    SIDEBIN_NAMED(IdCallUpHint),  SIDEBIN_NAMED(IdWebAddress),
};

inline std::string RoleOf(WORD id) { return NameOfControl(kNamedControls, id); }
