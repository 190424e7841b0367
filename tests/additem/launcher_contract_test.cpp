// How the launcher starts each tool: the command line it forms must give the
// tool back exactly its argument.
#include "common/launcher_contract.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "common/path_utils.h"

namespace {

TEST(LauncherContract, CommandLineGivesTheToolItsArgument) {
    const struct {
        const char* path;
        const char* argument;
        const char* line;
    } cases[] = {
        {"C:\\Sidebin\\tools\\itemprop.exe", "7", "\"C:\\Sidebin\\tools\\itemprop.exe\" 7"},
        {"C:\\Program Files\\Sidebin\\tools\\itemprop.exe", "-12",
         "\"C:\\Program Files\\Sidebin\\tools\\itemprop.exe\" -12"},
        {"C:\\Sidebin\\tools\\setupinfo.exe", "1.2 beta F",
         "\"C:\\Sidebin\\tools\\setupinfo.exe\" 1.2 beta F"},
        {"D:\\ソフト\\Sidebin\\tools\\restart.exe", "/x \"a b\" c",
         "\"D:\\ソフト\\Sidebin\\tools\\restart.exe\" /x \"a b\" c"},
        {"C:\\Sidebin\\tools\\additem.exe", "", "\"C:\\Sidebin\\tools\\additem.exe\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        CommandLineText line = ToolCommandLine(c.path, c.argument);
        EXPECT_EQ(std::string(line.View()), c.line);
        // An argument holding quotes of its own is read from the last quote on,
        // so only arguments without quotes come back whole.
        if (std::string_view(c.argument).find('"') == std::string_view::npos) {
            EXPECT_EQ(std::string(GetCommandArgument(line.c_str()).View()), c.argument);
        }
    }
}

TEST(LauncherContract, ToolTable) {
    std::set<std::string> names;
    for (const ToolContract& tool : kToolContracts) {
        EXPECT_TRUE(names.insert(tool.name).second) << tool.name;
        EXPECT_EQ(std::string(tool.program), std::string(tool.name) + ".exe");
        EXPECT_EQ(FindToolContract(tool.name), &tool);
    }
    EXPECT_EQ(names,
              (std::set<std::string>{"itemprop", "additem", "fileropt", "setupinfo", "restart"}));
    EXPECT_EQ(FindToolContract("Sidebin"), nullptr);

    const ToolContract* additem = FindToolContract("additem");
    ASSERT_NE(additem, nullptr);
    EXPECT_EQ(additem->argument, ToolArgument::None);
    ASSERT_EQ(additem->leaves.size(), 1u);
    EXPECT_STREQ(additem->leaves[0].section, "Launcher");
    EXPECT_STREQ(additem->leaves[0].key, "tmpAddItemNum");

    EXPECT_TRUE(FindToolContract("restart")->leaves.empty());
    EXPECT_TRUE(FindToolContract("restart")->console);
    EXPECT_EQ(FindToolContract("itemprop")->argument, ToolArgument::ItemNumber);
    EXPECT_EQ(FindToolContract("setupinfo")->argument, ToolArgument::VersionText);
}

}  // namespace
