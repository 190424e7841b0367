// The setup and version window in this process, with the folder picker
// answered by the test.
#include "setupinfo/setupinfo.h"

#include <gtest/gtest.h>

#include <shlobj.h>

#include <string>

#include "common/shell/pickers.h"
#include "common/win32/platform_calls.h"
#include "setupinfo/about_texts.h"
#include "setupinfo/setupinfo_ids.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/setupinfo_roles.h"
#include "tests/support/win_support.h"

using namespace setupinfo_ids;

namespace {

std::string ReadRootFolder(const std::string& settingsPath) {
    char value[512] = {};
    GetPrivateProfileStringA("Filer", "RootFolder", "(absent)", value, sizeof value,
                             settingsPath.c_str());
    return value;
}

bool Visible(WORD id) { return (GetWindowLongA(Control(id), GWL_STYLE) & WS_VISIBLE) != 0; }
bool Enabled(WORD id) { return IsWindowEnabled(Control(id)) != FALSE; }

class SetupinfoWindowTest : public ::testing::Test {
protected:
    ScopedPlatformCalls platform_;
    void Start(const std::string& argumentPart) {
        std::string tool = layout_.toolsFolder + "setupinfo.exe";
        FakeProcess(platform_, "\"" + tool + "\"" + argumentPart, tool);
        platform_->fileAttributes = AnyPathExists;
        StartToolWindow(SetupinfoWindow());
        ASSERT_NE(MainWindow(), nullptr);
    }
    void SetUp() override { ScriptDialogs(platform_); }
    void TearDown() override { EndToolWindow(); }
    TempFolder temp_{"setupinfo"};
    InstallLayout layout_{temp_.Path()};
};

constexpr WORD kEveryControl[] = {IdRootFolder,  IdChoose,      IdOk,        IdFolderGroup,
                                  IdDone,        IdProgramIcon, IdCopyright, IdVersion,
                                  IdStandbyHint, IdCallUpHint,  IdWebAddress};

TEST_F(SetupinfoWindowTest, SetupModeShowsEverythingButOk) {
    Start(" 1.00F");
    EXPECT_EQ(WindowTextOf(MainWindow()), "初期設定");
    SIZE size = WindowSize(MainWindow());
    EXPECT_EQ(size.cx, 411);
    EXPECT_EQ(size.cy, 215);
    for (WORD id : kEveryControl) EXPECT_EQ(Visible(id), id != IdOk) << RoleOf(id);
    EXPECT_FALSE(Enabled(IdDone));
    EXPECT_TRUE(Enabled(IdChoose));
    EXPECT_EQ(ControlText(IdVersion), "1.00");
    EXPECT_EQ(ControlText(IdRootFolder), "");
    EXPECT_EQ(ControlText(IdCopyright), CopyrightNotice);
    EXPECT_EQ(ControlText(IdWebAddress), WebAddress);
    EXPECT_EQ(ControlText(IdFolderGroup), "ファイラの初期表示フォルダを選択");
    EXPECT_EQ(ControlText(IdStandbyHint), "Sidebinは待機状態で起動します");
    EXPECT_EQ(ControlText(IdCallUpHint), "マウスカーソルを画面左端まで移動させ呼び出してください");
    // No system menu, so no close box.
    EXPECT_EQ(GetWindowLongA(MainWindow(), GWL_STYLE) & WS_SYSMENU, 0);
    // Nothing is read or written by opening the window.
    EXPECT_FALSE(FileExists(layout_.settingsPath));
}

struct VersionCase {
    const char* argumentPart;  // what follows the quoted program path
    const char* label;
};

TEST_F(SetupinfoWindowTest, VersionModeIsTheUpperPartWithOk) {
    const VersionCase cases[] = {
        {" 1.00", "1.00"},
        {" 1.00f", "1.00f"},  // lower-case f is part of the version
        {" ", ""},            // an empty argument
        {"", ""},             // no argument at all: empty, not the program path
    };
    for (const auto& c : cases) {
        Start(c.argumentPart);
        EXPECT_EQ(WindowTextOf(MainWindow()), "バージョン情報") << c.argumentPart;
        SIZE size = WindowSize(MainWindow());
        EXPECT_EQ(size.cx, 371) << c.argumentPart;
        EXPECT_EQ(size.cy, 97) << c.argumentPart;
        EXPECT_TRUE(Visible(IdOk)) << c.argumentPart;
        EXPECT_TRUE(Enabled(IdOk)) << c.argumentPart;
        EXPECT_EQ(ControlText(IdVersion), c.label) << c.argumentPart;
        Click(IdOk);
        EXPECT_TRUE(ToolClosed()) << c.argumentPart;
        EXPECT_TRUE(QuitPosted()) << c.argumentPart;
        EndToolWindow();
    }
    EXPECT_FALSE(FileExists(layout_.settingsPath));
}

struct PickCase {
    std::string picked;
    std::string stored;
};

TEST_F(SetupinfoWindowTest, ChosenFolderIsWrittenAtOnceAndEnablesDone) {
    MakeFolders(temp_.Path() + "Data");
    const PickCase cases[] = {
        {temp_.Path() + "Data", temp_.Path() + "Data\\"},
        {"C:\\", "C:\\"},  // the drive root is not doubled
    };
    Start(" 1.00F");
    for (const auto& c : cases) {
        Dialogs().AnswerFolder(c.picked);
        Click(IdChoose);
        EXPECT_EQ(ReadRootFolder(layout_.settingsPath), c.stored);
        EXPECT_EQ(ControlText(IdRootFolder), c.stored);
        EXPECT_TRUE(Enabled(IdDone));
        EXPECT_FALSE(ToolClosed());
    }
    ASSERT_EQ(Dialogs().folderCalls.size(), 2u);
    for (const FolderPickerCall& call : Dialogs().folderCalls) {
        // The window is disabled while the picker is open.
        ExpectFolderRequest(call, MainWindow(), "初期表示フォルダを選択", false);
    }
    EXPECT_TRUE(IsWindowEnabled(MainWindow()));
    // The stored text carries its one pair of quotes.
    EXPECT_NE(ReadFileBytes(layout_.settingsPath).find("RootFolder=\"C:\\\""), std::string::npos);

    Click(IdDone);
    EXPECT_TRUE(ToolClosed());
    EXPECT_TRUE(QuitPosted());
    EXPECT_EQ(ReadRootFolder(layout_.settingsPath), "C:\\");  // nothing written at closing
}

TEST_F(SetupinfoWindowTest, CancelledPickerChangesNothing) {
    Start(" 1.00F");
    Click(IdChoose);  // no answer: cancelled
    EXPECT_EQ(Dialogs().folderCalls.size(), 1u);
    EXPECT_FALSE(Enabled(IdDone));
    EXPECT_EQ(ControlText(IdRootFolder), "");
    EXPECT_FALSE(FileExists(layout_.settingsPath));
    EXPECT_TRUE(IsWindowEnabled(MainWindow()));

    // After a choice, a cancel keeps that choice.
    Dialogs().AnswerFolder("C:\\");
    Click(IdChoose);
    Dialogs().AnswerFolder("");
    Click(IdChoose);
    EXPECT_EQ(ReadRootFolder(layout_.settingsPath), "C:\\");
    EXPECT_EQ(ControlText(IdRootFolder), "C:\\");
    EXPECT_TRUE(Enabled(IdDone));
}

TEST_F(SetupinfoWindowTest, ShowsTheProgramIconAndReleasesItOnClosing) {
    Start(" 1.00");
    HICON icon = SetupinfoIcon();
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(reinterpret_cast<HICON>(SendMessageA(Control(IdProgramIcon), STM_GETICON, 0, 0)),
              icon);
    ICONINFO info{};
    ASSERT_TRUE(GetIconInfo(icon, &info));
    BITMAP bitmap{};
    GetObjectA(info.hbmColor ? info.hbmColor : info.hbmMask, sizeof bitmap, &bitmap);
    EXPECT_EQ(bitmap.bmWidth, GetSystemMetrics(SM_CXICON));
    if (info.hbmColor) DeleteObject(info.hbmColor);
    if (info.hbmMask) DeleteObject(info.hbmMask);

    SendMessageA(MainWindow(), WM_CLOSE, 0, 0);  // closed by other means than a button
    EXPECT_TRUE(ToolClosed());
    EXPECT_EQ(SetupinfoIcon(), nullptr);
    ICONINFO gone{};
    EXPECT_FALSE(GetIconInfo(icon, &gone));  // destroyed, not only forgotten
    EXPECT_TRUE(QuitPosted());
    EXPECT_FALSE(FileExists(layout_.settingsPath));
}

}  // namespace
