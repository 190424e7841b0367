// Removing a key keeps every other line of the file, whatever its line
// breaks: a lone CR before the removed line and an LF after it must not fuse
// into one CR LF, which would swallow the blank line that follows.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "common/native/ini_profile.h"

namespace {

TEST(ProfileLineBreaks, RemovingAKeyKeepsTheBlankLineAfterIt) {
    struct Case {
        const char* what;
        std::string file;
        std::string left;
    } cases[] = {
        {"lone CR before, LF line after", "[S]\r1=x\n\nQ=1\n", "[S]\n\nQ=1\n"},
        {"lone CR before, CR LF line after", "[S]\r1=x\r\n\nQ=1\n", "[S]\r\n\nQ=1\n"},
        {"lone CR before, nothing blank after", "[S]\r1=x\nQ=1\n", "[S]\rQ=1\n"},
        {"CR LF before", "[S]\r\n1=x\n\nQ=1\n", "[S]\r\n\nQ=1\n"},
        {"LF before", "[S]\n1=x\n\nQ=1\n", "[S]\n\nQ=1\n"},
        {"the last line", "[S]\r1=x", "[S]\r"},
    };
    for (const Case& c : cases) {
        std::string left = ini::WriteProfile(c.file, "S", "1", std::nullopt);
        EXPECT_EQ(left, c.left) << c.what;
        EXPECT_EQ(ini::ReadProfile(left, "S", "Q", "none", 512),
                  ini::ReadProfile(c.file, "S", "Q", "none", 512))
            << c.what;
        EXPECT_EQ(ini::ReadProfile(left, "S", "1", "none", 512), "none") << c.what;
    }
}

}  // namespace
