// How a failure shows the tests' texts: code page 932 bytes beside what they
// read as, in UTF-8 (test_main.cpp passes every failure through
// ReadableFailure). The sources are compiled to code page 932, so "メモ"
// below is the bytes a tool holds and u8"メモ" what a reader should see.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <optional>
#include <source_location>
#include <string>
#include <string_view>
#include <vector>

#include "common/bounded_text.h"
#include "tests/support/caller_trace.h"
#include "tests/support/printable.h"

namespace {

std::string Utf8(const char8_t* text) { return reinterpret_cast<const char*>(text); }

// The message of the one failure `statement` makes, as GoogleTest made it.
#define FAILURE_MESSAGE_OF(statement)                                                       \
    [&] {                                                                                   \
        testing::TestPartResultArray failures;                                              \
        {                                                                                   \
            testing::ScopedFakeTestPartResultReporter reporter(                             \
                testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD,   \
                &failures);                                                                 \
            statement;                                                                      \
        }                                                                                   \
        EXPECT_EQ(failures.size(), 1);                                                      \
        return failures.size() ? std::string(failures.GetTestPartResult(0).message()) : ""; \
    }()

// What a failing comparison prints once made readable: both sides, also a
// literal against a std::string, and texts inside containers and optionals.
// GoogleTest's own message goes in, so a GoogleTest that prints texts in
// another way fails here.
TEST(ReadableFailure, ShowsBothSidesOfAFailedComparisonAsText) {
    const std::string asText = "As Text (code page 932): \"";
    std::string actual = "メモ";
    std::vector<std::string> rows{"メモ帳"};
    std::optional<std::string> value = "メモ帳";
    const struct {
        const char* name;
        std::string message;
        std::vector<std::string> shown;  // what the readable message must hold
    } cases[] = {
        {"a std::string against a literal",
         FAILURE_MESSAGE_OF(EXPECT_EQ(actual, "メモ帳")),
         // The value read as text, and the literal as the source echoes it.
         {asText + Utf8(u8"メモ") + "\"", "\"" + Utf8(u8"メモ帳") + "\""}},
        {"a vector of texts",
         FAILURE_MESSAGE_OF(EXPECT_EQ(rows, std::vector<std::string>{})),
         {asText + Utf8(u8"メモ帳") + "\""}},
        {"an optional text",
         FAILURE_MESSAGE_OF(EXPECT_EQ(value, std::nullopt)),
         {asText + Utf8(u8"メモ帳") + "\""}},
        {"a streamed text and a trace",
         [&] {
             SCOPED_TRACE("表示名");
             return FAILURE_MESSAGE_OF(ADD_FAILURE() << "フォルダ");
         }(),
         {Utf8(u8"表示名"), Utf8(u8"フォルダ")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string readable = ReadableFailure(c.message);
        EXPECT_TRUE(IsUtf8(readable)) << Printable(readable);
        for (const std::string& part : c.shown) {
            EXPECT_NE(readable.find(part), std::string::npos) << part << " in:\n" << readable;
        }
    }
}

// The message of EXPECT_EQ(a, b) failing, a and b of the types given: a char
// array stays an array here, as a buffer does in a test.
template <typename A, typename B>
std::string FailedEquality(const A& a, const B& b) {
    return FAILURE_MESSAGE_OF(EXPECT_EQ(a, b));
}

// Every text type the tests compare, on either side, prints as its text (and
// what it reads as), never as an address: a C string or a char buffer
// against a std::string_view is compared by its text. The literal echoes
// itself from the source; its value is printed all the same.
TEST(ReadableFailure, ShowsEveryKindOfTextAsText) {
    const char* pointer = "メモ";
    char buffer[16] = "メモ";  // a fixed buffer: the bytes after the text are zeros
    const std::string text = "メモ帳";
    const std::string_view view = "メモ帳";
    const PathText bounded("メモ帳");
    const std::string memo = "As Text (code page 932): \"" + Utf8(u8"メモ") + "\"";
    const std::string notepad = "As Text (code page 932): \"" + Utf8(u8"メモ帳") + "\"";
    const struct {
        const char* name;
        std::string message;
    } cases[] = {
        {"const char* against std::string_view", FailedEquality(pointer, view)},
        {"std::string_view against const char*", FailedEquality(view, pointer)},
        {"a char array against std::string_view", FailedEquality(buffer, view)},
        {"std::string_view against a char array", FailedEquality(view, buffer)},
        {"const char* against std::string", FailedEquality(pointer, text)},
        {"a char array against std::string", FailedEquality(buffer, text)},
        {"bounded text against std::string_view",
         FailedEquality(bounded, std::string_view("メモ"))},
        {"std::string_view against bounded text",
         FailedEquality(std::string_view("メモ"), bounded)},
        {"a View() against a struct's const char* member",
         [&] {
             const struct { const char* name; } c{"メモ"};
             return FAILURE_MESSAGE_OF(EXPECT_EQ(bounded.View(), c.name));
         }()},
        {"a View() against a literal",
         FAILURE_MESSAGE_OF(EXPECT_EQ(PathText("メモ").View(), "メモ帳"))},
        {"EXPECT_NE of a std::string_view and a const char*",
         FAILURE_MESSAGE_OF(EXPECT_NE(std::string_view("メモ"), pointer))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string readable = ReadableFailure(c.message);
        EXPECT_EQ(readable.find("Which is: 0x"), std::string::npos) << readable;
        EXPECT_NE(readable.find(memo), std::string::npos) << readable;
        if (std::string_view(c.name).starts_with("EXPECT_NE")) continue;  // both sides メモ
        bool literal = std::string_view(c.name).ends_with("a literal");
        EXPECT_NE(readable.find(literal ? "\"" + Utf8(u8"メモ帳") + "\"" : notepad),
                  std::string::npos)
            << readable;
    }
}

TEST(ReadableFailure, ShowsWideTextsAgainstAWideViewAsText) {
    const wchar_t* pointer = L"\x30e1";
    std::string message = FailedEquality(pointer, std::wstring_view(L"\x30e2"));
    EXPECT_EQ(message.find("Which is: 0x"), std::string::npos) << message;
    EXPECT_NE(message.find("L\"\\x30E1\""), std::string::npos) << message;
}

// Two char pointers are compared as addresses, so they are shown as
// addresses: equal texts at two places are unequal for EXPECT_EQ.
TEST(ReadableFailure, ShowsTwoCharPointersAsTheAddressesCompared) {
    const char first[] = "a";
    const char second[] = "a";
    const char* one = first;
    const char* other = second;
    std::string message = FailedEquality(one, other);
    EXPECT_NE(message.find("Which is: 0x"), std::string::npos) << message;
}

TEST(ReadableFailure, ReadsEscapedTextsAndLeavesTheRestAlone) {
    const struct {
        const char* name;
        std::string message;
        std::string readable;
    } cases[] = {
        {"ASCII", "Expected equality of these values:\n  a\n    Which is: \"x\\ty\"",
         "Expected equality of these values:\n  a\n    Which is: \"x\\ty\""},
        {"UTF-8 text, as GoogleTest shows it itself", Utf8(u8"  As Text: \"メモ\""),
         Utf8(u8"  As Text: \"メモ\"")},
        {"escaped code page 932", "    Which is: \"\\x83\\x81\\x83\\x82\"",
         "    Which is: \"\\x83\\x81\\x83\\x82\"\n      As Text (code page 932): \"" +
             Utf8(u8"メモ") + "\""},
        // 0x5C as a second byte stays in its character.
        {"a second byte 0x5C", "\"C:\\\\\\x95\\\\\\x8E\\xA6\\\\\"",
         "\"C:\\\\\\x95\\\\\\x8E\\xA6\\\\\"\n  As Text (code page 932): \"" + Utf8(u8"C:\\表示\\") +
             "\""},
        // GoogleTest ends a literal after a hex escape that a hex digit
        // follows: "\x81" "A" is one text, the bytes 0x81 0x41.
        {"a literal split after a hex escape", "\"\\x81\" \"A\"",
         "\"\\x81\" \"A\"\n  As Text (code page 932): \"" + Utf8(u8"、") + "\""},
        {"two texts on one line", "{ \"\\x83\\x81\", \"\\x83\\x82\" }",
         "{ \"\\x83\\x81\", \"\\x83\\x82\" }\n  As Text (code page 932): \"" + Utf8(u8"メ") +
             "\"\n  As Text (code page 932): \"" + Utf8(u8"モ") + "\""},
        {"a raw code page 932 line", "  \"メモ帳\"\nnext", "  \"" + Utf8(u8"メモ帳") + "\"\nnext"},
        {"a lead byte without its second byte", "\"\\x81\"", "\"\\x81\""},
        {"bytes that are no text at all", std::string("a\xff\xfe\n"), std::string("a\xff\xfe\n")},
        {"an unclosed quote", "Which is: \"\\x83\\x81", "Which is: \"\\x83\\x81"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ReadableFailure(c.message), c.readable);
    }
}

void ExpectEven(int n, std::source_location caller = std::source_location::current()) {
    CallerTrace trace(caller);
    EXPECT_EQ(n % 2, 0);
}

// A helper's failure names the line that called it.
TEST(CallerTrace, NamesTheCallersLine) {
    const int line = __LINE__ + 1;
    std::string message = FAILURE_MESSAGE_OF(ExpectEven(3));
    EXPECT_NE(message.find(":" + std::to_string(line) + ": called from here"), std::string::npos)
        << message;
}

TEST(Printable, EscapesAndAddsTheReading) {
    EXPECT_EQ(Printable("a\tb\r\n"), "a\\tb\\r\\n");
    EXPECT_EQ(Printable("表示\r\n"), "\\x95\\x5c\\x8e\\xa6\\r\\n (" + Utf8(u8"表示") + "\\r\\n)");
    EXPECT_EQ(Printable(std::string("\x00\xff", 2)), "\\x00\\xff");
    // Every text type the tests hold: a char buffer up to its first zero byte.
    const std::string shown = "\\x95\\x5c\\x8e\\xa6 (" + Utf8(u8"表示") + ")";
    char buffer[16] = "表示";
    EXPECT_EQ(Printable(buffer), shown);
    EXPECT_EQ(Printable(PathText("表示")), shown);
    EXPECT_EQ(Printable(std::string_view("表示")), shown);
}

TEST(IsUtf8, TellsWellFormedSequences) {
    EXPECT_TRUE(IsUtf8(""));
    EXPECT_TRUE(IsUtf8(Utf8(u8"a表")));
    EXPECT_FALSE(IsUtf8("表"));        // code page 932 bytes
    EXPECT_FALSE(IsUtf8("\xe8\xa1"));  // cut short
    EXPECT_FALSE(IsUtf8("\xf8\x80\x80\x80\x80"));
}

}  // namespace
