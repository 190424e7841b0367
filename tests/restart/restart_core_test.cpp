// The restarter's target, parameters and output lines, over plain texts.
#include "restart/restart_core.h"

#include <gtest/gtest.h>

#include <string>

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

TEST(TargetLine, IsThePathAndCrLfOrCrLfAlone) {
    EXPECT_EQ(std::string(TargetLine("C:\\Sidebin.exe").View()), "C:\\Sidebin.exe\r\n");
    EXPECT_EQ(std::string(TargetLine("").View()), "\r\n");
    std::string longest = "C:\\" + std::string(256, 'x');
    EXPECT_EQ(std::string(TargetLine(longest).View()), longest + "\r\n");
}

struct ParameterCase {
    const char* line;
    const char* passed;
};

TEST(PassedParameters, AreTheTextAfterTheOwnProgramPath) {
    const ParameterCase cases[] = {
        {"\"C:\\S\\tools\\restart.exe\" -a b", "-a b"},
        {"\"C:\\S\\tools\\restart.exe\"", ""},            // no argument: nothing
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
