#pragma once
// itemprop's controls by role, for failure messages (control_roles.h), in the
// namespace of the tool's identifiers.

#include "itemprop/itemprop_ids.h"
#include "tests/support/control_roles.h"

namespace itemprop_ids {
inline constexpr NamedControl kNamedControls[] = {SIDEBIN_ITEMPROP_CONTROLS(SIDEBIN_CONTROL_ROLE)};

inline std::string RoleOf(WORD id) { return NameOfControl(kNamedControls, id); }
}  // namespace itemprop_ids
