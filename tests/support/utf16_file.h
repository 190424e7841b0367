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

// The other two Unicode forms the profile functions may read: big-endian
// UTF-16 after its mark FE FF, and UTF-8 after its mark EF BB BF (a pair of
// surrogates becomes one four-byte character, a lone surrogate the three
// bytes it would have, as the text is given).
inline std::string Utf16BeBytes(std::u16string_view text) {
    std::string bytes;
    for (char16_t unit : text) {
        bytes += static_cast<char>(unit >> 8);
        bytes += static_cast<char>(unit & 0xFF);
    }
    return bytes;
}

inline std::string Utf16BeFile(std::u16string_view text) { return "\xFE\xFF" + Utf16BeBytes(text); }

inline std::string Utf8Bytes(std::u16string_view text) {
    std::string bytes;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char32_t c = text[i];
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
            text[i + 1] < 0xE000) {
            char32_t low = text[++i];
            c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
        }
        if (c < 0x80) {
            bytes += static_cast<char>(c);
        } else if (c < 0x800) {
            bytes += static_cast<char>(0xC0 | (c >> 6));
            bytes += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            bytes += static_cast<char>(0xE0 | (c >> 12));
            bytes += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            bytes += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            bytes += static_cast<char>(0xF0 | (c >> 18));
            bytes += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            bytes += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            bytes += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return bytes;
}

inline std::string Utf8File(std::u16string_view text) { return "\xEF\xBB\xBF" + Utf8Bytes(text); }
