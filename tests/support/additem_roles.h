#pragma once
// additem's controls by role, for failure messages (control_roles.h), in the
// namespace of the tool's identifiers.

#include "additem/additem_ids.h"
#include "tests/support/control_roles.h"

namespace additem_ids {
inline constexpr NamedControl kNamedControls[] = {SIDEBIN_ADDITEM_CONTROLS(SIDEBIN_CONTROL_ROLE)};

inline std::string RoleOf(WORD id) { return NameOfControl(kNamedControls, id); }
}  // namespace additem_ids
