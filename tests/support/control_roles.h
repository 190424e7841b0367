#pragma once
// A tool's controls named by their role in failure messages, so a layout row
// reads "IdNameField (1000)" rather than a bare control number. Each tool's
// table is in <tool>_roles.h, made from the tool's own list of controls.

#include <windows.h>

#include <span>
#include <string>

struct NamedControl {
    WORD id;
    const char* name;
};

// A row of a tool's list of controls (<tool>_ids.h) as its role name.
#define SIDEBIN_CONTROL_ROLE(name, number) NamedControl{name, #name},

// "Name (number)"; the bare number for a control the table does not hold.
inline std::string NameOfControl(std::span<const NamedControl> names, WORD id) {
    for (const NamedControl& named : names) {
        if (named.id == id) return std::string(named.name) + " (" + std::to_string(id) + ")";
    }
    return std::to_string(id);
}
