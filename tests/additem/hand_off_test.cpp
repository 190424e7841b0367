// The real additem.exe and the hand-off an earlier run left in Sidebin.ini.
// The launcher reads the file after any end of the tool and makes an item of
// whatever tmpAddItemNum holds, so ending does not get rid of an old one:
// additem stays open when it cannot remove it, 作成 writes over it, and
// キャンセル or the close box try the removal again.
#include <windows.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "additem/additem_ids.h"
#include "common/launcher_contract.h"
#include "tests/support/win_support.h"

using namespace additem_ids;

namespace {

const std::string kHead =
    "[Window]\r\nSkinPath=\"C:\\Sidebin\\skin\\\"\r\n[Launcher]\r\nCount=3\r\n";
const std::string kTail = "[ItemPath]\r\n1=\"C:\\アプリ\\a.exe\"\r\n";
const std::string kWithOldHandOff = kHead + "tmpAddItemNum=\"C:\\old item.txt\"\r\n" + kTail;
const std::string kWithoutHandOff = kHead + kTail;

class HandOffTest : public ::testing::Test {
protected:
    void SetUp() override {
        exe_ = install_.InstallTool("additem.exe");
        ASSERT_TRUE(FileExists(exe_)) << "additem.exe not built";
    }
    void TearDown() override {
        SetFileAttributesA(install_.settingsPath.c_str(), FILE_ATTRIBUTE_NORMAL);
    }
    std::unique_ptr<ToolProcess> Start() {
        return std::make_unique<ToolProcess>(exe_, ToolCommandLine(exe_, "").c_str());
    }
    std::string Settings() const { return ReadFileBytes(install_.settingsPath); }

    // additem on the old hand-off with the file held at start: the box is
    // answered, and the file released once the wizard is open.
    HWND StartHeldThenFree() {
        WriteFileBytes(install_.settingsPath, kWithOldHandOff);
        FileHold hold(install_.settingsPath);
        EXPECT_TRUE(hold.Held());
        tool_ = Start();
        if (!ReadAndAnswerMessageBox(tool_->ProcessId()).found) {
            ADD_FAILURE() << "no box at start";
            return nullptr;
        }
        return tool_->WaitForWindow();
    }

    TempFolder temp_{"hand-off"};
    std::unique_ptr<ToolProcess> tool_;
    InstallLayout install_{temp_.Path()};
    std::string exe_;
};

// Nothing to remove, so nothing is written and nothing told: a read-only
// file without the key is no trouble at all.
TEST_F(HandOffTest, AFileWithoutAHandOffIsNotWrittenAndNothingIsTold) {
    WriteFileBytes(install_.settingsPath, kWithoutHandOff);
    ASSERT_TRUE(SetFileAttributesA(install_.settingsPath.c_str(), FILE_ATTRIBUTE_READONLY));
    auto tool = Start();
    HWND main = tool->WaitForWindow();
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(WaitForDialog(tool->ProcessId(), nullptr, 300), nullptr) << "a box at start";
    PostMessageA(GetDlgItem(main, IdCancel), BM_CLICK, 0, 0);
    EXPECT_EQ(tool->WaitForExit(), 0u);
    EXPECT_EQ(Settings(), kWithoutHandOff);
}

// How the user leaves without creating: both try the removal again.
struct LeaveCase {
    const char* what;
    void (*leave)(HWND main);
};
const LeaveCase kLeaveCases[] = {
    {"キャンセル", [](HWND main) { PostMessageA(GetDlgItem(main, IdCancel), BM_CLICK, 0, 0); }},
    {"the close box", [](HWND main) { PostMessageA(main, WM_CLOSE, 0, 0); }},
};

// The file held beyond the store's bound at start: told, but the wizard
// opens. Still held when the user leaves: told again, and the old hand-off
// is where it was (the box says the launcher may make an item of it).
TEST_F(HandOffTest, HeldAtStartAndAtTheEndIsToldTwiceAndTheToolStillEnds) {
    for (const LeaveCase& c : kLeaveCases) {
        SCOPED_TRACE(c.what);
        WriteFileBytes(install_.settingsPath, kWithOldHandOff);
        FileHold hold(install_.settingsPath);
        ASSERT_TRUE(hold.Held());
        auto tool = Start();
        MessageBoxSeen atStart = ReadAndAnswerMessageBox(tool->ProcessId());
        ASSERT_TRUE(atStart.found);
        EXPECT_NE(atStart.text.find(install_.settingsPath), std::string::npos) << atStart.text;
        EXPECT_NE(atStart.text.find("前回の作成内容が残っていれば、まだ消去されていません。"),
                  std::string::npos)
            << atStart.text;
        HWND main = tool->WaitForWindow();
        ASSERT_NE(main, nullptr) << "the wizard did not open";
        c.leave(main);
        MessageBoxSeen atEnd = ReadAndAnswerMessageBox(tool->ProcessId());
        ASSERT_TRUE(atEnd.found) << "the failed removal at the end was not told";
        EXPECT_NE(atEnd.text.find("Sidebin がその内容で新しいアイテムを作成することがあります。"),
                  std::string::npos)
            << atEnd.text;
        EXPECT_EQ(tool->WaitForExit(), 0u);
        hold.Release();
        EXPECT_EQ(Settings(), kWithOldHandOff);
    }
}

TEST_F(HandOffTest, HeldAtStartAndFreeAtTheEndLeavesNoHandOff) {
    for (const LeaveCase& c : kLeaveCases) {
        SCOPED_TRACE(c.what);
        HWND main = StartHeldThenFree();
        ASSERT_NE(main, nullptr);
        c.leave(main);
        // A box at the end would keep the tool from ending.
        EXPECT_EQ(tool_->WaitForExit(), 0u);
        EXPECT_EQ(Settings(), kWithoutHandOff);
    }
}

TEST_F(HandOffTest, CreateAfterAFailedRemovalWritesOverTheOldHandOff) {
    HWND main = StartHeldThenFree();
    ASSERT_NE(main, nullptr);
    HWND kinds = GetDlgItem(main, IdKindList);
    SendMessageA(kinds, CB_SETCURSEL, 2, 0);  // マイドキュメント
    SendMessageA(main, WM_COMMAND, MAKEWPARAM(IdKindList, CBN_SELCHANGE),
                 reinterpret_cast<LPARAM>(kinds));
    PostMessageA(GetDlgItem(main, IdCreate), BM_CLICK, 0, 0);
    EXPECT_EQ(tool_->WaitForExit(), 0u);
    EXPECT_EQ(Settings(), kHead + "tmpAddItemNum=\"$$MYDOCUMENTS\"\r\n" + kTail);
}

}  // namespace
