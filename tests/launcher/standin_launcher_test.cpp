// The stand-in launcher itself: its record of each start, and its window
// starting the real tools with the launcher's command lines.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "common/launcher_contract.h"
#include "setupinfo/setupinfo_ids.h"
#include "tests/launcher/launcher_ids.h"
#include "tests/support/win_support.h"

using namespace setupinfo_ids;

namespace {

class StandInLauncher : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(CopyFileA(StandInLauncherPath().c_str(), launcher_.c_str(), FALSE));
        for (const char* tool : {"setupinfo.exe", "restart.exe"}) layout_.InstallTool(tool);
        WritePrivateProfileStringA("ItemPath", "1", "\"C:\\windows\\notepad.exe\"",
                                   layout_.settingsPath.c_str());
        WritePrivateProfileStringA("ItemPath", "2", "\"$$SHUTDOWN\"", layout_.settingsPath.c_str());
    }
    TempFolder temp_{"standin"};
    InstallLayout layout_{temp_.Path()};
    std::string launcher_ = layout_.programFolder + "Sidebin.exe";
    std::string record_ = layout_.programFolder + "Sidebin.record.txt";
};

TEST_F(StandInLauncher, WithParametersRecordsThemAndEnds) {
    ToolProcess process(launcher_, "\"" + launcher_ + "\" -a \"b c\"");
    EXPECT_EQ(process.WaitForExit(), 0u);
    std::string record = ReadFileBytes(record_);
    EXPECT_NE(record.find("CommandLine=\"" + launcher_ + "\" -a \"b c\"\r\n"), std::string::npos)
        << record;
    EXPECT_NE(record.find("Parameters=-a \"b c\"\r\n"), std::string::npos) << record;
    EXPECT_NE(record.find("UseShowWindow=0\r\n"), std::string::npos) << record;
}

TEST_F(StandInLauncher, StartsTheToolsWithTheLauncherCommandLines) {
    ToolProcess process(launcher_, "\"" + launcher_ + "\"");
    HWND window = WaitForTopWindow({.processId = process.ProcessId(), .cls = LauncherWindowClass});
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(SendMessageA(GetDlgItem(window, IdItemList), LB_GETCOUNT, 0, 0), 2);

    // setupinfo in setup mode: the version text with "F".
    PostClick(window, IdStartSetup);
    // Tests run side by side: only the setupinfo of this install.
    const std::string setupinfo = layout_.toolsFolder + "setupinfo.exe";
    HWND setup =
        WaitForTopWindow({.image = setupinfo.c_str(), .cls = "NORMAL0", .caption = "初期設定"});
    ASSERT_NE(setup, nullptr);
    DWORD setupProcess = 0;
    GetWindowThreadProcessId(setup, &setupProcess);
    // Ended whatever happens below: a tool left running would outlive the test.
    struct EndTool {
        DWORD id;
        ~EndTool() {
            if (HANDLE tool = OpenProcess(PROCESS_TERMINATE, FALSE, id)) {
                TerminateProcess(tool, 99);
                CloseHandle(tool);
            }
        }
    } endTool{setupProcess};
    EXPECT_EQ(WindowTextOf(GetDlgItem(setup, IdVersion)), "1.00");
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(window, IdStartSetup)));  // waiting for the tool
    PostClick(setup, IdDone);  // 完了 ends it (nothing chosen)
    std::string setupLine(ToolCommandLine(layout_.toolsFolder + "setupinfo.exe",
                                          std::string("1.00") + SetupModeSuffix)
                              .View());
    ASSERT_TRUE(WaitUntil([&] {
        return WindowTextOf(GetDlgItem(window, IdReport)).starts_with(setupLine);
    })) << WindowTextOf(GetDlgItem(window, IdReport));
    std::string report = WindowTextOf(GetDlgItem(window, IdReport));
    EXPECT_NE(report.find("終了コード 0"), std::string::npos) << report;
    EXPECT_NE(report.find("(変更なし)"), std::string::npos) << report;

    // restart starts this install's Sidebin.exe again, hidden, with its text.
    DeleteFileA(record_.c_str());
    PostClick(window, IdStartRestart);
    std::string restartLine(
        ToolCommandLine(layout_.toolsFolder + "restart.exe", "/restarted").View());
    ASSERT_TRUE(WaitUntil([&] {
        return WindowTextOf(GetDlgItem(window, IdReport)).starts_with(restartLine);
    })) << WindowTextOf(GetDlgItem(window, IdReport));
    ASSERT_TRUE(WaitUntil([&] { return FileExists(record_); }));
    std::string record = ReadFileBytes(record_);
    EXPECT_NE(record.find("Parameters=/restarted\r\n"), std::string::npos) << record;
    EXPECT_NE(record.find("ShowWindow=0\r\n"), std::string::npos) << record;

    PostMessageA(window, WM_CLOSE, 0, 0);
    EXPECT_EQ(process.WaitForExit(), 0u);
}

// Asked to close while a tool is open (its close box sends WM_CLOSE), the
// launcher stays and says which tool is open; once the tool has ended it
// shows the tool's result and closes when asked.
TEST_F(StandInLauncher, WhileAToolIsOpenRefusesToCloseAndSaysWhy) {
    ToolProcess process(launcher_, "\"" + launcher_ + "\"");
    HWND window = WaitForTopWindow({.processId = process.ProcessId(), .cls = LauncherWindowClass});
    ASSERT_NE(window, nullptr);
    PostClick(window, IdStartVersion);
    const std::string setupinfo = layout_.toolsFolder + "setupinfo.exe";
    HWND about = WaitForTopWindow(
        {.image = setupinfo.c_str(), .cls = "NORMAL0", .caption = "バージョン情報"});
    ASSERT_NE(about, nullptr);
    DWORD aboutProcess = 0;
    GetWindowThreadProcessId(about, &aboutProcess);
    struct EndTool {
        DWORD id;
        ~EndTool() {
            if (HANDLE tool = OpenProcess(PROCESS_TERMINATE, FALSE, id)) {
                TerminateProcess(tool, 99);
                CloseHandle(tool);
            }
        }
    } endTool{aboutProcess};

    // The window still takes its close box: enabled, only what starts a
    // tool is not.
    EXPECT_TRUE(IsWindowEnabled(window));
    for (WORD id : {IdItemList, IdStartItemProp, IdStartVersion, IdStartRestart}) {
        EXPECT_FALSE(IsWindowEnabled(GetDlgItem(window, id))) << id;
    }
    PostMessageA(window, WM_CLOSE, 0, 0);
    const std::string notice = std::string("setupinfo.exe") + ToolOpenNotice;
    ASSERT_TRUE(WaitUntil([&] {
        return WindowTextOf(GetDlgItem(window, IdReport)).starts_with(notice);
    })) << WindowTextOf(GetDlgItem(window, IdReport));
    std::string versionLine(ToolCommandLine(setupinfo, "1.00").View());
    EXPECT_NE(WindowTextOf(GetDlgItem(window, IdReport)).find("実行中: " + versionLine),
              std::string::npos);
    EXPECT_TRUE(IsWindow(window));
    EXPECT_EQ(process.WaitForExit(500), STILL_ACTIVE);
    EXPECT_TRUE(IsWindow(about));  // the tool is left alone

    PostClick(about, IdOk);
    ASSERT_TRUE(WaitUntil([&] {
        return WindowTextOf(GetDlgItem(window, IdReport)).starts_with(versionLine);
    })) << WindowTextOf(GetDlgItem(window, IdReport));
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(window, IdStartVersion)));
    PostMessageA(window, WM_CLOSE, 0, 0);
    EXPECT_EQ(process.WaitForExit(), 0u);
}

}  // namespace
