#include "common/platform_text.h"

#include <windows.h>

#include "common/heap_block.h"

bool IsLeadByte(unsigned char value) { return IsDBCSLeadByte(value) != FALSE; }

// lstrcmpiA's comparison (CompareStringA ignoring case in the thread's
// locale), given the lengths so that texts need neither a terminator nor a
// copy, whatever their size.
bool EqualsNoCase(std::string_view a, std::string_view b) {
    return CompareStringA(GetThreadLocale(), NORM_IGNORECASE, a.data(), static_cast<int>(a.size()),
                          b.data(), static_cast<int>(b.size())) == CSTR_EQUAL;
}

std::size_t NarrowFromWide(std::u16string_view text, char* out, std::size_t capacity) {
    if (text.empty()) return 0;
    int bytes = WideCharToMultiByte(CP_ACP, 0, reinterpret_cast<const wchar_t*>(text.data()),
                                    static_cast<int>(text.size()), out, static_cast<int>(capacity),
                                    nullptr, nullptr);
    return bytes > 0 ? static_cast<std::size_t>(bytes) : 0;
}

bool KeepsBytesThroughWide(std::string_view text) {
    bool ascii = true;
    for (char c : text) ascii = ascii && static_cast<unsigned char>(c) < 0x80;
    if (ascii) return true;
    // A code page 932 byte gives one unit at most, and a unit two bytes.
    HeapBlock wide, back;
    if (!wide.Allocate<wchar_t>(text.size()) || !back.Allocate<char>(text.size() * 2)) {
        return false;
    }
    int length = static_cast<int>(text.size());
    int units = MultiByteToWideChar(CP_ACP, 0, text.data(), length, wide.As<wchar_t>(), length);
    if (units <= 0) return false;
    int bytes = WideCharToMultiByte(CP_ACP, 0, wide.As<wchar_t>(), units, back.As<char>(),
                                    length * 2, nullptr, nullptr);
    return bytes == length && std::string_view(back.As<char>(), text.size()) == text;
}
