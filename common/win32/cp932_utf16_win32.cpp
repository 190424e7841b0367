#include "common/cp932_utf16.h"

#include <windows.h>

// Code page 932 by number rather than CP_ACP: our profile reader reads a file
// the same way whatever the system's code page. No flags, as the profile
// functions convert: a character outside the code page may come out as a
// look-alike (é as e) rather than "?".
std::string Cp932FromUtf16(std::u16string_view text) {
    if (text.empty()) return {};
    const auto* wide = reinterpret_cast<const wchar_t*>(text.data());
    int length = static_cast<int>(text.size());
    int size = WideCharToMultiByte(932, 0, wide, length, nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(932, 0, wide, length, out.data(), size, nullptr, nullptr);
    return out;
}

std::u16string Utf16FromCp932(std::string_view text) {
    if (text.empty()) return {};
    int length = static_cast<int>(text.size());
    int size = MultiByteToWideChar(932, 0, text.data(), length, nullptr, 0);
    std::u16string out(static_cast<std::size_t>(size), u'\0');
    MultiByteToWideChar(932, 0, text.data(), length, reinterpret_cast<wchar_t*>(out.data()), size);
    return out;
}
