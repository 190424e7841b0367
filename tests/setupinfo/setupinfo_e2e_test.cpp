// The real setupinfo.exe in a demo install, driven from this process: setup
// mode, a folder chosen in the platform's own folder picker, 完了, and the
// settings file it left.
#include <windows.h>
#include <commctrl.h>
#include <shlobj.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "setupinfo/setupinfo_ids.h"
#include "tests/support/real_folder_browser.h"
#include "tests/support/win_support.h"

using namespace setupinfo_ids;

namespace {

// setupinfo started in setup mode in a fresh install, its picker open.
class SetupinfoPickerTest : public ::testing::Test {
protected:
    void SetUp() override {
        tool_ = layout_.InstallTool("setupinfo.exe");
        process_ = std::make_unique<ToolProcess>(tool_, "\"" + tool_ + "\" 1.00F");
        ASSERT_TRUE(process_->Started());
        main_ = process_->WaitForWindow();
        ASSERT_NE(main_, nullptr);
        EXPECT_EQ(WindowTextOf(main_), "初期設定");
        EXPECT_FALSE(IsWindowEnabled(GetDlgItem(main_, IdDone)));
        PostClick(main_, IdChoose);
        picker_ = WaitForDialog(process_->ProcessId());
        ASSERT_NE(picker_, nullptr);
        EXPECT_FALSE(IsWindowEnabled(main_));  // disabled while the picker is open
    }
    void TearDown() override {
        process_.reset();  // ended, if the test did not end it
    }
    DesktopFolder chosen_{"zzsetupinfo-pick"};
    TempFolder temp_{"setupinfo-e2e"};
    InstallLayout layout_{temp_.Path()};
    std::string tool_;
    std::unique_ptr<ToolProcess> process_;
    HWND main_ = nullptr;
    HWND picker_ = nullptr;
};

TEST_F(SetupinfoPickerTest, FolderChosenInThePickerIsStoredAndDoneEnds) {
    const std::string& chosen = chosen_.Path();
    ASSERT_TRUE(ChooseInFolderBrowser(picker_, chosen_));

    ASSERT_TRUE(WaitUntil([&] { return IsWindowEnabled(GetDlgItem(main_, IdDone)) != FALSE; }));
    EXPECT_EQ(ReadSetting(layout_.settingsPath, "Filer", "RootFolder"),
              chosen + "\\");  // written at once
    EXPECT_EQ(WindowTextOf(GetDlgItem(main_, IdRootFolder)), chosen + "\\");
    EXPECT_TRUE(IsWindowEnabled(main_));

    PostClick(main_, IdDone);
    EXPECT_EQ(process_->WaitForExit(), 0u);
    EXPECT_EQ(ReadSetting(layout_.settingsPath, "Filer", "RootFolder"), chosen + "\\");
}

TEST_F(SetupinfoPickerTest, CancelInThePickerChangesNothing) {
    PostClick(picker_, IDCANCEL);
    ASSERT_TRUE(WaitUntil([&] { return IsWindowEnabled(main_) != FALSE; }));
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(main_, IdDone)));
    EXPECT_EQ(WindowTextOf(GetDlgItem(main_, IdRootFolder)), "");
    EXPECT_FALSE(FileExists(layout_.settingsPath));
}

}  // namespace
