// The profile text format as our own reader and writer handle it, over file
// bytes alone. The read cases are the behaviour of the real profile
// functions, checked against them under Wine; the differential test covers
// random sequences.
#include "common/cp932_utf16.h"
#include "common/native/ini_profile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <source_location>
#include <string>
#include <string_view>

#include "tests/support/caller_trace.h"
#include "tests/support/files.h"
#include "tests/support/printable.h"
#include "tests/support/utf16_file.h"

#ifdef _WIN32
#include <windows.h>

#include "tests/support/win_support.h"
#endif

namespace {

struct ReadCase {
    const char* what;
    std::string file;
    const char* section;
    const char* key;
    const char* fallback;
    std::string want;
    std::size_t size = 512;
    // What Wine's function gives where it is known to differ (see the case):
    // under Wine the real function must give this instead of `want`.
    std::optional<std::string> wine = {};
    // Wine differs, but not always alike: see the case.
    bool wineUnstable = false;
};

#ifdef _WIN32
// The same read through the real profile function, on a file of those bytes.
std::string RealRead(const ReadCase& c) {
    TempFolder folder("format");
    const std::string file = folder.Path() + "case.ini";
    WriteFileBytes(file, c.file);
    std::string out(c.size + 1, '\0');
    unsigned n = GetPrivateProfileStringA(c.section, c.key, c.fallback, out.data(),
                                          static_cast<DWORD>(c.size), file.c_str());
    return out.substr(0, n);
}
#endif

void CheckReads(const std::initializer_list<ReadCase>& cases,
                std::source_location caller = std::source_location::current()) {
    CallerTrace trace(caller);
    for (const ReadCase& c : cases) {
        EXPECT_EQ(Printable(ini::ReadProfile(c.file, c.section, c.key, c.fallback, c.size)),
                  Printable(c.want))
            << c.what << ": " << Printable(c.file);
#ifdef _WIN32
        const std::string real = RealRead(c);
        if (c.wineUnstable) {
            ExpectDiffersUnderWine(real, c.want, c.what);
        } else if (c.wine) {
            ExpectDiffersUnderWine(real, c.want, *c.wine, c.what);
        } else {
            EXPECT_EQ(Printable(real), Printable(c.want))
                << "real function, " << c.what << ": " << Printable(c.file);
        }
#endif
    }
}

TEST(ProfileRead, NamesMatchIgnoringCaseAndBlanks) {
    CheckReads({
        {"plain", "[S]\r\nk=v\r\n", "S", "k", "d", "v"},
        {"case of both names", "[Item]\r\nKey=v\r\n", "iTEM", "kEY", "d", "v"},
        {"blanks around the key and value", "[S]\r\n  k \t=  v v \t\r\n", "S", "k", "d", "v v"},
        {"blanks inside the brackets", "[ S ]\r\nk=v\r\n", "S", "k", "d", "v"},
        {"blanks around the caller's names", "[S]\r\nk=v\r\n", " S\t", "\tk ", "d", "v"},
        {"indented header", "  [S]  \r\nk=v\r\n", "S", "k", "d", "v"},
        {"text after the header", "[S] ; old\r\nk=v\r\n", "S", "k", "d", "v"},
        {"name up to the last bracket", "[a]b]\r\nk=v\r\n", "a]b", "k", "d", "v"},
        {"not the first bracket", "[a]b]\r\nk=v\r\n", "a", "k", "d", "d"},
        {"^Z and vertical blanks trimmed", "[S]\r\nk=\x1a\vv\f\r\n", "S", "k", "d", "v"},
        // The second byte of ア (0x83 0x41) is an "A": it must not fold to ヂ (0x83 0x61).
        {"double-byte second bytes not folded", "[\x83\x41]\r\nk=1\r\n", "\x83\x61", "k", "d", "d"},
        {"double-byte names match", "[表示]\r\n項目=1\r\n", "表示", "項目", "d", "1"},
        {"ideographic space is text", "[S]\r\n　k=v\r\n", "S", "k", "d", "d"},
        {"first = splits", "[S]\r\nk==a=b\r\n", "S", "k", "d", "=a=b"},
    });
}

TEST(ProfileRead, MissingThingsGiveTheDefault) {
    CheckReads({
        {"empty file", "", "S", "k", "d", "d"},
        {"no such section", "[T]\r\nk=v\r\n", "S", "k", "d", "d"},
        {"no such key", "[S]\r\nj=v\r\n", "S", "k", "d", "d"},
        {"key of another section", "[T]\r\nk=v\r\n[S]\r\n", "S", "k", "d", "d"},
        {"key before any header", "k=v\r\n[S]\r\n", "S", "k", "d", "d"},
        {"line without =", "[S]\r\nk\r\n", "S", "k", "d", "d"},
        {"line without = hides a later key", "[S]\r\nk\r\nk=2\r\n", "S", "k", "d", "d"},
        {"a [ without ] is a key", "[S]\r\n[T\r\nk=v\r\n", "S", "k", "d", "v"},
        {"comment is a key named ;k", "[S]\r\n;k=v\r\n", "S", "k", "d", "d"},
        {"and can be read as such", "[S]\r\n;k=v\r\n", "S", ";k", "d", "v"},
        {"empty value is not the default", "[S]\r\nk=\r\n", "S", "k", "d", ""},
        {"default's trailing blanks dropped", "", "S", "k", "  d  ", "  d"},
        {"default of blanks keeps one", "", "S", "k", "   ", " "},
        {"default's tabs stay", "", "S", "k", "d\t", "d\t"},
        {"default loses its quotes too", "", "S", "k", "\"d\"", "d"},
    });
}

TEST(ProfileRead, FirstOfDuplicatesWins) {
    CheckReads({
        {"first key", "[S]\r\nk=1\r\nk=2\r\n", "S", "k", "d", "1"},
        {"only the first section is searched", "[S]\r\na=1\r\n[s]\r\nk=2\r\n", "S", "k", "d", "d"},
        {"first section's key", "[S]\r\nk=1\r\n[S]\r\nk=2\r\n", "s", "k", "d", "1"},
    });
}

TEST(ProfileRead, OneEnclosingPairOfQuotesGoes) {
    CheckReads({
        {"double", "[S]\r\nk=\"v\"\r\n", "S", "k", "d", "v"},
        {"single", "[S]\r\nk='v'\r\n", "S", "k", "d", "v"},
        {"blanks inside kept", "[S]\r\nk=\" v \"\r\n", "S", "k", "d", " v "},
        {"two pairs keep one", "[S]\r\nk=\"\"C:\\x.exe\"\"\r\n", "S", "k", "d", "\"C:\\x.exe\""},
        {"empty pair", "[S]\r\nk=\"\"\r\n", "S", "k", "d", ""},
        {"lone quote", "[S]\r\nk=\"\r\n", "S", "k", "d", "\""},
        {"lone single quote", "[S]\r\nk='\r\n", "S", "k", "d", "'"},
        {"mixed quotes stay", "[S]\r\nk=\"v'\r\n", "S", "k", "d", "\"v'"},
        {"inner quote stays", "[S]\r\nk=\"a\"b\"\r\n", "S", "k", "d", "a\"b"},
        {"open quote only", "[S]\r\nk=\"v\r\n", "S", "k", "d", "\"v"},
    });
}

TEST(ProfileRead, CutToTheBuffer) {
    std::string longValue(600, 'x');
    std::string kana;
    for (int i = 0; i < 300; ++i) kana += "あ";  // 0x82 0xA0 each
    CheckReads({
        {"cut to size - 1", "[S]\r\nk=abc\r\n", "S", "k", "d", "ab", 3},
        {"size 1 is empty", "[S]\r\nk=abc\r\n", "S", "k", "d", "", 1},
        {"size 0 is empty", "[S]\r\nk=abc\r\n", "S", "k", "d", "", 0},
        {"default cut too", "", "S", "k", "defg", "def", 4},
        {"quoted value cut after the quote", "[S]\r\nk=\"abcdef\"\r\n", "S", "k", "d", "abc", 4},
        // Wine loses the "c" here; a buffer that holds the text keeps it all.
        {"quoted value that just fits", "[S]\r\nk=\"abc\"\r\n", "S", "k", "d", "abc", 4, "ab"},
        {"511 of a long value", "[S]\r\nk=\"" + longValue + "\"\r\n", "S", "k", "d",
         longValue.substr(0, 511)},
        // Wine leaves the 511th byte unwritten here.
        {"a cut keeps characters whole", "[S]\r\nk=" + kana + "\r\n", "S", "k", "d",
         kana.substr(0, 510), 512, kana.substr(0, 510) + '\0'},
        {"an even cut keeps all it can", "[S]\r\nk=a" + kana + "\r\n", "S", "k", "d",
         "a" + kana.substr(0, 510)},
    });
}

TEST(ProfileRead, LineBreaksAndOddBytes) {
    using namespace std::string_literals;
    CheckReads({
        {"LF lines", "[S]\na=1\nk=v\n", "S", "k", "d", "v"},
        {"CR lines", "[S]\ra=1\rk=v\r", "S", "k", "d", "v"},
        {"mixed", "[S]\r\na=1\rk=v\n", "S", "k", "d", "v"},
        {"no final line break", "[S]\r\nk=v", "S", "k", "d", "v"},
        {"NUL ends the value", "[S]\r\nk=a\0b\r\nj=2\r\n"s, "S", "k", "d", "a"},
        {"NUL keeps blanks before it", "[S]\r\nk=a  \0b\r\n"s, "S", "k", "d", "a  "},
        {"lines after a NUL still read", "[S]\r\nk=a\0b\r\nj=2\r\n"s, "S", "j", "d", "2"},
        {"NUL ends the key name", "[S]\r\nk\0x=a\r\n"s, "S", "k", "d", "a"},
        // What Windows does: the byte order mark belongs to the first line,
        // which is then no section header.
        // Wine reads such a file as UTF-8 instead.
        {"UTF-8 BOM hides the first header", "\xEF\xBB\xBF[S]\r\nk=v\r\n[T]\r\nj=1\r\n", "S", "k",
         "d", "d", 512, "v"},
        {"but not the later ones", "\xEF\xBB\xBF[S]\r\nk=v\r\n[T]\r\nj=1\r\n", "T", "j", "d", "1"},
        // Wine converts the file to UTF-16 and back, which turns the lone
        // lead byte into another character (・, 0x81 0x45); the bytes as
        // they are is what a reader of the ANSI file gives.
        {"lead byte as the last byte", "[S]\r\nk=v\x81\r\nj=2\r\n", "S", "k", "d", "v\x81", 512,
         "v\x81\x45"},
        {"does not swallow the line break", "[S]\r\nk=v\x81\r\nj=2\r\n", "S", "j", "d", "2"},
        {"lead byte at the end of the file", "[S]\r\nk=v\x81", "S", "k", "d", "v\x81", 512,
         "v\x81\x45"},
        {"0x5C second byte", "[S]\r\nk=表\r\n", "S", "k", "d", "表"},
    });
}

struct WriteCase {
    const char* what;
    std::string file;
    const char* section;
    const char* key;
    std::optional<std::string_view> value;
    std::string want;
};

void CheckWrites(const std::initializer_list<WriteCase>& cases,
                 std::source_location caller = std::source_location::current()) {
    CallerTrace trace(caller);
    for (const WriteCase& c : cases) {
        EXPECT_EQ(Printable(ini::WriteProfile(c.file, c.section, c.key, c.value)),
                  Printable(c.want))
            << c.what << ": " << Printable(c.file);
    }
}

TEST(ProfileWrite, ReplacesTheKeysLineInPlace) {
    CheckWrites({
        {"value", "[S]\r\nk=v\r\n[T]\r\nk=v\r\n", "S", "k", "w", "[S]\r\nk=w\r\n[T]\r\nk=v\r\n"},
        {"keeps the file's spelling and the rest", "; top\r\n[s]\r\n  Key = old ; x\r\nz=1\r\n",
         "S", "KEY", "\"new\"", "; top\r\n[s]\r\n  Key=\"new\"\r\nz=1\r\n"},
        {"LF file stays LF", "[S]\nk=v\nz=1\n", "S", "k", "w", "[S]\nk=w\nz=1\n"},
        {"no final line break", "[S]\r\nk=v", "S", "k", "w", "[S]\r\nk=w"},
        {"line without =", "[S]\r\nk\r\n", "S", "k", "1", "[S]\r\nk=1\r\n"},
        {"first of two keys", "[S]\r\nk=1\r\nk=2\r\n", "S", "k", "3", "[S]\r\nk=3\r\nk=2\r\n"},
        {"empty value", "[S]\r\nk=v\r\n", "S", "k", "", "[S]\r\nk=\r\n"},
        {"same value: same bytes", "[S]\r\nk=v\r\n", "S", "k", "v", "[S]\r\nk=v\r\n"},
    });
}

TEST(ProfileWrite, AddsKeysAndSections) {
    CheckWrites({
        {"new file", "", "S", "k", "v", "[S]\r\nk=v\r\n"},
        {"caller's leading blanks dropped", "", " S\t", " k ", " \tv ", "[S\t]\r\nk =v \r\n"},
        {"and a replaced value's", "[S]\r\nk=v\r\n", "S", "k", "  w", "[S]\r\nk=w\r\n"},
        {"after the section's last line", "[S]\r\nk=v\r\n\r\n[T]\r\nx=1\r\n", "S", "j", "w",
         "[S]\r\nk=v\r\nj=w\r\n\r\n[T]\r\nx=1\r\n"},
        {"after a comment line", "[S]\r\nk=v\r\n; end\r\n", "S", "j", "w",
         "[S]\r\nk=v\r\n; end\r\nj=w\r\n"},
        {"into an empty section", "[S]\r\n[T]\r\n", "S", "j", "w", "[S]\r\nj=w\r\n[T]\r\n"},
        {"into the first of two sections", "[S]\r\nk=v\r\n[S]\r\nj=1\r\n", "S", "j", "2",
         "[S]\r\nk=v\r\nj=2\r\n[S]\r\nj=1\r\n"},
        {"after a last line without break", "[S]\r\nk=v", "S", "j", "w", "[S]\r\nk=v\r\nj=w\r\n"},
        {"section at the end", "[S]\r\nk=v\r\n", "T", "j", "w", "[S]\r\nk=v\r\n[T]\r\nj=w\r\n"},
        {"in the file's line breaks", "[S]\nk=v\n", "T", "j", "w", "[S]\nk=v\n[T]\nj=w\n"},
        {"CR file", "[S]\rk=v\r", "S", "j", "w", "[S]\rk=v\rj=w\r"},
        {"mixed: the break of the line before", "[S]\r\nk=v\n[T]\r\n", "S", "j", "w",
         "[S]\r\nk=v\nj=w\n[T]\r\n"},
        {"section after a last line without break", "[S]\r\nk=v", "T", "j", "w",
         "[S]\r\nk=v\r\n[T]\r\nj=w\r\n"},
        {"a key with = reads back as another key", "[S]\r\n", "S", "a=b", "1", "[S]\r\na=b=1\r\n"},
        {"its trailing blanks stay in that value", "[S]\r\n", "S", "a=b\t", " 1",
         "[S]\r\na=b\t=1\r\n"},
    });
}

TEST(ProfileWrite, NoValueRemovesTheLine) {
    CheckWrites({
        {"the one line", "[S]\r\na=1\r\nk=v\r\nz=2\r\n", "s", "K", std::nullopt,
         "[S]\r\na=1\r\nz=2\r\n"},
        {"section header stays", "[S]\r\nk=v\r\n", "S", "k", std::nullopt, "[S]\r\n"},
        {"last line without break", "[S]\r\nk=v", "S", "k", std::nullopt, "[S]\r\n"},
        {"line without =", "[S]\r\nk\r\n", "S", "k", std::nullopt, "[S]\r\n"},
        {"first of two keys", "[S]\r\nk=1\r\nk=2\r\n", "S", "k", std::nullopt, "[S]\r\nk=2\r\n"},
        {"missing key: unchanged", "[S]\r\nk=v\r\n", "S", "j", std::nullopt, "[S]\r\nk=v\r\n"},
        {"empty file stays empty", "", "S", "k", std::nullopt, ""},
        // As the real functions do: a removal looks through every section of
        // the name, and the caller's blanks count.
        {"found in a later section", "[S]\r\nk=v\r\n[S]\r\nj=1\r\n", "S", "j", std::nullopt,
         "[S]\r\nk=v\r\n[S]\r\n"},
        {"blanks around the key count", "[S]\r\nk=v\r\n", "S", " k ", std::nullopt,
         "[S]\r\nk=v\r\n"},
        {"blanks around the section count", "[S]\r\nk=v\r\n", " S ", "k", std::nullopt,
         "[S]\r\nk=v\r\n"},
    });
}

// ---- Unicode files ----

std::string Utf16Printable(std::u16string_view text) { return Printable(Utf16Bytes(text)); }

// Both builds convert alike (natively glibc's iconv with Windows' table
// filled in, on Windows the platform itself; these run under Wine too).
TEST(ProfileUnicodeConversion, BothBuildsConvertAlike) {
    struct ToCp932 {
        const char* what;
        std::u16string text;
        std::string want;
    } toCp932[] = {
        {"ASCII", u"a=\\~", "a=\\~"},
        {"double-byte", u"日本語", "日本語"},
        {"half-width katakana", u"ｱｲ", "ｱｲ"},
        {"Windows' tildes and bars", u"～∥－", "\x81\x60\x81\x61\x81\x7c"},
        {"NEC and IBM extensions: the IBM form", u"①纊", "\x87\x40\xfa\x5c"},
        {"five single bytes glibc lacks", u"\x0080\xF8F0\xF8F1\xF8F2\xF8F3",
         "\x80\xa0\xfd\xfe\xff"},
        {"outside the code page", u"a한b", "a?b"},
        {"a pair outside: one ? per unit", u"😀", "??"},
        {"lone high surrogate", u"\xD800z", "?z"},
        {"lone low surrogate", u"z\xDC00", "z?"},
        {"high surrogate at the end", u"z\xD800", "z?"},
        {"two highs", u"\xD800\xD800\xDE00", "???"},
    };
    for (const ToCp932& c : toCp932) {
        EXPECT_EQ(Printable(Cp932FromUtf16(c.text)), Printable(c.want)) << c.what;
    }
    struct ToUtf16 {
        const char* what;
        std::string text;
        std::u16string want;
    } toUtf16[] = {
        {"ASCII", "a=\\~", u"a=\\~"},
        {"double-byte", "日本語", u"日本語"},
        {"half-width katakana", "ｱｲ", u"ｱｲ"},
        {"Windows' tildes and bars", "\x81\x60\x81\x61\x81\x7c", u"～∥－"},
        {"NEC and IBM extensions", "\x87\x40\xed\x40\xfa\x40", u"①纊ⅰ"},
        {"five single bytes glibc lacks", "\x80\xa0\xfd\xfe\xff",
         u"\x0080\xF8F0\xF8F1\xF8F2\xF8F3"},
        {"no such double-byte character", "\x85\x40|", u"\x30FB|"},
        {"lone lead byte at the end", "a\x81", u"a\x30FB"},
        {"a lead byte takes any next byte", "\x81\x20z", u"\x30FBz"},
    };
    for (const ToUtf16& c : toUtf16) {
        EXPECT_EQ(Utf16Printable(Utf16FromCp932(c.text)), Utf16Printable(c.want)) << c.what;
    }
}

TEST(ProfileUnicodeFile, ReadsAsCodePage932) {
    std::u16string kana;
    std::string kanaCp932;
    for (int i = 0; i < 300; ++i) {
        kana += u"あ";
        kanaCp932 += "あ";
    }
    CheckReads({
        {"ASCII", Utf16File(u"[S]\r\nk=v\r\n"), "S", "k", "d", "v"},
        {"Japanese names and value", Utf16File(u"[表示]\r\n項目=\"日本語\"\r\n"), "表示", "項目",
         "d", "日本語"},
        {"case and blanks", Utf16File(u"[Item]\r\n  Key = v \r\n"), "iTEM", "kEY", "d", "v"},
        {"missing key", Utf16File(u"[S]\r\nk=v\r\n"), "S", "j", "d", "d"},
        {"LF lines", Utf16File(u"[S]\nk=v\n"), "S", "k", "d", "v"},
        {"no final line break", Utf16File(u"[S]\r\nk=v"), "S", "k", "d", "v"},
        {"half-width katakana", Utf16File(u"[S]\r\nk=ｱｲ\r\n"), "S", "k", "d", "ｱｲ"},
        {"a character outside code page 932", Utf16File(u"[S]\r\nk=a한b\r\n"), "S", "k", "d",
         "a?b"},
        {"a pair outside it", Utf16File(u"[S]\r\nk=😀\r\n"), "S", "k", "d", "??"},
        {"a lone high surrogate", Utf16File(u"[S]\r\nk=a\xD800z\r\n"), "S", "k", "d", "a?z"},
        {"a lone low surrogate", Utf16File(u"[S]\r\nk=\xDC00\r\n"), "S", "k", "d", "?"},
        {"a high surrogate as the last unit", Utf16File(u"[S]\r\nk=\xD800"), "S", "k", "d", "?"},
        {"such lines hide nothing after them", Utf16File(u"[S]\r\nx=한😀\xD800\r\nk=v\r\n"), "S",
         "k", "d", "v"},
        // Wine cuts as in an ANSI file, with a NUL byte as the 511th.
        {"a cut keeps characters whole", Utf16File(u"[S]\r\nk=" + kana + u"\r\n"), "S", "k", "d",
         kanaCp932.substr(0, 510), 512, kanaCp932.substr(0, 510) + '\0'},
        {"the mark alone is an empty file", "\xFF\xFE", "S", "k", "d", "d"},
        // Wine reads the stray byte as a character of its own, with whatever
        // byte follows it in Wine's buffer: "vA" or "v?" and the like.
        {"odd length: the last byte is no character",
         Utf16File(u"[S]\r\nk=v") + "A",
         "S",
         "k",
         "d",
         "v",
         512,
         {},
         true},
        {"odd length after a line break", Utf16File(u"[S]\r\nk=v\r\n") + "A", "S", "k", "d", "v"},
        // A mark in the middle is text; only the first two bytes count.
        {"ANSI file with FF FE later", "[S]\r\nk=\xFF\xFE\r\n", "S", "k", "d", "\xFF\xFE"},
    });
}

// A file a tool meets after the user saved it as Unicode: lines that a write
// must keep exactly hold a character outside code page 932 (한, and 😀, a
// surrogate pair) and a lone surrogate.
const std::u16string kUnicodeFile = u"; 한😀\r\n[S]\r\nk=v\r\nx=\xD800!\r\n\r\n[T]\r\nj=😀\r\n";

std::u16string WithLine(std::u16string_view from, std::u16string_view to) {
    std::u16string text = kUnicodeFile;
    std::size_t at = text.find(from);
    return text.replace(at, from.size(), to);
}

void CheckUnicodeWrites(const std::initializer_list<WriteCase>& cases,
                        std::source_location caller = std::source_location::current()) {
    CallerTrace trace(caller);
    CheckWrites(cases);
#ifdef _WIN32
    // What our writer leaves reads the same through the real functions.
    for (const WriteCase& c : cases) {
        std::string written = ini::WriteProfile(c.file, c.section, c.key, c.value);
        ReadCase read{c.what, written, c.section, c.key, "d", ""};
        EXPECT_EQ(Printable(RealRead(read)),
                  Printable(ini::ReadProfile(written, c.section, c.key, "d", 512)))
            << "real function on our file, " << c.what;
    }
#endif
}

TEST(ProfileUnicodeFile, WritesKeepTheEncodingAndEveryOtherLine) {
    const std::string file = Utf16File(kUnicodeFile);
    CheckUnicodeWrites({
        {"ASCII value", file, "S", "k", "w", Utf16File(WithLine(u"k=v", u"k=w"))},
        {"Japanese value", file, "s", "K", "\"日本語\"",
         Utf16File(WithLine(u"k=v", u"k=\"日本語\""))},
        {"new key", file, "S", "n", "1",
         Utf16File(WithLine(u"x=\xD800!\r\n", u"x=\xD800!\r\nn=1\r\n"))},
        {"new section", file, "U", "z", "1", Utf16File(kUnicodeFile + u"[U]\r\nz=1\r\n")},
        {"key removed", file, "S", "k", std::nullopt, Utf16File(WithLine(u"k=v\r\n", u""))},
        {"the lone surrogate's line removed", file, "S", "x", std::nullopt,
         Utf16File(WithLine(u"x=\xD800!\r\n", u""))},
        {"missing key removed: unchanged", file, "S", "q", std::nullopt, file},
        // The caller replaced the value: what it held goes, as with the real
        // functions.
        {"value outside code page 932 replaced", file, "T", "j", "a",
         Utf16File(WithLine(u"j=😀", u"j=a"))},
        // A tool writing back what it read ("??") leaves the file alone.
        {"the value as read: bytes unchanged", file, "T", "j", "??", file},
        {"a name outside code page 932 stays", Utf16File(u"[S]\r\n😀=1\r\n"), "S", "k", "2",
         Utf16File(u"[S]\r\n😀=1\r\nk=2\r\n")},
        {"no such double-byte character", file, "S", "k", "\x85\x40",
         Utf16File(WithLine(u"k=v", u"k=\x30FB"))},
        {"a lead byte at the end keeps the line break", file, "S", "n", "v\x81",
         Utf16File(WithLine(u"x=\xD800!\r\n", u"x=\xD800!\r\nn=v\x30FB\r\n"))},
        {"the mark alone", "\xFF\xFE", "S", "k", "v", Utf16File(u"[S]\r\nk=v\r\n")},
        {"LF file stays LF", Utf16File(u"[S]\nk=v\n"), "T", "j", "w",
         Utf16File(u"[S]\nk=v\n[T]\nj=w\n")},
        {"a high surrogate as the last unit replaced", Utf16File(u"[S]\r\nk=\xD800"), "S", "k", "w",
         Utf16File(u"[S]\r\nk=w")},
    });
}

TEST(ProfileUnicodeFile, OddLengthKeepsItsLastByteLast) {
    CheckUnicodeWrites({
        {"value replaced", Utf16File(u"[S]\r\nk=v\r\n") + "A", "S", "k", "w",
         Utf16File(u"[S]\r\nk=w\r\n") + "A"},
        {"key added", Utf16File(u"[S]\r\nk=v\r\n") + "A", "S", "j", "1",
         Utf16File(u"[S]\r\nk=v\r\nj=1\r\n") + "A"},
        {"after a last line without break", Utf16File(u"[S]\r\nk=v") + "A", "S", "j", "1",
         Utf16File(u"[S]\r\nk=v\r\nj=1\r\n") + "A"},
        {"section added", Utf16File(u"[S]\r\nk=v\r\n") + "A", "T", "j", "1",
         Utf16File(u"[S]\r\nk=v\r\n[T]\r\nj=1\r\n") + "A"},
        {"key removed", Utf16File(u"[S]\r\nk=v\r\nj=1\r\n") + "A", "S", "k", std::nullopt,
         Utf16File(u"[S]\r\nj=1\r\n") + "A"},
        {"the mark and one byte",
         "\xFF\xFE"
         "A",
         "S", "k", "v", Utf16File(u"[S]\r\nk=v\r\n") + "A"},
        {"a high surrogate before the last byte", Utf16File(u"[S]\r\nk=\xD800") + "A", "S", "j",
         "1", Utf16File(u"[S]\r\nk=\xD800\r\nj=1\r\n") + "A"},
    });
}

// Big-endian UTF-16 after its mark FE FF reads and writes as the
// little-endian form does, in its own byte order (as Wine's functions do;
// which forms Windows reads as Unicode, docs/windows.md).
TEST(ProfileUnicodeFile, BigEndianReadsAndWritesInItsOwnOrder) {
    CheckReads({
        {"ASCII", Utf16BeFile(u"[S]\r\nk=v\r\n"), "S", "k", "d", "v"},
        {"Japanese names and value", Utf16BeFile(u"[表示]\r\n項目=\"日本語\"\r\n"), "表示", "項目",
         "d", "日本語"},
        {"a character outside code page 932", Utf16BeFile(u"[S]\r\nk=a한b\r\n"), "S", "k", "d",
         "a?b"},
        {"a pair outside it", Utf16BeFile(u"[S]\r\nk=😀\r\n"), "S", "k", "d", "??"},
        {"the mark alone is an empty file", "\xFE\xFF", "S", "k", "d", "d"},
    });
    const std::string file = Utf16BeFile(kUnicodeFile);
    auto with = [](std::u16string_view from, std::u16string_view to) {
        return Utf16BeFile(WithLine(from, to));
    };
    CheckUnicodeWrites({
        {"ASCII value", file, "S", "k", "w", with(u"k=v", u"k=w")},
        {"Japanese value", file, "s", "K", "\"日本語\"", with(u"k=v", u"k=\"日本語\"")},
        {"new key", file, "S", "n", "1", with(u"x=\xD800!\r\n", u"x=\xD800!\r\nn=1\r\n")},
        {"new section", file, "U", "z", "1", Utf16BeFile(kUnicodeFile + u"[U]\r\nz=1\r\n")},
        {"key removed", file, "S", "k", std::nullopt, with(u"k=v\r\n", u"")},
        {"the value as read: bytes unchanged", file, "T", "j", "??", file},
        {"the mark alone", "\xFE\xFF", "S", "k", "v", Utf16BeFile(u"[S]\r\nk=v\r\n")},
        {"odd length keeps its last byte last", Utf16BeFile(u"[S]\r\nk=v\r\n") + "A", "S", "k", "w",
         Utf16BeFile(u"[S]\r\nk=w\r\n") + "A"},
    });
    EXPECT_EQ(Printable(ini::ProfileText(file)),
              Printable("; ???\r\n[S]\r\nk=v\r\nx=?!\r\n\r\n[T]\r\nj=??\r\n"));
}

TEST(ProfileUnicodeFile, ProfileTextIsWhatTheReaderParses) {
    EXPECT_EQ(Printable(ini::ProfileText(Utf16File(kUnicodeFile))),
              Printable("; ???\r\n[S]\r\nk=v\r\nx=?!\r\n\r\n[T]\r\nj=??\r\n"));
    EXPECT_EQ(ini::ProfileText("[S]\r\nk=v\r\n"), "[S]\r\nk=v\r\n");
    EXPECT_EQ(ini::ProfileText(Utf16File(u"[S]") + "A"), "[S]");
}

#ifdef _WIN32
// What the platform does with a Unicode file, which our writer follows: the
// file stays Unicode and keeps what code page 932 cannot hold. (Wine rewrites
// the whole file doing so; Windows edits the line.)
TEST(ProfileUnicodeFile, RealFunctionsKeepItUnicode) {
    TempFolder folder("unicode");
    const std::string name = folder.Path() + "Sidebin.ini";
    ASSERT_TRUE(WriteFileBytes(name, Utf16File(kUnicodeFile)));
    ASSERT_TRUE(WritePrivateProfileStringA("S", "k", "\"日本語\"", name.c_str()));
    ASSERT_TRUE(WritePrivateProfileStringA("U", "z", "1", name.c_str()));
    WritePrivateProfileStringA(nullptr, nullptr, nullptr, name.c_str());
    const std::string bytes = ReadFileBytes(name);
    EXPECT_TRUE(bytes.starts_with("\xFF\xFE")) << Printable(bytes);
    for (std::u16string_view line :
         {u"; 한😀\r\n", u"k=\"日本語\"\r\n", u"x=\xD800!\r\n", u"j=😀\r\n", u"[U]\r\nz=1\r\n"}) {
        EXPECT_NE(bytes.find(Utf16Bytes(line)), std::string::npos)
            << Utf16Printable(line) << " in " << Printable(bytes);
    }
}
#endif

// ---- whole sections ----

// What a section read leaves in the buffer, the strings' NULs as "\0".
template <class Unit>
std::string Shown(const std::basic_string<Unit>& units) {
    std::u16string wide(units.begin(), units.end());
    if constexpr (sizeof(Unit) == 1) return Printable(std::string(units.begin(), units.end()));
    return Printable(Utf16Bytes(wide));
}

template <class Unit>
struct SectionReadCase {
    const char* what;
    std::string file;
    const char* section;
    std::basic_string<Unit> want;  // the strings, each ended by a NUL, and the final NUL
    std::size_t length;            // what the read returns
    std::size_t size = 4096;
    // Windows documents only that a section that does not fit gives size - 2
    // (and the buffer ends in two NULs); how it cuts the last string is
    // Wine's, and checked only under Wine.
    bool cutAsWine = false;
};

#ifdef _WIN32
template <class Unit>
std::pair<std::basic_string<Unit>, std::size_t> RealSectionRead(const SectionReadCase<Unit>& c) {
    TempFolder folder("section");
    const std::string file = folder.Path() + "case.ini";
    WriteFileBytes(file, c.file);
    std::basic_string<Unit> out(c.size + 8, Unit('#'));
    DWORD n;
    if constexpr (sizeof(Unit) == 1) {
        n = GetPrivateProfileSectionA(c.section, out.data(), static_cast<DWORD>(c.size),
                                      file.c_str());
    } else {
        n = GetPrivateProfileSectionW(Wide(c.section).c_str(),
                                      reinterpret_cast<wchar_t*>(out.data()),
                                      static_cast<DWORD>(c.size), Wide(file).c_str());
    }
    // As many units as the case expects written; the length tells the rest.
    return {out.substr(0, c.want.size()), n};
}
#endif

template <class Unit>
void CheckSectionReads(const std::initializer_list<SectionReadCase<Unit>>& cases,
                       std::source_location caller = std::source_location::current()) {
    CallerTrace trace(caller);
    for (const SectionReadCase<Unit>& c : cases) {
        ini::SectionRead<Unit> own = [&] {
            if constexpr (sizeof(Unit) == 1) return ini::ReadSection(c.file, c.section, c.size);
            else return ini::ReadSectionWide(c.file, c.section, c.size);
        }();
        EXPECT_EQ(Shown(own.units), Shown(c.want)) << c.what;
        EXPECT_EQ(own.length, c.length) << c.what;
#ifdef _WIN32
        auto [units, length] = RealSectionRead(c);
        EXPECT_EQ(length, c.length) << "real function, " << c.what;
        if (!c.cutAsWine || RunningUnderWine()) {
            EXPECT_EQ(Shown(units), Shown(c.want)) << "real function, " << c.what;
        } else {
            EXPECT_TRUE(units.ends_with(std::basic_string<Unit>(2, Unit(0))))
                << "real function, " << c.what << ": " << Shown(units);
        }
#endif
    }
}

TEST(ProfileSectionRead, GivesEachLineTrimmedWithItsQuotes) {
    using namespace std::string_literals;
    CheckSectionReads<char>({
        {"names and values trimmed, quotes kept",
         "[S]\r\n  k  =  v  \r\nq=\"quoted\"\r\nq2=\"\"two\"\"\r\n[T]\r\nx=1\r\n", "S",
         "k=v\0q=\"quoted\"\0q2=\"\"two\"\"\0\0"s, 26},
        {"comments and blank lines left out", "[S]\r\n;c=d\r\n; note\r\n\r\n1=a\r\n", "S",
         "1=a\0\0"s, 4},
        {"a line without = as its name", "[S]\r\n noeq \r\n1=a\r\n", "S",
         "noeq\0"
         "1=a\0\0"s,
         9},
        {"duplicate keys kept, in order", "[S]\r\n1=a\r\nK=b\r\n1=c\r\nk=d\r\n", "S",
         "1=a\0K=b\0"
         "1=c\0k=d\0\0"s,
         16},
        {"an empty name", "[S]\r\n=v\r\n", "S", "=v\0\0"s, 3},
        {"a NUL ends the value", "[S]\r\nk=a\0b\r\nj=2\r\n"s, "S", "k=a\0j=2\0\0"s, 8},
        {"the first section of the name only", "[S]\r\n1=a\r\n[s]\r\n2=b\r\n", "s", "1=a\0\0"s, 4},
        {"blanks in the header", "[ S ]\r\n1=a\r\n", "S", "1=a\0\0"s, 4},
        {"an empty section", "[S]\r\n[T]\r\nx=1\r\n", "S", "\0\0"s, 0},
        {"no such section", "[T]\r\nx=1\r\n", "S", "\0\0"s, 0},
        {"lines before any header belong to none", "1=a\r\n[S]\r\n2=b\r\n", "S", "2=b\0\0"s, 4},
        {"a value longer than a read of one key gives",
         "[S]\r\nk=" + std::string(600, 'x') + "\r\n", "S", "k=" + std::string(600, 'x') + "\0\0"s,
         603},
        {"a Unicode file in code page 932", Utf16File(u"[S]\r\nk=\uD55C\u8868\r\n"), "S",
         "k=?表\0\0"s, 6},
    });
}

TEST(ProfileSectionRead, ASectionThatDoesNotFitGivesSizeMinusTwo) {
    using namespace std::string_literals;
    const std::string file = "[S]\r\n1=a\r\nnoeq\r\nk=v\r\nq=\"quoted\"\r\n";
    CheckSectionReads<char>({
        {"room for nothing", file, "S", "\0\0"s, 0, 2, true},
        {"a name cut", file, "S", "1\0\0"s, 1, 3, true},
        {"the first string just fits", file, "S", "1=a\0\0"s, 3, 5, true},
        {"the second cut", file, "S", "1=a\0no\0\0"s, 6, 8, true},
        {"a name without its value", file, "S", "1=a\0noeq\0k\0\0"s, 10, 12, true},
        {"a value cut", file, "S", "1=a\0noeq\0k=v\0q=\"qu\0\0"s, 18, 20, true},
        // Even a buffer the section just fills gives size - 2: only room to
        // spare tells that the read has all of it.
        {"a section that just fits", "[S]\r\n1=a\r\n", "S", "1=a\0\0"s, 3, 5},
        {"with room to spare", "[S]\r\n1=a\r\n", "S", "1=a\0\0"s, 4, 7},
    });
}

TEST(ProfileSectionRead, TheWideFormGivesAUnicodeFilesOwnUnits) {
    using namespace std::string_literals;
    CheckSectionReads<char16_t>({
        {"characters code page 932 lacks, a pair, a lone surrogate",
         Utf16File(u"; c\r\n[S]\r\n1=\"\"C:\\Jos\u00e9\\\uD55C.exe\"\"\r\n2=\U0001F600\r\n"
                   u"3=\xD800x\r\n  k = v \r\nnoeq\r\n[T]\r\nx=1\r\n"),
         "S",
         u"1=\"\"C:\\Jos\u00e9\\\uD55C.exe\"\"\0"
         u"2=\U0001F600\0"
         u"3=\xD800x\0k=v\0noeq\0\0"s,
         39},
        {"an ANSI file converted", "[S]\r\n1=表ア\r\n2=\xed\x40\r\n3=\x85\x40\r\n", "S",
         u"1=\u8868\u30A2\0"
         u"2=\u7E8A\0"
         u"3=\u30FB\0\0"s,
         13},
        {"cut in units", Utf16File(u"[S]\r\n1=\"\"C:\\Jos\u00e9.exe\"\"\r\n"), "S",
         u"1=\"\"C:\\J\0\0"s, 8, 10, true},
    });
}

struct SectionWriteCase {
    const char* what;
    std::string file;
    const char* section;
    std::string lines;  // strings, each ended by a NUL, and a final NUL
    std::string want;
    bool wineRewrites = false;  // Wine writes the whole file anew: compared natively only
};

void CheckSectionWrites(const std::initializer_list<SectionWriteCase>& cases,
                        std::source_location caller = std::source_location::current()) {
    CallerTrace trace(caller);
    for (const SectionWriteCase& c : cases) {
        EXPECT_EQ(Printable(ini::WriteSection(c.file, c.section, c.lines)), Printable(c.want))
            << c.what;
#ifdef _WIN32
        if (c.wineRewrites && RunningUnderWine()) continue;
        TempFolder folder("section-write");
        const std::string file = folder.Path() + "case.ini";
        WriteFileBytes(file, c.file);
        EXPECT_TRUE(WritePrivateProfileSectionA(c.section, c.lines.c_str(), file.c_str()));
        WritePrivateProfileStringA(nullptr, nullptr, nullptr, file.c_str());
        EXPECT_EQ(Printable(ReadFileBytes(file)), Printable(c.want)) << "real function, " << c.what;
#endif
    }
}

TEST(ProfileSectionWrite, ReplacesEveryLineOfTheSection) {
    using namespace std::string_literals;
    CheckSectionWrites({
        {"keys, comments and lines without = give way",
         "[A]\r\nx=1\r\n[S]\r\n1=a\r\n;c\r\nnoeq\r\n[T]\r\ny=2\r\n", "S",
         "1=b\0"
         "2=c\0\0"s,
         "[A]\r\nx=1\r\n[S]\r\n1=b\r\n2=c\r\n[T]\r\ny=2\r\n"},
        {"lines without = dropped, leading blanks off", "[S]\r\n1=a\r\n", "S",
         "noeq\0  k  =  v  \0;c=d\0\0"s, "[S]\r\nk  =v  \r\n;c=d\r\n"},
        {"a key twice, as given", "[S]\r\n1=a\r\n", "S",
         "1=x\0"
         "1=y\0\0"s,
         "[S]\r\n1=x\r\n1=y\r\n"},
        {"no lines empty the section", "[S]\r\n1=a\r\n[T]\r\ny=2\r\n", "S", "\0\0"s,
         "[S]\r\n[T]\r\ny=2\r\n"},
        {"an empty section filled", "[S]\r\n[T]\r\ny=2\r\n", "S", "1=x\0\0"s,
         "[S]\r\n1=x\r\n[T]\r\ny=2\r\n"},
        {"a missing section at the end", "[T]\r\ny=2\r\n", "S", "1=x\0\0"s,
         "[T]\r\ny=2\r\n[S]\r\n1=x\r\n"},
        {"after a last line without a break", "[T]\r\ny=2", "S", "1=x\0\0"s,
         "[T]\r\ny=2\r\n[S]\r\n1=x\r\n"},
        {"the name matched ignoring case", "[s]\r\n1=a\r\n", "S", "1=x\0\0"s, "[s]\r\n1=x\r\n"},
        // Wine writes the whole file anew: CR LF everywhere, blank lines and
        // leading blanks gone.
        {"the file's line breaks", "[S]\n1=a\n[T]\ny=2\n", "S", "1=x\0\0"s, "[S]\n1=x\n[T]\ny=2\n",
         true},
        {"every other byte as it was", "; top\r\n\r\n[A]\r\n  x = 1 \r\n[S]\r\n1=a\r\n", "S",
         "1=x\0\0"s, "; top\r\n\r\n[A]\r\n  x = 1 \r\n[S]\r\n1=x\r\n", true},
        // Wine empties the later sections of the name too.
        {"a later section of the name stays", "[S]\r\n1=a\r\n[s]\r\n2=b\r\n", "S", "1=x\0\0"s,
         "[S]\r\n1=x\r\n[s]\r\n2=b\r\n", true},
    });
}

TEST(ProfileSectionWrite, TheWideFormKeepsAUnicodeFilesUnits) {
    const std::string file = Utf16File(u"; \uD55C\r\n[S]\r\n1=a\r\n[T]\r\nj=\U0001F600\r\n");
    std::u16string lines = u"1=\"\uD55C\"";
    lines.push_back(0);
    lines += u"2=\xD800";
    lines.push_back(0);
    lines.push_back(0);
    const std::string want =
        Utf16File(u"; \uD55C\r\n[S]\r\n1=\"\uD55C\"\r\n2=\xD800\r\n[T]\r\nj=\U0001F600\r\n");
    EXPECT_EQ(Printable(ini::WriteSectionWide(file, "S", lines)), Printable(want));
    // The narrow form writes what code page 932 holds, in UTF-16.
    EXPECT_EQ(Printable(ini::WriteSection(file, "S", std::string("1=表\0\0", 6))),
              Printable(Utf16File(u"; \uD55C\r\n[S]\r\n1=\u8868\r\n[T]\r\nj=\U0001F600\r\n")));
#ifdef _WIN32
    TempFolder folder("section-wide");
    const std::string name = folder.Path() + "case.ini";
    WriteFileBytes(name, file);
    EXPECT_TRUE(WritePrivateProfileSectionW(L"S", reinterpret_cast<const wchar_t*>(lines.c_str()),
                                            Wide(name).c_str()));
    WritePrivateProfileStringA(nullptr, nullptr, nullptr, name.c_str());
    EXPECT_EQ(Printable(ReadFileBytes(name)), Printable(want)) << "real function";
#endif
}

}  // namespace
