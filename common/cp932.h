#pragma once
// Code page 932 rules of our own, for where the platform's are missing (the
// native build) or must not be used (our profile reader, which reads a file
// the same way in both builds).

#include <cstddef>
#include <string_view>

// Bytes 0x81-0x9F and 0xE0-0xFC open a double-byte character.
constexpr bool IsCp932LeadByte(unsigned char value) {
    return (value >= 0x81 && value <= 0x9F) || (value >= 0xE0 && value <= 0xFC);
}

// Folds only single-byte ASCII letters. The second byte of a double-byte
// character is compared as it is: 0x83 0x41 (ア) and 0x83 0x61 (ヂ) differ.
constexpr bool EqualsNoCaseCp932(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    auto fold = [](unsigned char c) {
        return c >= 'a' && c <= 'z' ? static_cast<unsigned char>(c - 'a' + 'A') : c;
    };
    for (std::size_t i = 0; i < a.size(); ++i) {
        auto x = static_cast<unsigned char>(a[i]);
        auto y = static_cast<unsigned char>(b[i]);
        if (IsCp932LeadByte(x) && i + 1 < a.size()) {
            if (x != y || a[i + 1] != b[i + 1]) return false;
            ++i;
            continue;
        }
        if (fold(x) != fold(y)) return false;
    }
    return true;
}
