#pragma once
// The two text services of the platform that the portable core needs: which
// bytes open a double-byte character, and the case-insensitive comparison of
// names and tokens. On Windows they are IsDBCSLeadByte and lstrcmpiA; the
// native build supplies a code page 932 rule of its own (platform_text_native.cpp).

#include <string_view>

bool IsLeadByte(unsigned char value);

// True when the two texts are equal ignoring the case of single-byte letters
// (the use the tools make of lstrcmpiA: equality only).
bool EqualsNoCase(std::string_view a, std::string_view b);
