#pragma once
// itemprop's controls by role, for failure messages (control_roles.h).

#include "itemprop/itemprop_ids.h"
#include "tests/support/control_roles.h"

inline constexpr NamedControl kNamedControls[] = {
    SIDEBIN_NAMED(IdNameField),
    SIDEBIN_NAMED(IdNameDefault),
    SIDEBIN_NAMED(IdNameGroup),
    SIDEBIN_NAMED(IdIconLocation),
    SIDEBIN_NAMED(IdIconGroup),
    SIDEBIN_NAMED(IdIconChoose),
    SIDEBIN_NAMED(IdIconDefault),
    SIDEBIN_NAMED(IdCommandLine),
    SIDEBIN_NAMED(IdCommandLineGroup),
    SIDEBIN_NAMED(IdWorkingFolderGroup),
    SIDEBIN_NAMED(IdWorkingFolder),
    SIDEBIN_NAMED(IdWorkingFolderChoose),
    SIDEBIN_NAMED(IdItemIcon),
    SIDEBIN_NAMED(IdCustomIcon),
    SIDEBIN_NAMED(IdItemPath),
    SIDEBIN_NAMED(IdWorkingFolderClear),
    SIDEBIN_NAMED(IdOk),
};

inline std::string RoleOf(WORD id) { return NameOfControl(kNamedControls, id); }
