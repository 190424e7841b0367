#pragma once
// A tool's controls named by their role in failure messages, so a layout row
// reads "IdNameField (1000)" rather than a bare control number. Each tool's
// table is in <tool>_roles.h, beside the tool's own control numbers.

#include <windows.h>

#include <span>
#include <string>

struct NamedControl {
    WORD id;
    const char* name;
};

#define SIDEBIN_NAMED(id) \
    NamedControl { id, #id }

// "Name (number)"; the bare number for a control the table does not hold.
inline std::string NameOfControl(std::span<const NamedControl> names, WORD id) {
    for (const NamedControl& named : names) {
        if (named.id == id) return std::string(named.name) + " (" + std::to_string(id) + ")";
    }
    return std::to_string(id);
}
