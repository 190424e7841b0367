#pragma once
// Code page 932 and UTF-16, converted as the platform converts them: by
// WideCharToMultiByte and MultiByteToWideChar on Windows, by glibc's iconv
// natively (cp932_utf16_native.cpp fills in where the two tables differ).
// Used by our profile reader for a Unicode Sidebin.ini.

#include <string>
#include <string_view>

constexpr bool IsHighSurrogate(char16_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
constexpr bool IsLowSurrogate(char16_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

// A character that code page 932 cannot hold becomes the code page's default
// character "?", once for each of its UTF-16 units (so a surrogate pair
// outside the code page gives "??", a lone surrogate "?"). Windows gives a
// look-alike for some of them (é as e, ¦ as |), which glibc does not know:
// natively those are "?" too.
std::string Cp932FromUtf16(std::u16string_view text);

// A byte sequence that is no code page 932 character becomes the code page's
// default Unicode character, U+30FB (・): a lead byte with the byte after it,
// or a lone lead byte at the end.
std::u16string Utf16FromCp932(std::string_view text);
