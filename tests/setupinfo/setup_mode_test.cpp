// The mode decision and the stored folder, over plain texts.
#include "setupinfo/setup_mode.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct ModeCase {
    const char* line;
    SetupMode mode;
    const char* version;
};

TEST(ChooseSetupMode, FromTheLastByteOfTheArgument) {
    const ModeCase cases[] = {
        {"\"C:\\S\\tools\\setupinfo.exe\" 1.00F", SetupMode::Setup, "1.00"},
        {"\"C:\\S\\tools\\setupinfo.exe\" F", SetupMode::Setup, ""},
        {"\"C:\\S\\tools\\setupinfo.exe\" 1.00f", SetupMode::Version, "1.00f"},
        {"\"C:\\S\\tools\\setupinfo.exe\" 1.00", SetupMode::Version, "1.00"},
        {"\"C:\\S\\tools\\setupinfo.exe\" FF", SetupMode::Setup, "F"},
        {"\"C:\\S\\tools\\setupinfo.exe\" 2.10 beta F", SetupMode::Setup, "2.10 beta "},
        // An empty argument: the quoted program path and one blank.
        {"\"C:\\S\\tools\\setupinfo.exe\" ", SetupMode::Version, ""},
        // No argument at all: the line ends with the closing quote. The label
        // is empty, never the program path that the whole line holds.
        {"\"C:\\S\\tools\\setupinfo.exe\"", SetupMode::Version, ""},
        {"\"C:\\S\\tools\\setupinF.exe\"", SetupMode::Version, ""},
        // A quoted version text ends with a quote: no argument either.
        {"\"C:\\S\\tools\\setupinfo.exe\" \"1.00F\"", SetupMode::Version, ""},
        {"\"C:\\S\\tools\\setupinfo.exe\" 版1.00F", SetupMode::Setup, "版1.00"},
        // ェ is 0x83 0x46: its second byte is no "F", and the about box
        // keeps the whole character.
        {"\"C:\\S\\tools\\setupinfo.exe\" 1.00ェ", SetupMode::Version, "1.00ェ"},
        {"\"C:\\S\\tools\\setupinfo.exe\" 1.00ェF", SetupMode::Setup, "1.00ェ"},
    };
    for (const auto& c : cases) {
        SetupChoice choice = ChooseSetupMode(GetCommandArgument(c.line));
        EXPECT_EQ(choice.mode, c.mode) << c.line;
        EXPECT_EQ(std::string(choice.versionText), c.version) << c.line;
    }
}

struct FolderCase {
    std::string picked;
    std::string stored;
};

TEST(RootFolderFromPicked, AddsOneBackslashUnlessOneEndsThePath) {
    const FolderCase cases[] = {
        {"D:\\Data", "D:\\Data\\"},
        {"C:\\", "C:\\"},  // the drive root is not doubled
        {"C:\\Program Files\\x", "C:\\Program Files\\x\\"},
        {"\\\\server\\share", "\\\\server\\share\\"},
        // 表 is 0x95 0x5C: its second byte is no backslash of the path.
        {"C:\\表", "C:\\表\\"},
        {"C:\\表\\", "C:\\表\\"},
        {"C:\\ソ", "C:\\ソ\\"},  // ソ is 0x83 0x5C
        {"", ""},                // nothing chosen, nothing to store
    };
    for (const auto& c : cases) {
        EXPECT_EQ(std::string(RootFolderFromPicked(c.picked).View()), c.stored) << c.picked;
    }
}

TEST(RootFolderFromPicked, KeepsTheBackslashAfterTheLongestPath) {
    std::string longest = "C:\\" + std::string(256, 'a');  // 259 characters
    RootFolderText folder = RootFolderFromPicked(longest);
    EXPECT_EQ(folder.Size(), 260u);
    EXPECT_EQ(folder.Last(), '\\');
}

}  // namespace
