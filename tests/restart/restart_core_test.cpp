// The restarter's target, parameters and output lines, over plain texts.
#include "restart/restart_core.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>

namespace {

TEST(StatusLine, IsThirteenBytesOfCodePage932) {
    // 再起動中 in code page 932, three full stops, CR LF.
    const std::string expected = "\x8D\xC4\x8B\x4E\x93\xAE\x92\x86...\r\n";
    EXPECT_EQ(std::string(StatusLine()), expected);
    EXPECT_EQ(StatusLine().size(), 13u);
}

struct TargetCase {
    std::string module;
    std::string target;  // empty: nothing is started
};

TEST(RestartTarget, IsTheSidebinProgramBesideTheSettingsFile) {
    const TargetCase cases[] = {
        {"C:\\Apps\\Sidebin\\tools\\restart.exe", "C:\\Apps\\Sidebin\\Sidebin.exe"},
        {"C:\\tools\\restart.exe", "C:\\Sidebin.exe"},
        {"D:\\a\\b\\restart.exe", "D:\\a\\Sidebin.exe"},
        // A drive root has no parent: the root itself, where the tools there
        // look for Sidebin.ini.
        {"C:\\restart.exe", "C:\\Sidebin.exe"},
        // 表 (0x95 0x5C) inside a folder name does not end it.
        {"C:\\表\\tools\\restart.exe", "C:\\表\\Sidebin.exe"},
        {"C:\\A\\表\\restart.exe", "C:\\A\\Sidebin.exe"},
        // Network paths keep their share.
        {"\\\\srv\\share\\Sidebin\\tools\\restart.exe", "\\\\srv\\share\\Sidebin\\Sidebin.exe"},
        {"\\\\srv\\share\\tools\\restart.exe", "\\\\srv\\share\\Sidebin.exe"},
        {"\\\\srv\\share\\restart.exe", "\\\\srv\\share\\Sidebin.exe"},
        // No folder to start from: nothing is started.
        {"restart.exe", ""},
        {"tools\\restart.exe", ""},
        {"\\\\srv", ""},
        {"", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(std::string(RestartTarget(c.module).View()), c.target) << c.module;
    }
}

TEST(RestartTarget, StartsNothingRatherThanACutPath) {
    // The parent folder plus "Sidebin.exe" (11) is longer than the
    // restarter's own folder plus "r.exe" when the names are short.
    std::string parent248 = "C:\\" + std::string(244, 'x') + "\\";
    std::string target = std::string(RestartTarget(parent248 + "t\\r.exe").View());
    EXPECT_EQ(target, parent248 + "Sidebin.exe");
    EXPECT_EQ(target.size(), 259u);
    // One character more: nothing, rather than a path cut to 259 that could
    // name some other program.
    std::string parent249 = "C:\\" + std::string(245, 'x') + "\\";
    EXPECT_EQ(std::string(RestartTarget(parent249 + "t\\r.exe").View()), "");
}

struct CheckCase {
    const char* target;
    std::uint32_t attributes;
    RestartOutcome outcome;
};

TEST(TargetOutcome, StartsOnlyAFileThatIsThere) {
    // clang-format off
    const CheckCase cases[] = {
        {"C:\\S\\Sidebin.exe", 0x20, RestartOutcome::Started},  // FILE_ATTRIBUTE_ARCHIVE
        {"C:\\S\\Sidebin.exe", 0x80, RestartOutcome::Started},  // FILE_ATTRIBUTE_NORMAL
        {"C:\\S\\Sidebin.exe", 0x01 | 0x02 | 0x04, RestartOutcome::Started},  // read-only, hidden, system
        {"C:\\S\\Sidebin.exe", NoFileAttributes, RestartOutcome::Missing},
        {"C:\\S\\Sidebin.exe", FolderAttribute, RestartOutcome::NotAFile},
        {"C:\\S\\Sidebin.exe", FolderAttribute | 0x20 | 0x400, RestartOutcome::NotAFile},  // a junction
        // No target: nothing to look at, whatever the attributes say.
        {"", 0x20, RestartOutcome::NoTarget},
        {"", NoFileAttributes, RestartOutcome::NoTarget},
    };
    // clang-format on
    for (const auto& c : cases) {
        EXPECT_EQ(TargetOutcome(c.target, c.attributes), c.outcome)
            << c.target << " " << c.attributes;
    }
}

TEST(OwnFolderOutcome, GoesOnOnlyWhenTheModulePathNamesItsFolder) {
    struct Case {
        const char* modulePath;
        PathPresence folder;
        RestartOutcome outcome;
    };
    const Case cases[] = {
        {"C:\\Apps\\Sidebin\\tools\\restart.exe", PathPresence::Present, RestartOutcome::Started},
        {"C:\\Apps\\??\\tools\\restart.exe", PathPresence::Absent,
         RestartOutcome::OwnFolderUnnamed},
        {"C:\\Users\\Jose\\tools\\restart.exe", PathPresence::Absent,
         RestartOutcome::OwnFolderUnnamed},
        // Cannot tell: the next steps decide.
        {"\\\\srv\\share\\tools\\restart.exe", PathPresence::Unknown, RestartOutcome::Started},
        // Too long for its buffer: left to RestartTarget (NoTarget).
        {"", PathPresence::Unknown, RestartOutcome::Started},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(OwnFolderOutcome(c.modulePath, c.folder), c.outcome) << c.modulePath;
    }
}

TEST(StartOutcome, IsAStartAbove32) {
    const std::pair<std::intptr_t, RestartOutcome> cases[] = {
        {33, RestartOutcome::Started}, {0x400000, RestartOutcome::Started},
        {32, RestartOutcome::Refused}, {31, RestartOutcome::Refused},  // SE_ERR_NOASSOC
        {11, RestartOutcome::Refused},                                 // ERROR_BAD_FORMAT
        {2, RestartOutcome::Refused},                                  // ERROR_FILE_NOT_FOUND
        {0, RestartOutcome::Refused},                                  // out of memory
    };
    for (const auto& [result, outcome] : cases) EXPECT_EQ(StartOutcome(result), outcome) << result;
}

TEST(RestartExitCode, IsZeroOnlyForAStartAndOneCodePerReason) {
    const std::pair<RestartOutcome, int> cases[] = {
        {RestartOutcome::Started, 0}, {RestartOutcome::NoTarget, 1},
        {RestartOutcome::Missing, 2}, {RestartOutcome::NotAFile, 3},
        {RestartOutcome::Refused, 4}, {RestartOutcome::OwnFolderUnnamed, 5},
    };
    for (const auto& [outcome, code] : cases) {
        EXPECT_EQ(RestartExitCode(outcome), code) << static_cast<int>(outcome);
    }
}

struct LineCase {
    RestartOutcome outcome;
    std::string target;
    std::intptr_t shellResult;
    std::string line;
};

TEST(OutcomeLine, IsThePathAfterAStartAndTheReasonOtherwise) {
    const std::string path = "C:\\Apps\\Sidebin\\Sidebin.exe";
    const std::string longest = "C:\\" + std::string(256, 'x');
    const LineCase cases[] = {
        // A start keeps the line it always had: the path alone.
        {RestartOutcome::Started, path, 42, path + "\r\n"},
        {RestartOutcome::Started, "C:\\表\\Sidebin.exe", 42, "C:\\表\\Sidebin.exe\r\n"},
        {RestartOutcome::Started, longest, 42, longest + "\r\n"},
        {RestartOutcome::Missing, path, 0, "ファイルがありません: " + path + "\r\n"},
        {RestartOutcome::NotAFile, path, 0, "ファイルではありません: " + path + "\r\n"},
        {RestartOutcome::Refused, path, 11, "起動できませんでした (エラー 11): " + path + "\r\n"},
        {RestartOutcome::Refused, path, 0, "起動できませんでした (エラー 0): " + path + "\r\n"},
        {RestartOutcome::Refused, path, 32, "起動できませんでした (エラー 32): " + path + "\r\n"},
        {RestartOutcome::NoTarget, "", 0, "Sidebin.exe の場所を決められません\r\n"},
        // The restarter's own path in place of the target, and why it names no folder.
        {RestartOutcome::OwnFolderUnnamed, "C:\\Apps\\??\\tools\\restart.exe", 0,
         "自分のフォルダを特定できないため、Sidebin.exe の場所を決められません: "
         "C:\\Apps\\??\\tools\\restart.exe (フォルダのパスに Shift-JIS "
         "にない文字が含まれています)\r\n"},
        {RestartOutcome::OwnFolderUnnamed, "C:\\Users\\Jose\\tools\\restart.exe", 0,
         "自分のフォルダを特定できないため、Sidebin.exe の場所を決められません: "
         "C:\\Users\\Jose\\tools\\restart.exe (Windows が渡したパスにこのプログラムのフォルダが"
         "見つかりません。Shift-JIS にない文字が似た文字に置き換えられている可能性があります)\r\n"},
        // The longest target fits beside the longest reason, CR LF and all.
        {RestartOutcome::Refused, longest, -2147483647 - 1,
         "起動できませんでした (エラー -2147483648): " + longest + "\r\n"},
        {RestartOutcome::Missing, longest, 0, "ファイルがありません: " + longest + "\r\n"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(std::string(OutcomeLine(c.outcome, c.target, c.shellResult).View()), c.line)
            << static_cast<int>(c.outcome) << " " << c.target;
    }
}

TEST(OutcomeLine, IsCodePage932) {
    // ファイルがありません, as the console shows it in code page 932.
    EXPECT_EQ(std::string(OutcomeLine(RestartOutcome::Missing, "C:\\S.exe").View()),
              "\x83\x74\x83\x40\x83\x43\x83\x8B\x82\xAA\x82\xA0\x82\xE8\x82\xDC\x82\xB9\x82\xF1: "
              "C:\\S.exe\r\n");
}

struct ParameterCase {
    const char* line;
    const char* passed;
};

TEST(PassedParameters, AreTheTextAfterTheOwnProgramPath) {
    const ParameterCase cases[] = {
        {"\"C:\\S\\tools\\restart.exe\" -a b", "-a b"},
        {"\"C:\\S\\tools\\restart.exe\"", ""},  // no argument: nothing
        {"\"C:\\S\\tools\\restart.exe\" ", ""},
        {"\"C:\\S\\tools\\restart.exe\" \"x y\"", "\"x y\""},  // quotes kept
        {"\"C:\\S\\tools\\restart.exe\" a \"b c\"", "a \"b c\""},
        {"\"C:\\S\\tools\\restart.exe\"  two", " two"},  // one blank skipped only
        {"\"C:\\S\\tools\\restart.exe\"\ttab", "tab"},
        {"\"C:\\S\\tools\\restart.exe\"x", "x"},  // nothing of the argument dropped
        {"restart.exe -a b", "-a b"},             // no program name passed on
        {"restart.exe", ""},
        {"C:\\tools\\restart.exe\t-x", "-x"},
        {"\"C:\\unclosed -a", ""},
        {"\"C:\\表\\restart.exe\" 表 x", "表 x"},
        {"", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(std::string(PassedParameters(c.line)), c.passed) << c.line;
    }
}

TEST(PassedParameters, AreATailOfTheLineOfAnyLength) {
    std::string line = "\"C:\\Sidebin\\tools\\restart.exe\" " + std::string(40000, 'a');
    std::string_view passed = PassedParameters(line);
    EXPECT_EQ(passed.size(), 40000u);
    EXPECT_EQ(passed.data() + passed.size(), line.c_str() + line.size());
}

}  // namespace
