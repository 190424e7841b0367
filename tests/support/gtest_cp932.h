#pragma once
// Every test program includes this first (sidebin_test adds -include): it
// teaches GoogleTest to show a std::string that is a code page 932 text as
// that text, in UTF-8, beside the escaped bytes, the way GoogleTest itself
// adds "As Text" for a UTF-8 string:
//
//   Which is: "\x83\x81\x83\x82"
//       As Text (code page 932): "メモ"
//
// Every comparison of texts prints through UniversalPrinter<std::string> (a
// char array compared with a std::string too), so this one specialization
// covers EXPECT_EQ, containers and optionals of texts. libgtest holds
// GoogleTest's own copy of the same function; the test programs' objects
// come first on the link line, so the linker keeps this one. The test
// GoogleTestPrinting.ShowsCodePage932TextsAsText fails if it ever does not.

#include <gtest/gtest-printers.h>

#include <optional>
#include <ostream>
#include <string>

#include "printable.h"

namespace testing::internal {

template <>
class UniversalPrinter<std::string> {
public:
    static void Print(const std::string& value, std::ostream* os) {
        PrintStringTo(value, os);
        if (std::optional<std::string> text = Cp932AsUtf8(value)) {
            *os << "\n    As Text (code page 932): \"" << *text << "\"";
        }
    }
};

}  // namespace testing::internal
