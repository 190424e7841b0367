#pragma once
// setupinfo's controls by role, for failure messages (control_roles.h), in the
// namespace of the tool's identifiers.

#include "setupinfo/setupinfo_ids.h"
#include "tests/support/control_roles.h"

namespace setupinfo_ids {
inline constexpr NamedControl kNamedControls[] = {SIDEBIN_SETUPINFO_CONTROLS(SIDEBIN_CONTROL_ROLE)};

inline std::string RoleOf(WORD id) { return NameOfControl(kNamedControls, id); }
}  // namespace setupinfo_ids
