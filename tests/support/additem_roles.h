#pragma once
// additem's controls by role, for failure messages (control_roles.h).

#include "additem/additem.h"
#include "tests/support/control_roles.h"

inline constexpr NamedControl kNamedControls[] = {
    SIDEBIN_NAMED(IdKindList),  SIDEBIN_NAMED(IdFileGroup),  SIDEBIN_NAMED(IdPathEdit),
    SIDEBIN_NAMED(IdPickFile),  SIDEBIN_NAMED(IdPickFolder), SIDEBIN_NAMED(IdCreate),
    SIDEBIN_NAMED(IdKindLabel), SIDEBIN_NAMED(IdCancel),
};

inline std::string RoleOf(WORD id) { return NameOfControl(kNamedControls, id); }
