#pragma once
// GoogleTest's place for a project's own printers: gtest-printers.h includes
// this file at its end, in every test source, so no test has to remember an
// include. It is found before GoogleTest's empty one because the test support
// puts this folder on the include path (-I), ahead of GoogleTest's own
// (-isystem); tests/support/printing_test.cpp fails if it is not.
//
// A failed EXPECT_EQ prints each side through FormatForComparison, which
// prints a char pointer, and a char array reduced to one, as an address
// unless the other side is a std::string: "Which is: 0x535570". Compared with
// a std::string_view (what the tests get from BoundedText's View() and from
// the store's reads), a C string is compared by its text, so it is printed
// as text too, and ReadableFailure then shows what its code page 932 bytes
// read as. Two char pointers are still compared, and shown, as addresses:
// that is what EXPECT_EQ compares there (EXPECT_STREQ compares texts).
//
// std::string_view itself, std::string and BoundedText (through its
// conversion to std::string_view) GoogleTest already prints as text.

#include <string>
#include <string_view>

namespace testing::internal {

#define SIDEBIN_FORMAT_C_STRING_AS_TEXT(CharType, ViewType)                                    \
    template <>                                                                                \
    class FormatForComparison<CharType*, ViewType> {                                           \
    public:                                                                                    \
        static std::string Format(CharType* value) { return ::testing::PrintToString(value); } \
    }

SIDEBIN_FORMAT_C_STRING_AS_TEXT(char, std::string_view);
SIDEBIN_FORMAT_C_STRING_AS_TEXT(const char, std::string_view);
SIDEBIN_FORMAT_C_STRING_AS_TEXT(wchar_t, std::wstring_view);
SIDEBIN_FORMAT_C_STRING_AS_TEXT(const wchar_t, std::wstring_view);

#undef SIDEBIN_FORMAT_C_STRING_AS_TEXT

}  // namespace testing::internal
