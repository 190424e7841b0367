#pragma once
// fileropt's controls by role, for failure messages (control_roles.h), in the
// namespace of the tool's identifiers.

#include "fileropt/fileropt_ids.h"
#include "tests/support/control_roles.h"

namespace fileropt_ids {
inline constexpr NamedControl kNamedControls[] = {SIDEBIN_FILEROPT_CONTROLS(SIDEBIN_CONTROL_ROLE)};

inline std::string RoleOf(WORD id) { return NameOfControl(kNamedControls, id); }
}  // namespace fileropt_ids
