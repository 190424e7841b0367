#include "common/path_utils.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct ArgumentCase {
    const char* line;
    const char* argument;
    bool wholeLine;  // the result refers to the whole line with length 0
};

TEST(GetCommandArgument, FindsTheTextAfterTheLastQuote) {
    const ArgumentCase cases[] = {
        {"\"C:\\S\\tools\\setupinfo.exe\" F1.00", "F1.00", false},
        {"\"C:\\S\\tools\\itemprop.exe\" 12", "12", false},
        {"\"C:\\S\\tools\\itemprop.exe\" \"7\"", "", true},
        {"\"C:\\S\\tools\\itemprop.exe\"", "", true},
        {"itemprop.exe 7", "itemprop.exe 7", false},
        {"\"C:\\S\\tools\\itemprop.exe\"7", "", false},
        {"\"C:\\S\\tools\\itemprop.exe\"  7", " 7", false},
        {"\"C:\\x.exe\" a \"b\" c", "c", false},
        {"", "", false},
        {"\"", "", true},
        {"\"x", "", false},
    };
    for (const auto& c : cases) {
        CommandArgument argument = GetCommandArgument(c.line);
        if (c.wholeLine) {
            EXPECT_EQ(argument.text, c.line) << c.line;
            EXPECT_EQ(argument.length, 0u) << c.line;
        } else {
            EXPECT_EQ(std::string(argument.View()), c.argument) << c.line;
            EXPECT_EQ(argument.length, std::string(c.argument).size()) << c.line;
        }
    }
}

TEST(GetCommandArgument, HandlesALongLineWhole) {
    std::string line = "\"C:\\Sidebin\\tools\\restart.exe\" " + std::string(40000, 'a');
    CommandArgument argument = GetCommandArgument(line.c_str());
    EXPECT_EQ(argument.length, 40000u);
    EXPECT_EQ(argument.text, line.c_str() + line.size() - 40000);
}

struct SplitCase {
    std::string path, drive, folder, name, extension;
};

TEST(SplitPath, CutsDriveFolderNameAndExtension) {
    const SplitCase cases[] = {
        {"C:\\a\\b.c.txt", "C:", "\\a\\", "b.c", ".txt"},
        {"C:\\a\\.cfg", "C:", "\\a\\", "", ".cfg"},
        {"C:\\a\\readme", "C:", "\\a\\", "readme", ""},
        {"C:\\x.exe", "C:", "\\", "x", ".exe"},
        {"C:\\a.b\\c", "C:", "\\a.b\\", "c", ""},
        {"C:\\", "C:", "\\", "", ""},
        {"C:\\Apps\\Sidebin\\tools\\itemprop.exe", "C:", "\\Apps\\Sidebin\\tools\\", "itemprop",
         ".exe"},
        // 表 is 0x95 0x5C, ソ is 0x83 0x5C: the 0x5C second bytes end nothing.
        {"C:\\表\\ソ.exe", "C:", "\\表\\", "ソ", ".exe"},
        {"C:\\a\\表", "C:", "\\a\\", "表", ""},
        {"C:\\a\\表.txt", "C:", "\\a\\", "表", ".txt"},
        // A lead byte as the very last byte stands alone.
        {"C:\\a\\b\x95", "C:", "\\a\\", "b\x95", ""},
    };
    for (const auto& c : cases) {
        PathParts parts = SplitPath(c.path);
        EXPECT_TRUE(parts.split) << c.path;
        EXPECT_EQ(std::string(parts.drive.View()), c.drive) << c.path;
        EXPECT_EQ(std::string(parts.folder.View()), c.folder) << c.path;
        EXPECT_EQ(std::string(parts.name.View()), c.name) << c.path;
        EXPECT_EQ(std::string(parts.extension.View()), c.extension) << c.path;
    }
}

TEST(SplitPath, GivesNothingWithoutADrive) {
    for (const char* path :
         {"\\\\server\\share\\tool.exe", "tools\\x.exe", "C:x.exe", "C", "", "Error"}) {
        PathParts parts = SplitPath(path);
        EXPECT_FALSE(parts.split) << path;
        EXPECT_TRUE(parts.drive.Empty() && parts.folder.Empty() && parts.name.Empty() &&
                    parts.extension.Empty())
            << path;
    }
}

TEST(ParentFolder, CutsOneLevel) {
    const std::pair<std::string, std::string> cases[] = {
        {"\\Apps\\Sidebin\\tools\\", "\\Apps\\Sidebin\\"},
        {"\\tools\\", "\\"},
        {"\\a\\", "\\"},
        {"\\a\\b\\", "\\a\\"},
        // Chosen behaviour: the root and the empty text have no parent and stay.
        {"\\", "\\"},
        {"", ""},
        // A double-byte name whose second byte is 0x5C is stepped over whole.
        {"\\Apps\\表\\", "\\Apps\\"},
        {"\\ソ\\tools\\", "\\ソ\\"},
    };
    for (const auto& [folder, parent] : cases) {
        EXPECT_EQ(std::string(ParentFolder(folder).View()), parent) << folder;
    }
}

TEST(ProgramFolderOf, IsTheParentOfTheToolsFolder) {
    const std::pair<std::string, std::string> cases[] = {
        {"C:\\Apps\\Sidebin\\tools\\itemprop.exe", "C:\\Apps\\Sidebin\\"},
        {"D:\\a\\b\\x.exe", "D:\\a\\"},
        {"D:\\a\\x.exe", "D:\\"},
        {"C:\\tools\\restart.exe", "C:\\"},
        {"C:\\itemprop.exe", "C:\\"},
        {"\\\\server\\share\\Sidebin\\tools\\itemprop.exe", "\\\\server\\share\\Sidebin\\"},
        {"\\\\server\\share\\tools\\itemprop.exe", "\\\\server\\share\\"},
        {"\\\\server\\share\\itemprop.exe", "\\\\server\\share\\"},
        {"\\\\server\\itemprop.exe", ""},
        {"itemprop.exe", ""},
        {"C:\\表\\ソ\\tools\\x.exe", "C:\\表\\ソ\\"},
    };
    for (const auto& [module, folder] : cases) {
        EXPECT_EQ(std::string(ProgramFolderOf(module).View()), folder) << module;
    }
}

}  // namespace

#include "common/platform_text.h"

namespace {

TEST(EqualsNoCase, FoldsSingleByteLettersOnly) {
    const std::string longText(600, 'a');
    const std::string longUpper(600, 'A');
    // clang-format off
    struct Case { std::string a, b; bool equal; } cases[] = {
        {"Error", "ERROR", true},
        {"$$shutdown", "$$SHUTDOWN", true},
        {"取得失敗", "取得失敗", true},
        {"ア", "ヂ", false},  // 0x83 0x41 and 0x83 0x61: second bytes are not letters
        {"abc", "abcd", false},
        {"", "", true},
        {longText, longUpper, true},  // no buffer limits the comparison
        {longText, longUpper + "b", false},
    };
    // clang-format on
    for (const auto& c : cases) EXPECT_EQ(EqualsNoCase(c.a, c.b), c.equal) << c.a << " / " << c.b;
}

}  // namespace

namespace {

TEST(EndsWithOneByte, TakesDoubleByteCharactersWhole) {
    // clang-format off
    struct Case { std::string text; char c; bool ends; std::size_t lastStart; } cases[] = {
        {"C:\\", '\\', true, 2},
        {"C:\\Data", '\\', false, 6},
        {"C:\\表", '\\', false, 3},   // 0x95 0x5C: its second byte is no backslash
        {"C:\\表\\", '\\', true, 5},
        {"1.00F", 'F', true, 4},
        {"ェ", 'F', false, 0},        // 0x83 0x46
        {"a\x95", '\x95', true, 1},  // a lone lead byte at the end stands alone
        {"", '\\', false, 0},
    };
    // clang-format on
    for (const auto& c : cases) {
        EXPECT_EQ(EndsWithOneByte(c.text, c.c), c.ends) << c.text;
        EXPECT_EQ(LastCharacterStart(c.text), c.lastStart) << c.text;
    }
}

struct BackslashCase {
    const char* folder;
    const char* ended;
};

TEST(EndWithBackslash, EndsEveryFolderInOneBackslash) {
    const BackslashCase cases[] = {
        {"C:\\Data", "C:\\Data\\"},
        {"C:\\", "C:\\"},  // the drive root is not doubled
        {"C:\\Data\\", "C:\\Data\\"},
        // 表 is 0x95 0x5C: its second byte is no backslash.
        {"C:\\表", "C:\\表\\"},
        {"C:\\表\\", "C:\\表\\"},
        {"C:\\ソフト", "C:\\ソフト\\"},
        {"\\\\server\\share", "\\\\server\\share\\"},
    };
    for (const BackslashCase& c : cases) {
        SCOPED_TRACE(c.folder);
        PathText folder(c.folder);
        EndWithBackslash(folder);
        EXPECT_EQ(folder.View(), c.ended);
    }
}

TEST(EndWithBackslash, LeavesAFullTextAsItIs) {
    PathText folder(std::string(259, 'a'));
    EndWithBackslash(folder);
    EXPECT_EQ(folder.Size(), 259u);
}

}  // namespace
