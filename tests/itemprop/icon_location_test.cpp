// The icon location rules: reading "ItemIcon", the icon file test, the
// placeholders of the chooser's paths and the stored form of a choice.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

#include "itemprop/icon_location.h"

namespace {

struct ParseCase {
    const char* text;
    bool hasIndex;
    const char* path;  // checked only with an index
    std::int32_t index;
};

TEST(ParseIconLocation, SplitsAtTheLastCommaBeforeTheLastCharacter) {
    const ParseCase cases[] = {
        {R"(C:\Tools\app.exe,2)", true, R"(C:\Tools\app.exe)", 2},
        {R"(C:\Tools\app.exe,-101)", true, R"(C:\Tools\app.exe)", -101},
        {R"(C:\Icons\star.ico,5)", true, R"(C:\Icons\star.ico)", 5},
        {R"(C:\Windows\system32\shell32.dll,3)", true, R"(C:\Windows\system32\shell32.dll)", 3},
        // The path may hold commas of its own.
        {R"(C:\My,Folder\app.exe,1)", true, R"(C:\My,Folder\app.exe)", 1},
        {R"(C:\a,b,c\app.exe,-7)", true, R"(C:\a,b,c\app.exe)", -7},
        // No comma, or only a trailing one: no index.
        {R"(C:\Tools\app.exe)", false, "", 0},
        {R"(C:\Tools\app.exe,)", false, "", 0},
        {",", false, "", 0},
        {"", false, "", 0},
        // A comma in the first position counts; the path is then empty.
        {",5", true, "", 5},
        // Index text that is not a number reads as 0.
        {R"(C:\Tools\app.exe,x)", true, R"(C:\Tools\app.exe)", 0},
        {R"(C:\Tools\app.exe,-)", true, R"(C:\Tools\app.exe)", 0},
        // An earlier comma gives the index when the last one trails; the path
        // still ends at the last comma.
        {R"(C:\a,b,)", true, R"(C:\a,b)", 0},
        {R"(C:\a,4,)", true, R"(C:\a,4)", 4},
        // The number reading rule of the item number.
        {"app.exe, 7", true, "app.exe", 7},
        {"app.exe,\t-3", true, "app.exe", -3},
        {"app.exe,&H10", true, "app.exe", 16},
        {"app.exe,&o17", true, "app.exe", 15},
        {"app.exe,2.9", true, "app.exe", 2},
        {"app.exe,-2.9", true, "app.exe", -2},
        {"app.exe,12abc", true, "app.exe", 12},
        // A digit run past the 32-bit range stays in range instead of wrapping.
        {"app.exe,99999999999", true, "app.exe", std::numeric_limits<std::int32_t>::max()},
        {"app.exe,-99999999999", true, "app.exe", std::numeric_limits<std::int32_t>::min()},
        // Double-byte names: a trail byte is never a comma.
        {R"(C:\ツール\表示.dll,1)", true, R"(C:\ツール\表示.dll)", 1},
    };
    for (const ParseCase& c : cases) {
        SCOPED_TRACE(c.text);
        IconLocation location = ParseIconLocation(c.text);
        EXPECT_EQ(location.hasIndex, c.hasIndex);
        if (c.hasIndex) {
            EXPECT_EQ(location.path.View(), c.path);
            EXPECT_EQ(location.index, c.index);
        }
    }
}

TEST(ParseIconLocation, KeepsTheWholeOfTheLongestStoredValue) {
    // The store reads back 511 characters; none of them is lost.
    std::string path = "C:\\" + std::string(506, 'p');
    IconLocation location = ParseIconLocation(path + ",1");
    ASSERT_TRUE(location.hasIndex);
    EXPECT_EQ(location.path.View(), path);
    EXPECT_EQ(location.index, 1);
}

TEST(IsIconFileName, IsTheExactLowerCaseEnding) {
    const struct {
        const char* path;
        bool iconFile;
    } cases[] = {
        {R"(C:\Icons\star.ico)", true},
        {".ico", true},
        {R"(C:\Icons\STAR.ICO)", false},
        {R"(C:\Icons\star.Ico)", false},
        {R"(C:\Icons\star.ico )", false},
        {R"(C:\Icons\star.icon)", false},
        {R"(C:\Tools\app.exe)", false},
        {"ico", false},
        {"", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(IsIconFileName(c.path), c.iconFile);
    }
}

TEST(WindowsPlaceholder, OnlyALeadingExactPlaceholderIsTheWindowsFolder) {
    const struct {
        const char* path;
        std::size_t length;
        bool programFiles;
        bool unexpanded;  // "%ProgramFiles%" that stays as chosen
    } cases[] = {
        {R"(%SystemRoot%\system32\shell32.dll)", 12, false, false},
        {R"(%windir%\system32\shell32.dll)", 8, false, false},
        {R"(%SystemRoot%\%windir%\x.dll)", 12, false, false},
        // Searches are case-sensitive.
        {R"(%SYSTEMROOT%\system32\shell32.dll)", 0, false, false},
        {R"(%WINDIR%\x.dll)", 0, false, false},
        // Inside a path the characters are a folder name, not the placeholder.
        {R"(C:\Data\%windir%\x.dll)", 0, false, false},
        {R"(%ProgramFiles%\Tool\tool.exe)", 0, true, true},
        {R"(C:\%ProgramFiles%\tool.exe)", 0, true, true},
        {R"(%programfiles%\Tool\tool.exe)", 0, false, false},
        // After a leading Windows placeholder no one is told: the front is
        // expanded, the rest kept as it is.
        {R"(%windir%\%ProgramFiles%\tool.exe)", 8, true, false},
        {R"(C:\Tools\app.exe)", 0, false, false},
        {"", 0, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(WindowsPlaceholderLength(c.path), c.length);
        EXPECT_EQ(HasProgramFilesPlaceholder(c.path), c.programFiles);
        EXPECT_EQ(NamesUnexpandedProgramFiles(c.path), c.unexpanded);
    }
}

TEST(WindowsPlaceholder, ReplacementPutsTheFolderInFrontOfTheRest) {
    EXPECT_EQ(
        ReplacePlaceholder(R"(%SystemRoot%\system32\shell32.dll)", 12, R"(C:\windows)").View(),
        R"(C:\windows\system32\shell32.dll)");
    EXPECT_EQ(ReplacePlaceholder(R"(%windir%\explorer.exe)", 8, R"(C:\WINNT)").View(),
              R"(C:\WINNT\explorer.exe)");
    EXPECT_EQ(ReplacePlaceholder("%windir%", 8, R"(C:\windows)").View(), R"(C:\windows)");
    // Cut where a settings value ends, never past it.
    std::string rest(400, 'r');
    ValueText cut = ReplacePlaceholder("%windir%\\" + rest, 8, std::string(200, 'w'));
    EXPECT_EQ(cut.Size(), ValueText::Capacity);
}

TEST(FormatIconLocation, WritesThePathACommaAndThePlainDecimalIndex) {
    const struct {
        const char* path;
        std::int32_t index;
        const char* stored;
    } cases[] = {
        {R"(C:\Windows\system32\shell32.dll)", 3, R"(C:\Windows\system32\shell32.dll,3)"},
        {R"(C:\Tools\app.exe)", 0, R"(C:\Tools\app.exe,0)"},
        {R"(C:\Tools\app.exe)", -101, R"(C:\Tools\app.exe,-101)"},
        {R"(C:\My,Folder\app.exe)", 1, R"(C:\My,Folder\app.exe,1)"},
        {"x.dll", std::numeric_limits<std::int32_t>::min(), "x.dll,-2147483648"},
        {"x.dll", std::numeric_limits<std::int32_t>::max(), "x.dll,2147483647"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        ValueText location;
        ASSERT_TRUE(FormatIconLocation(c.path, c.index, location));
        EXPECT_EQ(location.View(), c.stored);
        // What is stored reads back as the same path and index.
        IconLocation parsed = ParseIconLocation(location);
        EXPECT_TRUE(parsed.hasIndex);
        EXPECT_EQ(parsed.path.View(), c.path);
        EXPECT_EQ(parsed.index, c.index);
    }
}

TEST(FormatIconLocation, RefusesALocationTheStoreWouldCut) {
    ValueText location("unchanged");
    std::string path(509, 'p');
    ASSERT_TRUE(FormatIconLocation(path, 1, location));  // 511 characters
    EXPECT_EQ(location.Size(), ValueText::Capacity);
    location.Assign("unchanged");
    EXPECT_FALSE(FormatIconLocation(path, 10, location));  // 512
    EXPECT_FALSE(FormatIconLocation(std::string(600, 'p'), 0, location));
    EXPECT_EQ(location.View(), "unchanged");
}

}  // namespace
