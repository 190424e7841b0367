#pragma once
// A Unicode profile file for the tests: the byte order mark FF FE, then the
// text in UTF-16LE (lone surrogates and all, as given).

#include <string>
#include <string_view>

inline std::string Utf16Bytes(std::u16string_view text) {
    std::string bytes;
    for (char16_t unit : text) {
        bytes += static_cast<char>(unit & 0xFF);
        bytes += static_cast<char>(unit >> 8);
    }
    return bytes;
}

inline std::string Utf16File(std::u16string_view text) { return "\xFF\xFE" + Utf16Bytes(text); }
