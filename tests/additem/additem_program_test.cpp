// The real additem.exe, started the way the launcher starts it and driven
// from this process: the real file dialog filled in, "作成" pressed, and the
// settings file checked; a cancel and the close box; and the resources the
// programs carry.
#include <windows.h>
#include <commctrl.h>
#include <shlobj.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "additem/additem_ids.h"
#include "common/launcher_contract.h"
#include "tests/support/real_folder_browser.h"
#include "tests/support/win_support.h"

using namespace additem_ids;

namespace {

const std::string kFixture =
    "[Window]\r\nSkinPath=\"C:\\Sidebin\\skin\\\"\r\n"
    "[Launcher]\r\nCount=3\r\ntmpAddItemNum=\"$$REBOOT\"\r\n"
    "[ItemPath]\r\n1=\"C:\\アプリ\\a.exe\"\r\n";
const std::string kWithoutHandOff =
    "[Window]\r\nSkinPath=\"C:\\Sidebin\\skin\\\"\r\n"
    "[Launcher]\r\nCount=3\r\n"
    "[ItemPath]\r\n1=\"C:\\アプリ\\a.exe\"\r\n";

std::string WithHandOff(const std::string& value) {
    return "[Window]\r\nSkinPath=\"C:\\Sidebin\\skin\\\"\r\n"
           "[Launcher]\r\nCount=3\r\ntmpAddItemNum=\"" +
           value +
           "\"\r\n"
           "[ItemPath]\r\n1=\"C:\\アプリ\\a.exe\"\r\n";
}

// Selects an entry of the kind list as the user does: the selection, then
// the notification the combo box sends its parent.
void ChooseKind(HWND main, int index) {
    HWND kinds = GetDlgItem(main, IdKindList);
    SendMessageA(kinds, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
    SendMessageA(main, WM_COMMAND, MAKEWPARAM(IdKindList, CBN_SELCHANGE),
                 reinterpret_cast<LPARAM>(kinds));
}

class AdditemProgramTest : public ::testing::Test {
protected:
    void SetUp() override {
        exe_ = install_.InstallTool("additem.exe");
        ASSERT_TRUE(FileExists(exe_)) << "additem.exe not built";
        WriteFileBytes(install_.settingsPath, kFixture);
    }
    std::string Settings() const { return ReadFileBytes(install_.settingsPath); }

    TempFolder temp_{"additem-exe"};
    InstallLayout install_{temp_.Path()};
    std::string exe_;
};

TEST_F(AdditemProgramTest, PicksAFileThroughTheRealDialogAndCreates) {
    const std::string target = temp_.Path() + "My Files\\picked file.txt";
    MakeFolders(temp_.Path() + "My Files");
    WriteFileBytes(target, "x");

    ToolProcess tool(exe_, ToolCommandLine(exe_, "").c_str());
    ASSERT_TRUE(tool.Started());
    HWND main = tool.WaitForWindow();
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(Settings(), kWithoutHandOff);  // gone before the user does anything
    EXPECT_EQ(WindowSize(main).cx, 235);

    ChooseKind(main, 1);
    EXPECT_EQ(WindowSize(main).cx, 490);
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(main, IdCreate)));

    // The dialog is modal: the click must not wait for it.
    PostMessageA(GetDlgItem(main, IdPickFile), BM_CLICK, 0, 0);
    HWND dialog = WaitForTopWindow(tool.ProcessId(), "ファイルを選択");
    ASSERT_NE(dialog, nullptr);
    EXPECT_FALSE(IsWindowEnabled(main));
    HWND name = FileDialogNameField(dialog);
    ASSERT_NE(name, nullptr);
    SendMessageA(name, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(target.c_str()));
    PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    ASSERT_TRUE(WaitUntil([&] { return !IsWindow(dialog); }));
    ASSERT_TRUE(WaitUntil([&] { return IsWindowEnabled(GetDlgItem(main, IdCreate)) != FALSE; }));
    EXPECT_TRUE(IsWindowEnabled(main));
    EXPECT_EQ(WindowTextOf(GetDlgItem(main, IdPathEdit)), target);

    PostMessageA(GetDlgItem(main, IdCreate), BM_CLICK, 0, 0);
    EXPECT_EQ(tool.WaitForExit(), 0u);
    EXPECT_EQ(Settings(), WithHandOff(target));
}

TEST_F(AdditemProgramTest, CancelledDialogThenCancelLeavesNoHandOff) {
    ToolProcess tool(exe_, ToolCommandLine(exe_, "").c_str());
    HWND main = tool.WaitForWindow();
    ASSERT_NE(main, nullptr);
    ChooseKind(main, 1);
    PostMessageA(GetDlgItem(main, IdPickFile), BM_CLICK, 0, 0);
    HWND dialog = WaitForTopWindow(tool.ProcessId(), "ファイルを選択");
    ASSERT_NE(dialog, nullptr);
    ASSERT_NE(FileDialogNameField(dialog), nullptr);
    PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    ASSERT_TRUE(WaitUntil([&] { return !IsWindow(dialog); }));
    ASSERT_TRUE(WaitUntil([&] { return IsWindowEnabled(main) != FALSE; }));
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(main, IdCreate)));
    EXPECT_EQ(WindowTextOf(GetDlgItem(main, IdPathEdit)), "");

    PostMessageA(GetDlgItem(main, IdCancel), BM_CLICK, 0, 0);
    EXPECT_EQ(tool.WaitForExit(), 0u);
    EXPECT_EQ(Settings(), kWithoutHandOff);
}

TEST_F(AdditemProgramTest, CloseBoxAfterChoosingLeavesNoHandOff) {
    ToolProcess tool(exe_, ToolCommandLine(exe_, "").c_str());
    HWND main = tool.WaitForWindow();
    ASSERT_NE(main, nullptr);
    ChooseKind(main, 2);
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(main, IdCreate)));
    PostMessageA(main, WM_CLOSE, 0, 0);
    EXPECT_EQ(tool.WaitForExit(), 0u);
    EXPECT_EQ(Settings(), kWithoutHandOff);
}

TEST_F(AdditemProgramTest, SpecialItemThroughTheRealProgram) {
    ToolProcess tool(exe_, ToolCommandLine(exe_, "").c_str());
    HWND main = tool.WaitForWindow();
    ASSERT_NE(main, nullptr);
    ChooseKind(main, 2);
    PostMessageA(GetDlgItem(main, IdCreate), BM_CLICK, 0, 0);
    EXPECT_EQ(tool.WaitForExit(), 0u);
    EXPECT_EQ(Settings(), WithHandOff("$$MYDOCUMENTS"));
}

// additem with "ファイルを選択" chosen and its folder browser open.
class AdditemFolderTest : public AdditemProgramTest {
protected:
    void SetUp() override {
        AdditemProgramTest::SetUp();
        process_ = std::make_unique<ToolProcess>(exe_, ToolCommandLine(exe_, "").c_str());
        main_ = process_->WaitForWindow();
        ASSERT_NE(main_, nullptr);
        ChooseKind(main_, 1);
        PostMessageA(GetDlgItem(main_, IdPickFolder), BM_CLICK, 0, 0);
        browser_ = WaitForDialog(process_->ProcessId());
        ASSERT_NE(browser_, nullptr);
    }
    void TearDown() override { process_.reset(); }
    DesktopFolder chosen_{"zzadditem pick"};
    std::unique_ptr<ToolProcess> process_;
    HWND main_ = nullptr;
    HWND browser_ = nullptr;
};

TEST_F(AdditemFolderTest, FolderChosenInTheRealBrowserIsHandedOff) {
    ASSERT_TRUE(ChooseInFolderBrowser(browser_, chosen_));
    ASSERT_TRUE(WaitUntil([&] { return IsWindowEnabled(GetDlgItem(main_, IdCreate)) != FALSE; }));
    EXPECT_EQ(WindowTextOf(GetDlgItem(main_, IdPathEdit)),
              chosen_.Path());               // no trailing backslash
    EXPECT_EQ(Settings(), kWithoutHandOff);  // nothing written before "作成"

    PostMessageA(GetDlgItem(main_, IdCreate), BM_CLICK, 0, 0);
    EXPECT_EQ(process_->WaitForExit(), 0u);
    EXPECT_EQ(Settings(), WithHandOff(chosen_.Path()));
}

TEST_F(AdditemFolderTest, CancelInTheRealBrowserChangesNothing) {
    PostMessageA(browser_, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    ASSERT_TRUE(WaitUntil([&] { return !IsWindow(browser_); }));
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(main_, IdCreate)));
    EXPECT_EQ(WindowTextOf(GetDlgItem(main_, IdPathEdit)), "");
    PostMessageA(main_, WM_CLOSE, 0, 0);
    EXPECT_EQ(process_->WaitForExit(), 0u);
    EXPECT_EQ(Settings(), kWithoutHandOff);
}

}  // namespace
