#include "common/platform_text.h"

#include <string>

#include "common/cp932.h"
#include "common/cp932_utf16.h"

bool IsLeadByte(unsigned char value) { return IsCp932LeadByte(value); }

bool EqualsNoCase(std::string_view a, std::string_view b) { return EqualsNoCaseCp932(a, b); }

std::size_t NarrowFromWide(std::u16string_view text, char* out, std::size_t capacity) {
    std::string narrow = Cp932FromUtf16(text);
    if (narrow.size() > capacity) return 0;
    narrow.copy(out, narrow.size());
    return narrow.size();
}

bool KeepsBytesThroughWide(std::string_view text) {
    return Cp932FromUtf16(Utf16FromCp932(text)) == text;
}
