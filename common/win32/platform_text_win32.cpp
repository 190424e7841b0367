#include "common/platform_text.h"

#include <windows.h>

bool IsLeadByte(unsigned char value) { return IsDBCSLeadByte(value) != FALSE; }

// lstrcmpiA's comparison (CompareStringA ignoring case in the thread's
// locale), given the lengths so that texts need neither a terminator nor a
// copy, whatever their size.
bool EqualsNoCase(std::string_view a, std::string_view b) {
    return CompareStringA(GetThreadLocale(), NORM_IGNORECASE, a.data(), static_cast<int>(a.size()),
                          b.data(), static_cast<int>(b.size())) == CSTR_EQUAL;
}
