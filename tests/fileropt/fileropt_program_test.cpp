// The real fileropt.exe in a demo install, driven from outside as a user
// would: the real file dialog, keys on the list, the buttons, OK.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "fileropt/fileropt_ids.h"
#include "tests/support/fileropt_driver.h"
#include "tests/support/win_support.h"

using namespace fileropt_ids;

namespace {

constexpr DWORD kTimeout = 20000;

void PressKey(HWND window, UINT key) {
    DWORD_PTR result = 0;
    SendMessageTimeoutA(window, WM_KEYDOWN, key, 1, SMTO_ABORTIFHUNG, kTimeout, &result);
    SendMessageTimeoutA(window, WM_KEYUP, key, static_cast<LPARAM>(0xC0000001u), SMTO_ABORTIFHUNG,
                        kTimeout, &result);
}

// A click handled before this returns (for buttons that open no dialog).
void SendClick(HWND main, WORD id) {
    DWORD_PTR result = 0;
    SendMessageTimeoutA(main, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                        reinterpret_cast<LPARAM>(GetDlgItem(main, id)), SMTO_ABORTIFHUNG, kTimeout,
                        &result);
}

TEST(FileroptProgramTest, AddThroughTheDialogMoveDeleteAndOkLeaveTheExpectedFile) {
    TempFolder temp("fileropt-program");
    InstallLayout install(temp.Path());
    std::string exe = install.InstallTool("fileropt.exe");
    ASSERT_TRUE(FileExists(exe));
    std::string viewer = temp.Path() + "viewer.exe";
    WriteFileBytes(viewer, "MZ");
    WriteFileBytes(install.settingsPath,
                   "[Window]\r\nSkinPath=\"C:\\Skins\\\"\r\n"
                   "[Filer]\r\nRootFolder=\"C:\\Data\\\"\r\n"
                   "[OpenWith]\r\n1=\"\"C:\\Tools\\a.exe\"\"\r\n2=\"\"C:\\Tools\\b.exe\"\"\r\n");

    FileroptWindow tool = OpenFileropt(exe);
    HWND main = tool.main;
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(WindowTextOf(main), kFileroptTitle);
    HWND list = tool.list->Handle();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(tool.Count(), 2);

    // 追加: the real open dialog, a program typed into it, OK.
    tool.Add(viewer, [&] { EXPECT_FALSE(IsWindowEnabled(main)); });
    // The dialog enables its owner again as it closes, before the row is
    // appended, so an enabled window proves nothing. The tool answers a sent
    // query only while it takes messages: in the dialog's loop (two rows) or
    // after the handler has returned, so three rows mean the add is complete.
    ASSERT_TRUE(WaitUntil([&] { return tool.Count() == 3; }));
    EXPECT_TRUE(IsWindowEnabled(main));
    EXPECT_EQ(ReadSetting(install.settingsPath, "OpenWith", "3"), "\"" + viewer + "\"");

    // The new last row up one place, then the first row deleted.
    PressKey(list, VK_END);
    SendClick(main, IdMoveUp);
    EXPECT_EQ(ReadSetting(install.settingsPath, "OpenWith", "2"), "\"" + viewer + "\"");
    PressKey(list, VK_HOME);
    SendClick(main, IdRemoveEntry);
    EXPECT_EQ(tool.Count(), 2);

    SendClick(main, IdOk);
    EXPECT_EQ(tool.process->WaitForExit(), 0u);
    EXPECT_EQ(ReadFileBytes(install.settingsPath),
              "[Window]\r\nSkinPath=\"C:\\Skins\\\"\r\n"
              "[Filer]\r\nRootFolder=\"C:\\Data\\\"\r\n"
              "[OpenWith]\r\n1=\"\"" +
                  viewer + "\"\"\r\n2=\"\"C:\\Tools\\b.exe\"\"\r\n");
}

}  // namespace
