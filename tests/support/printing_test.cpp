// How a failure shows the tests' texts: code page 932 bytes beside what they
// read as, in UTF-8. The sources are compiled to code page 932, so "メモ"
// below is the bytes a tool holds and u8"メモ" what a reader should see.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "tests/support/printable.h"

namespace {

std::string Utf8(const char8_t* text) { return reinterpret_cast<const char*>(text); }

TEST(GoogleTestPrinting, ShowsCodePage932TextsAsText) {
    const struct {
        std::string bytes;
        std::optional<std::string> shown;  // the As Text line, or none
    } cases[] = {
        {"メモ帳", Utf8(u8"メモ帳")},
        {"C:\\表示\\", Utf8(u8"C:\\表示\\")},  // 0x5C as a second byte stays in the character
        {"plain ASCII", std::nullopt},
        {"\x81", std::nullopt},                // a lead byte without its second byte
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bytes);
        std::string printed = testing::PrintToString(c.bytes);
        std::string::size_type at = printed.find("As Text (code page 932): ");
        if (!c.shown) {
            EXPECT_EQ(at, std::string::npos) << printed;
            continue;
        }
        EXPECT_NE(printed.find("\\x"), std::string::npos) << "the bytes are still there: " << printed;
        EXPECT_NE(at, std::string::npos) << printed;
        EXPECT_NE(printed.find("\"" + *c.shown + "\""), std::string::npos) << printed;
    }
}

// A UTF-8 text keeps GoogleTest's own line and gets no second reading.
TEST(GoogleTestPrinting, LeavesUtf8TextsToGoogleTest) {
    std::string printed = testing::PrintToString(Utf8(u8"メモ"));
    EXPECT_NE(printed.find("As Text"), std::string::npos);
    EXPECT_EQ(printed.find("code page 932"), std::string::npos);
}

// What a failing comparison prints: both sides, also a literal against a
// std::string, and texts inside containers and optionals.
TEST(GoogleTestPrinting, FailuresOfComparisonsShowTheText) {
    std::string shown = "\"" + Utf8(u8"メモ帳") + "\"";
    std::string actual = "メモ";
    EXPECT_NONFATAL_FAILURE(EXPECT_EQ(actual, "メモ帳"), shown);
    std::vector<std::string> rows{"メモ帳"};
    EXPECT_NONFATAL_FAILURE(EXPECT_EQ(rows, std::vector<std::string>{}), shown);
    std::optional<std::string> value = "メモ帳";
    EXPECT_NONFATAL_FAILURE(EXPECT_EQ(value, std::nullopt), shown);
}

TEST(Printable, EscapesAndAddsTheReading) {
    EXPECT_EQ(Printable("a\tb\r\n"), "a\\tb\\r\\n");
    EXPECT_EQ(Printable("表示\r\n"), "\\x95\\x5c\\x8e\\xa6\\r\\n (" + Utf8(u8"表示") + "\\r\\n)");
    EXPECT_EQ(Printable(std::string("\x00\xff", 2)), "\\x00\\xff");
}

TEST(IsUtf8, TellsWellFormedSequences) {
    EXPECT_TRUE(IsUtf8(""));
    EXPECT_TRUE(IsUtf8(Utf8(u8"a表")));
    EXPECT_FALSE(IsUtf8("表"));             // code page 932 bytes
    EXPECT_FALSE(IsUtf8("\xe8\xa1"));       // cut short
    EXPECT_FALSE(IsUtf8("\xf8\x80\x80\x80\x80"));
}

}  // namespace
