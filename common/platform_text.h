#pragma once
// The text services of the platform that the portable core needs: which
// bytes open a double-byte character, the case-insensitive comparison of
// names and tokens, and the conversions between the ANSI code page and UTF-16
// that the ANSI profile functions make in a Unicode file. On Windows they are
// IsDBCSLeadByte, lstrcmpiA, WideCharToMultiByte and MultiByteToWideChar; the
// native build supplies code page 932 rules of its own (platform_text_native.cpp).

#include <cstddef>
#include <string_view>

bool IsLeadByte(unsigned char value);

// True when the two texts are equal ignoring the case of single-byte letters
// (the use the tools make of lstrcmpiA: equality only).
bool EqualsNoCase(std::string_view a, std::string_view b);

// UTF-16 text in the ANSI code page as an ANSI read of a Unicode file gives
// it: a character the code page lacks becomes a look-alike or "?" (no flags).
// Writes at most `capacity` bytes to out and returns how many; 0 also when
// the text does not fit, so the caller converts a part that does.
std::size_t NarrowFromWide(std::u16string_view text, char* out, std::size_t capacity);

// Whether the ANSI text converts to UTF-16 and back to the same bytes, as an
// ANSI write converts what it is given: a byte that is no character, or a
// character the code page holds twice (the NEC and IBM extensions), would
// come back as other bytes.
bool KeepsBytesThroughWide(std::string_view text);
