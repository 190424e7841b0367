#include "platform_text.h"

#include <windows.h>

#include "bounded_text.h"

bool IsLeadByte(unsigned char value) { return IsDBCSLeadByte(value) != FALSE; }

bool EqualsNoCase(std::string_view a, std::string_view b) {
    // lstrcmpiA wants terminated texts; every text compared is a settings value
    // or a path, so the value size is enough room.
    ValueText left(a), right(b);
    if (left.Size() != a.size() || right.Size() != b.size()) return false;
    return lstrcmpiA(left.c_str(), right.c_str()) == 0;
}
