#include "common/chosen_path.h"

#include <gtest/gtest.h>

#include <string>

#include "common/path_utils.h"

namespace {

struct ProblemCase {
    const char* what;
    std::string path;
    std::size_t capacity;
    PathPresence presence;
    PathProblem problem;
};

TEST(ProblemOfPath, RefusesWhatCannotBeStoredAndNamesTheFirstReason) {
    const std::string longest(259, 'x');
    const ProblemCase cases[] = {
        {"a plain folder", "C:\\acc\\data", 259, PathPresence::Present, PathProblem::None},
        {"Japanese names are code page 932", "C:\\表\\ソフト", 259, PathPresence::Present,
         PathProblem::None},
        {"Korean, as the ANSI call gives it", "C:\\acc\\??", 259, PathPresence::Absent,
         PathProblem::Unrepresentable},
        {"one '?' in a file name", "C:\\acc\\wide\\tool?.exe", 259, PathPresence::Unknown,
         PathProblem::Unrepresentable},
        // The '?' explains the length too: it is the reason named.
        {"long and mangled", "C:\\" + longest + "?", 259, PathPresence::Absent,
         PathProblem::Unrepresentable},
        {"the look-alike letter: e for e-acute", "C:\\acc\\Jose", 259, PathPresence::Absent,
         PathProblem::Missing},
        {"the file system cannot tell", "\\\\srv\\share\\x", 259, PathPresence::Unknown,
         PathProblem::None},
        {"exactly the capacity", longest, 259, PathPresence::Present, PathProblem::None},
        {"one byte over", longest, 258, PathPresence::Present, PathProblem::TooLong},
        {"a 300-character drop", "C:\\" + std::string(297, 'd'), 259, PathPresence::Present,
         PathProblem::TooLong},
        // Each tool keeps its own rule for a picker that gave no path.
        {"no path at all", "", 259, PathPresence::Absent, PathProblem::None},
    };
    for (const ProblemCase& c : cases) {
        EXPECT_EQ(ProblemOfPath(c.path, c.capacity, c.presence), c.problem) << c.what;
    }
}

TEST(ProblemOfOwnPath, JudgesTheFolderTheToolFindsItsFilesFrom) {
    const ProblemCase cases[] = {
        {"an ordinary install", "C:\\Apps\\Sidebin\\tools\\itemprop.exe", 0,
         PathPresence::Present, PathProblem::None},
        {"installed below a Korean folder", "C:\\Apps\\??\\tools\\itemprop.exe", 0,
         PathPresence::Absent, PathProblem::Unrepresentable},
        {"a look-alike letter in a folder name", "C:\\Users\\Jose\\tools\\restart.exe", 0,
         PathPresence::Absent, PathProblem::Missing},
        // The program's own name does not take part in finding Sidebin.ini.
        {"a '?' in the file name only", "C:\\Apps\\Sidebin\\tools\\tool??.exe", 0,
         PathPresence::Present, PathProblem::None},
        {"a path that did not fit its buffer", "", 0, PathPresence::Unknown,
         PathProblem::TooLong},
        {"no folder at all", "itemprop.exe", 0, PathPresence::Unknown, PathProblem::Missing},
    };
    for (const ProblemCase& c : cases) {
        EXPECT_EQ(ProblemOfOwnPath(c.path, c.presence), c.problem) << c.what;
    }
}

TEST(FolderOfPath, EndsAtTheLastOneByteBackslash) {
    EXPECT_EQ(FolderOfPath("C:\\Apps\\tools\\x.exe"), "C:\\Apps\\tools\\");
    EXPECT_EQ(FolderOfPath("C:\\x.exe"), "C:\\");
    EXPECT_EQ(FolderOfPath("\\\\srv\\share\\x.exe"), "\\\\srv\\share\\");
    EXPECT_EQ(FolderOfPath("x.exe"), "");
    // 表 is 0x95 0x5C: its second byte is no backslash.
    EXPECT_EQ(FolderOfPath("C:\\a\\表"), "C:\\a\\");
}

TEST(RefusedPathMessage, NamesThePathWhyAndWhatStays) {
    const std::string text(
        RefusedPathMessage(PathProblem::Unrepresentable, "C:\\acc\\??", "作業フォルダは変更されていません。")
            .View());
    EXPECT_EQ(text,
              "選択した場所は使えません。Sidebin.ini に保存できない文字 (Shift-JIS にない文字) "
              "が含まれています。\n\nC:\\acc\\??\n\n作業フォルダは変更されていません。");
    const std::string missing(RefusedPathMessage(PathProblem::Missing, "C:\\acc\\Jose", "x").View());
    EXPECT_NE(missing.find("このパスの場所が見つかりません。"), std::string::npos) << missing;
    const std::string tooLong(RefusedPathMessage(PathProblem::TooLong, "C:\\" + std::string(297, 'd'), "x").View());
    EXPECT_NE(tooLong.find("パスが長すぎる"), std::string::npos) << tooLong;
    EXPECT_NE(tooLong.find("C:\\" + std::string(297, 'd') + "\n\nx"), std::string::npos)
        << "a 300-character path is shown whole";
}

TEST(RefusedPathMessage, CutsAVeryLongPathOnACharacterAndKeepsTheOutcome) {
    // 表 has a 0x5C second byte; a cut inside it would leave a lone lead byte.
    std::string path = "C:\\";
    while (path.size() < 700) path += "表";
    const std::string text(RefusedPathMessage(PathProblem::TooLong, path, "一覧は変更されていません。").View());
    EXPECT_TRUE(text.ends_with("...\n\n一覧は変更されていません。")) << text;
    std::size_t start = text.find("C:\\");
    std::size_t end = text.find("...");
    ASSERT_NE(start, std::string::npos);
    std::string shown = text.substr(start, end - start);
    EXPECT_EQ((shown.size() - 3) % 2, 0u) << "whole characters only";
    EXPECT_TRUE(path.starts_with(shown));
}

TEST(OwnPathMessage, SaysTheFolderCannotBeNamedNotThatTheFileIsBusy) {
    const std::string text(OwnPathMessage(PathProblem::Unrepresentable,
                                          "C:\\Apps\\??\\tools\\itemprop.exe",
                                          "何も変更せずにプロパティを閉じます。")
                               .View());
    EXPECT_EQ(text,
              "このプログラムのフォルダを特定できないため、Sidebin.ini を開けません。"
              "フォルダのパスに Shift-JIS にない文字が含まれています。\n\n"
              "C:\\Apps\\??\\tools\\itemprop.exe\n\n何も変更せずにプロパティを閉じます。");
    EXPECT_EQ(text.find("使用中"), std::string::npos);
    const std::string tooLong(OwnPathMessage(PathProblem::TooLong, "", "x").View());
    EXPECT_NE(tooLong.find("プログラムのパスが長すぎます。\n\n(取得できません)\n\nx"), std::string::npos)
        << tooLong;
}

}  // namespace
