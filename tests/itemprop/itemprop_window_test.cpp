// The property window in this process: real controls, real icon files, a
// real Sidebin.ini in a temporary install, the modal dialogs answered through
// the platform seam.
#include "itemprop/itemprop.h"

#include <gtest/gtest.h>
#include <shlobj.h>

#include <algorithm>
#include <optional>
#include <source_location>
#include <string>
#include <vector>

#include "common/shell/pickers.h"
#include "common/win32/platform_calls.h"
#include "itemprop/itemprop_ids.h"
#include "tests/itemprop/icon_test_support.h"
#include "tests/support/caller_trace.h"
#include "tests/support/itemprop_roles.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/win_support.h"

using namespace itemprop_ids;

namespace {

using namespace icon_test;

// The skin icons the build makes.
std::string SkinSource() { return BuildFolder("SKIN"); }

// ---- scripted dialogs ----

HICON ShownIcon(WORD id) {
    return reinterpret_cast<HICON>(SendMessageA(Control(id), STM_GETIMAGE, IMAGE_ICON, 0));
}

class ItempropWindowTest : public ::testing::Test {
protected:
    ScopedPlatformCalls platform_;
    TempFolder temp{"itemprop"};
    InstallLayout install{temp.Path()};
    std::string skin = install.programFolder + "skin\\";
    std::string target = temp.Path() + "target.txt";

    void SetUp() override {
        MakeFolders(skin);
        for (const char* name : {"mydocuments.ico", "shutdown.ico", "reboot.ico"}) {
            ASSERT_TRUE(CopyFileA((SkinSource() + name).c_str(), (skin + name).c_str(), FALSE))
                << SkinSource() << name;
        }
        WriteFileBytes(target, "target");
        ScriptDialogs(platform_);
        g_chooser = {};  // the user cancels
        ShownBoxes().clear();
        platform_->pickIcon = ScriptedChooser;
        platform_->messageBox = RecordBox;
    }

    void TearDown() override { EndToolWindow(); }

    void WriteSettings(const std::string& text) { WriteFileBytes(install.settingsPath, text); }

    // Starts the window as the launcher would start the tool with `argument`.
    void Start(const std::string& argument = " 7") {
        std::string exe = install.toolsFolder + "itemprop.exe";
        FakeProcess(platform_, "\"" + exe + "\"" + argument, exe);
        platform_->fileAttributes = AnyPathExists;
        ASSERT_NE(StartToolWindow(ItempropWindow()), nullptr);
    }

    // A value as the profile functions read it; nothing for an absent key.
    std::optional<std::string> Value(const char* section, const char* key) {
        char text[1024] = {};
        GetPrivateProfileStringA(section, key, "\x01", text, sizeof text,
                                 install.settingsPath.c_str());
        if (std::string(text) == "\x01") return std::nullopt;
        return std::string(text);
    }

    std::string OrdinaryItem() {
        return "[Window]\r\nSkinPath=\"" + skin +
               "\"\r\n"
               "[ItemPath]\r\n7=\"" +
               target +
               "\"\r\n"
               "[ItemName]\r\n7=\"メモ\"\r\n"
               "[ItemIcon]\r\n7=\"" +
               skin +
               "reboot.ico,0\"\r\n"
               "[ItemCommandLine]\r\n7=\"/a b\"\r\n"
               "[ItemWorkingFolder]\r\n7=\"C:\\Work\"\r\n";
    }
};

// The layout as the window must have it, row by row.
struct ExpectedControl {
    WORD id;
    const char* cls;
    const char* text;
    DWORD exStyle;
    DWORD style;
    RECT rect;  // client coordinates of the main window
};

const ExpectedControl kExpectedLayout[] = {
    {1000, "Edit", "", WS_EX_CLIENTEDGE, ES_AUTOHSCROLL, {12, 91, 252, 112}},
    {1001, "Button", "デフォルト", 0, BS_PUSHBUTTON, {269, 91, 334, 112}},
    {1002, "Button", "表示名", 0, BS_GROUPBOX, {3, 72, 348, 128}},
    {1003, "Edit", "", WS_EX_CLIENTEDGE, ES_READONLY | ES_AUTOHSCROLL, {12, 187, 252, 208}},
    {1004, "Button", "表示アイコン", 0, BS_GROUPBOX, {3, 134, 348, 216}},
    {1005, "Button", "選択", 0, BS_PUSHBUTTON, {269, 161, 334, 182}},
    {1006, "Button", "デフォルト", 0, BS_PUSHBUTTON, {269, 185, 334, 206}},
    {1007, "Edit", "", WS_EX_CLIENTEDGE, ES_AUTOHSCROLL, {12, 243, 332, 264}},
    {1008, "Button", "コマンドライン", 0, BS_GROUPBOX, {3, 226, 348, 276}},
    {1009, "Button", "作業フォルダ", 0, BS_GROUPBOX, {3, 284, 348, 351}},
    {1010, "Edit", "", WS_EX_CLIENTEDGE, ES_READONLY | ES_AUTOHSCROLL, {12, 308, 252, 329}},
    {1011, "Button", "選択", 0, BS_PUSHBUTTON, {269, 296, 334, 317}},
    {1012, "Static", "", 0, SS_ICON, {158, 8, 190, 40}},
    {1013, "Static", "", 0, SS_ICON, {124, 150, 156, 182}},
    {1014, "Edit", "", 0, ES_READONLY | ES_AUTOHSCROLL, {21, 47, 347, 68}},
    {1015, "Button", "クリア", 0, BS_PUSHBUTTON, {269, 320, 334, 341}},
    {1016, "Button", "OK", 0, BS_PUSHBUTTON, {251, 359, 339, 380}},
};

TEST_F(ItempropWindowTest, BuildsTheWindowAndItsControlsInOrder) {
    Start();
    HWND main = MainWindow();
    EXPECT_EQ(WindowTextOf(main), "プロパティ");
    // The system adds WS_CLIPSIBLINGS to every top-level window.
    EXPECT_EQ(static_cast<DWORD>(GetWindowLongA(main, GWL_STYLE)) & 0xFFFF0000u &
                  ~static_cast<DWORD>(WS_CLIPSIBLINGS),
              static_cast<DWORD>(WS_VISIBLE | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX));
    SIZE size = WindowSize(main);
    EXPECT_EQ(size.cx, 360);
    EXPECT_EQ(size.cy, 410);
    HWND child = GetWindow(main, GW_CHILD);
    for (const ExpectedControl& row : kExpectedLayout) {
        SCOPED_TRACE(RoleOf(row.id));
        ASSERT_EQ(child, Control(row.id)) << "creation order";
        char cls[32] = {};
        GetClassNameA(child, cls, sizeof cls);
        EXPECT_EQ(lstrcmpiA(cls, row.cls), 0) << cls;
        DWORD style = static_cast<DWORD>(GetWindowLongA(child, GWL_STYLE));
        DWORD exStyle = static_cast<DWORD>(GetWindowLongA(child, GWL_EXSTYLE));
        EXPECT_EQ(style & 0xFFFF0000u, static_cast<DWORD>(WS_CHILD | WS_VISIBLE)) << "no tab stops";
        EXPECT_EQ(style & 0xFFFFu, row.style);
        EXPECT_EQ(exStyle & WS_EX_CLIENTEDGE, row.exStyle);
        RECT rect{};
        GetWindowRect(child, &rect);
        MapWindowPoints(nullptr, main, reinterpret_cast<POINT*>(&rect), 2);
        EXPECT_EQ(rect.left, row.rect.left);
        EXPECT_EQ(rect.top, row.rect.top);
        EXPECT_EQ(rect.right, row.rect.right);
        EXPECT_EQ(rect.bottom, row.rect.bottom);
        if (std::string(row.cls) == "Button") {
            EXPECT_EQ(WindowTextOf(child), row.text);
        }
        child = GetWindow(child, GW_HWNDNEXT);
    }
    EXPECT_EQ(child, nullptr) << "no further controls";
}

TEST_F(ItempropWindowTest, FillsEveryControlForAnOrdinaryItem) {
    WriteSettings(OrdinaryItem());
    Start();
    EXPECT_EQ(ControlText(IdItemPath), target);
    EXPECT_NE(ShownIcon(IdItemIcon), nullptr) << "the shell's icon of the target";
    EXPECT_EQ(ControlText(IdNameField), "メモ");
    EXPECT_EQ(ControlText(IdIconLocation), skin + "reboot.ico,0");
    EXPECT_NE(ShownIcon(IdCustomIcon), nullptr);
    EXPECT_EQ(ControlText(IdCommandLine), "/a b");
    EXPECT_EQ(ControlText(IdWorkingFolder), "C:\\Work");
    for (const ExpectedControl& row : kExpectedLayout) {
        EXPECT_TRUE(IsWindowEnabled(Control(row.id))) << RoleOf(row.id);
    }
    // The caption does not name the item.
    EXPECT_EQ(WindowTextOf(MainWindow()), "プロパティ");
}

TEST_F(ItempropWindowTest, SpecialItemShowsItsSkinIconAndGreysCommandLineAndFolder) {
    WriteSettings("[Window]\r\nSkinPath=\"" + skin +
                  "\"\r\n"
                  "[ItemPath]\r\n7=\"$$shutdown\"\r\n"
                  "[ItemCommandLine]\r\n7=\"-s\"\r\n");
    Start();
    EXPECT_EQ(ControlText(IdItemPath), "$$shutdown");
    EXPECT_NE(ShownIcon(IdItemIcon), nullptr);
    EXPECT_EQ(ControlText(IdNameField), "電源を切る");
    EXPECT_EQ(ControlText(IdCommandLine), "-s") << "shown although it cannot be edited";
    const WORD disabled[] = {IdCommandLine,        IdWorkingFolder,    IdWorkingFolderChoose,
                             IdWorkingFolderClear, IdCommandLineGroup, IdWorkingFolderGroup};
    for (const ExpectedControl& row : kExpectedLayout) {
        bool expectDisabled =
            std::find(std::begin(disabled), std::end(disabled), row.id) != std::end(disabled);
        EXPECT_EQ(IsWindowEnabled(Control(row.id)) == FALSE, expectDisabled) << RoleOf(row.id);
    }
    // Closing writes the command line back as it was read.
    Click(IdOk);
    EXPECT_EQ(Value("ItemCommandLine", "7"), "-s");
    EXPECT_EQ(Value("ItemName", "7"), std::nullopt);
}

TEST_F(ItempropWindowTest, SpecialItemWithoutSkinPathHasNoItemIcon) {
    WriteSettings("[ItemPath]\r\n7=\"$$REBOOT\"\r\n");
    Start();
    EXPECT_EQ(ShownIcon(IdItemIcon), nullptr);
    EXPECT_EQ(ControlText(IdNameField), "再起動");
    EXPECT_FALSE(IsWindowEnabled(Control(IdCommandLine)));
}

TEST_F(ItempropWindowTest, ItemWithoutPathShowsErrorAndEmptyFields) {
    WriteSettings("[ItemPath]\r\n8=\"C:\\other.exe\"\r\n");
    Start();
    EXPECT_EQ(ControlText(IdItemPath), "Error");
    EXPECT_EQ(ShownIcon(IdItemIcon), nullptr);
    EXPECT_EQ(ShownIcon(IdCustomIcon), nullptr);
    for (WORD id : {IdNameField, IdIconLocation, IdCommandLine, IdWorkingFolder}) {
        EXPECT_EQ(ControlText(id), "") << RoleOf(id);
    }
    EXPECT_TRUE(IsWindowEnabled(Control(IdWorkingFolderChoose)));
    SendMessageA(MainWindow(), WM_CLOSE, 0, 0);
    EXPECT_EQ(Value("ItemName", "7"), std::nullopt);
    EXPECT_EQ(Value("ItemCommandLine", "7"), std::nullopt);
    EXPECT_EQ(Value("ItemPath", "7"), std::nullopt) << "the path is never written";
}

TEST_F(ItempropWindowTest, ArgumentsThatNameNoNumberEditItemZero) {
    WriteSettings("[ItemPath]\r\n0=\"C:\\zero.exe\"\r\n-2=\"C:\\minus.exe\"\r\n");
    for (const char* argument : {"", " ", " abc", "7"}) {  // "7": no blank, the 7 is skipped
        SCOPED_TRACE(argument);
        Start(argument);
        EXPECT_EQ(ControlText(IdItemPath), "C:\\zero.exe");
        EndToolWindow();
    }
    Start(" -2");
    EXPECT_EQ(ControlText(IdItemPath), "C:\\minus.exe");
}

TEST_F(ItempropWindowTest, NameDefaultButtonFillsTheDefaultNameAndClosingRemovesTheName) {
    WriteSettings(OrdinaryItem());
    Start();
    Click(IdNameDefault);
    EXPECT_EQ(ControlText(IdNameField), "target");
    EXPECT_EQ(Value("ItemName", "7"), "メモ") << "nothing is written before closing";
    Click(IdOk);
    EXPECT_EQ(Value("ItemName", "7"), std::nullopt);
    EXPECT_EQ(Value("ItemCommandLine", "7"), "/a b");
}

TEST_F(ItempropWindowTest, ChoosingAWorkingFolderWritesItAtOnce) {
    WriteSettings(OrdinaryItem());
    Start();
    const std::string folder = temp.Path() + "作業";
    MakeFolders(folder);
    Dialogs().AnswerFolder(folder);
    Click(IdWorkingFolderChoose);
    ASSERT_EQ(Dialogs().folderCalls.size(), 1u);
    // The main window is disabled while the picker is open.
    ExpectFolderRequest(Dialogs().folderCalls[0], MainWindow(), "作業フォルダを選択", false);
    EXPECT_TRUE(IsWindowEnabled(MainWindow()));
    EXPECT_EQ(Value("ItemWorkingFolder", "7"), folder) << "no backslash added";
    EXPECT_EQ(ControlText(IdWorkingFolder), folder);

    // Closing by the close box writes only the name and the command line.
    SendMessageA(MainWindow(), WM_CLOSE, 0, 0);
    EXPECT_EQ(Value("ItemWorkingFolder", "7"), folder);
}

TEST_F(ItempropWindowTest, CancellingThePickerChangesNothing) {
    WriteSettings(OrdinaryItem());
    Start();
    std::string before = ReadFileBytes(install.settingsPath);
    Click(IdWorkingFolderChoose);
    EXPECT_EQ(Dialogs().folderCalls.size(), 1u);
    EXPECT_EQ(ReadFileBytes(install.settingsPath), before);
    EXPECT_EQ(ControlText(IdWorkingFolder), "C:\\Work");
    EXPECT_TRUE(IsWindowEnabled(MainWindow()));
}

TEST_F(ItempropWindowTest, ClearRemovesTheWorkingFolderAtOnceAndClosingKeepsItRemoved) {
    WriteSettings(OrdinaryItem());
    Start();
    Click(IdWorkingFolderClear);
    EXPECT_EQ(Value("ItemWorkingFolder", "7"), std::nullopt);
    EXPECT_EQ(ControlText(IdWorkingFolder), "");
    Click(IdOk);
    EXPECT_EQ(Value("ItemWorkingFolder", "7"), std::nullopt);
}

TEST_F(ItempropWindowTest, IconButtonsWriteTheLocationAtOnce) {
    WriteSettings(OrdinaryItem());
    Start();
    std::string star = skin + "mydocuments.ico";
    ScriptChooser(TRUE, Wide(star), 4);
    Click(IdIconChoose);
    EXPECT_EQ(Value("ItemIcon", "7"), star + ",4");
    EXPECT_EQ(ControlText(IdIconLocation), star + ",4");
    EXPECT_NE(ShownIcon(IdCustomIcon), nullptr);

    Click(IdIconDefault);
    EXPECT_EQ(Value("ItemIcon", "7"), std::nullopt);
    EXPECT_EQ(ControlText(IdIconLocation), "");
    EXPECT_EQ(ShownIcon(IdCustomIcon), nullptr);
    EXPECT_NE(ShownIcon(IdItemIcon), nullptr) << "the item icon is not touched";
    Click(IdOk);
    EXPECT_EQ(Value("ItemIcon", "7"), std::nullopt) << "closing does not restore it";
}

TEST_F(ItempropWindowTest, OtherNotificationCodesRunNothing) {
    WriteSettings(OrdinaryItem());
    Start();
    std::string before = ReadFileBytes(install.settingsPath);
    SetWindowTextA(Control(IdNameField), "edited");
    for (WORD id : {IdNameDefault, IdIconChoose, IdIconDefault, IdWorkingFolderChoose,
                    IdWorkingFolderClear, IdOk}) {
        for (WORD code : {WORD(BN_DOUBLECLICKED), WORD(BN_SETFOCUS), WORD(EN_CHANGE)}) {
            SendCommand(id, code);
        }
    }
    EXPECT_EQ(ControlText(IdNameField), "edited");
    EXPECT_TRUE(Dialogs().folderCalls.empty());
    EXPECT_FALSE(ToolClosed());
    EXPECT_FALSE(QuitPosted());
    EXPECT_EQ(ReadFileBytes(install.settingsPath), before);
}

// OK and the close box save the same; the close routine runs once either way.
TEST_F(ItempropWindowTest, OkAndCloseBoxGiveTheSameFile) {
    std::string files[2];
    for (int way = 0; way < 2; ++way) {
        WriteSettings(OrdinaryItem());
        Start();
        SetWindowTextA(Control(IdNameField), "新しい名前");
        SetWindowTextA(Control(IdCommandLine), "");
        if (way == 0) {
            Click(IdOk);
            EXPECT_TRUE(IsWindow(MainWindow())) << "OK leaves the window to the process exit";
        } else {
            SendMessageA(MainWindow(), WM_CLOSE, 0, 0);
            EXPECT_FALSE(IsWindow(MainWindow()));
        }
        EXPECT_TRUE(ToolClosed());
        EXPECT_TRUE(QuitPosted());
        files[way] = ReadFileBytes(install.settingsPath);
        EndToolWindow();
    }
    EXPECT_EQ(files[0], files[1]);
    EXPECT_EQ(Value("ItemName", "7"), "新しい名前");
    EXPECT_EQ(Value("ItemCommandLine", "7"), std::nullopt);
}

// The end of the session saves what OK saves, once, within WM_ENDSESSION:
// after that Windows may end the process without WM_DESTROY.
TEST_F(ItempropWindowTest, SessionEndSavesWhatOkSavesOnce) {
    WriteSettings(OrdinaryItem());
    Start();
    SetWindowTextA(Control(IdNameField), "新しい名前");
    SetWindowTextA(Control(IdCommandLine), "/c");
    EXPECT_EQ(SendMessageA(MainWindow(), WM_QUERYENDSESSION, 0, 0), TRUE);
    EXPECT_EQ(Value("ItemName", "7"), "メモ") << "asking saves nothing yet";
    SendMessageA(MainWindow(), WM_ENDSESSION, TRUE, static_cast<LPARAM>(ENDSESSION_LOGOFF));
    EXPECT_TRUE(ToolClosed());
    EXPECT_EQ(Value("ItemName", "7"), "新しい名前");
    EXPECT_EQ(Value("ItemCommandLine", "7"), "/c");
    // The process may live on a moment: nothing that still arrives saves again.
    WritePrivateProfileStringA("ItemName", "7", "\"later\"", install.settingsPath.c_str());
    Click(IdOk);
    DestroyWindow(MainWindow());
    EXPECT_EQ(Value("ItemName", "7"), "later");
    EXPECT_TRUE(ShownBoxes().empty());
}

TEST_F(ItempropWindowTest, OkThenDestroyingTheWindowSavesOnce) {
    WriteSettings(OrdinaryItem());
    Start();
    SetWindowTextA(Control(IdNameField), "first");
    HICON itemIcon = ShownIcon(IdItemIcon);
    HICON customIcon = ShownIcon(IdCustomIcon);
    ASSERT_NE(itemIcon, nullptr);
    ASSERT_NE(customIcon, nullptr);
    Click(IdOk);
    EXPECT_EQ(Value("ItemName", "7"), "first");
    ICONINFO info{};
    EXPECT_FALSE(GetIconInfo(itemIcon, &info)) << "the item icon is released on closing";
    EXPECT_FALSE(GetIconInfo(customIcon, &info)) << "the custom icon is released on closing";
    // Someone else changes the name; a destruction after OK must not save again.
    WritePrivateProfileStringA("ItemName", "7", "\"later\"", install.settingsPath.c_str());
    SetWindowTextA(Control(IdNameField), "second");
    Click(IdOk);
    DestroyWindow(MainWindow());
    EXPECT_EQ(Value("ItemName", "7"), "later");
}

// A name or command line longer than the 258 characters a window text of 260
// bytes holds must survive opening and closing unchanged. (Wine's profile
// reader gives a quoted value of exactly 511 characters back as 510, so the
// longest case here is 510.)
TEST_F(ItempropWindowTest, LongNameAndCommandLineSurviveOpeningAndClosing) {
    for (std::size_t length : {258u, 259u, 400u, 510u}) {
        SCOPED_TRACE(length);
        std::string name = "表" + std::string(length - 2, 'n');  // a double-byte character first
        std::string line(length, 'c');
        WriteSettings("[ItemPath]\r\n7=\"" + target + "\"\r\n[ItemName]\r\n7=\"" + name +
                      "\"\r\n[ItemCommandLine]\r\n7=\"" + line + "\"\r\n");
        Start();
        EXPECT_EQ(ControlText(IdNameField), name);
        EXPECT_EQ(ControlText(IdCommandLine).size(), line.size());
        SendMessageA(MainWindow(), WM_CLOSE, 0, 0);
        EXPECT_EQ(Value("ItemName", "7"), name);
        EXPECT_EQ(Value("ItemCommandLine", "7"), line);
        EndToolWindow();
    }
}

// ---- the custom icon ----

// The icon fixtures in the temporary install's folder: the library of three
// icon groups (also under a folder with a comma), an icon file, and the same
// file under an upper-case name.
class ItempropIconTest : public ItempropWindowTest {
protected:
    std::string library = FixturePath("three_groups.dll");
    std::string commaLibrary = temp.Path() + "My,Folder\\three_groups.dll";
    std::string star = temp.Path() + "star.ico";
    std::string upperStar = temp.Path() + "upper\\STAR.ICO";

    void SetUp() override {
        ItempropWindowTest::SetUp();
        ASSERT_TRUE(FileExists(library)) << library;
        MakeFolders(temp.Path() + "My,Folder");
        ASSERT_TRUE(CopyFileA(library.c_str(), commaLibrary.c_str(), FALSE));
        ASSERT_TRUE(CopyFileA(FixturePath("star.ico").c_str(), star.c_str(), FALSE));
        // Wine's file names ignore case: a folder of its own.
        MakeFolders(temp.Path() + "upper");
        ASSERT_TRUE(CopyFileA(FixturePath("star.ico").c_str(), upperStar.c_str(), FALSE));
    }

    // An ordinary item with the given "ItemIcon" (none when empty).
    void WriteItemWithIcon(const std::string& location, const std::string& itemPath = "") {
        std::string text = "[Window]\r\nSkinPath=\"" + skin +
                           "\"\r\n"
                           "[ItemPath]\r\n7=\"" +
                           (itemPath.empty() ? target : itemPath) + "\"\r\n";
        if (!location.empty()) text += "[ItemIcon]\r\n7=\"" + location + "\"\r\n";
        WriteSettings(text);
    }

    // Clicks "選択" on a chooser that cancels: the index it started on.
    int ChooserStartIndex() {
        ScriptChooser(FALSE, L"", 0);
        Click(IdIconChoose);
        return g_chooser.initialIndex;
    }
};

// The stored location shows as it is; its icon, if any, in the custom icon
// control; its index is where the chooser starts, until a module was opened.
TEST_F(ItempropIconTest, StoredLocationAtStart) {
    for (const StoredIconCase& c :
         StoredIconCases(library, commaLibrary, star, upperStar, temp.Path())) {
        SCOPED_TRACE(c.location);
        WriteItemWithIcon(c.location);
        Start();
        EXPECT_EQ(ControlText(IdIconLocation), c.location);
        EXPECT_EQ(MiddleColour(ShownIcon(IdCustomIcon)), c.colour);
        EXPECT_EQ(ChooserStartIndex(), c.chooserIndex);
        EXPECT_EQ(Value("ItemIcon", "7"),
                  c.location.empty() ? std::nullopt : std::optional(c.location));
        EndToolWindow();
    }
}

TEST_F(ItempropIconTest, ChoiceIsStoredAtOnceAndShown) {
    const struct {
        int index;
        long colour;
    } cases[] = {
        {2, kGroup103},
        {-101, kGroup101},
        {7, kNoIcon},  // no such group: the choice is still stored
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.index);
        WriteItemWithIcon(star + ",5");
        Start();
        HICON before = ShownIcon(IdCustomIcon);
        ASSERT_TRUE(IconAlive(before));
        g_chooser.calls = 0;

        ScriptChooser(TRUE, Wide(library), c.index);
        Click(IdIconChoose);

        EXPECT_EQ(g_chooser.calls, 1);
        EXPECT_EQ(g_chooser.owner, MainWindow());
        EXPECT_FALSE(g_chooser.ownerEnabled);  // disabled while the chooser is open
        EXPECT_TRUE(IsWindowEnabled(MainWindow()));
        EXPECT_EQ(g_chooser.capacity, 260u);
        EXPECT_EQ(g_chooser.initialIndex, 5);  // the stored index
        EXPECT_EQ(g_chooser.initialPath, L"");
        std::string location = library + "," + std::to_string(c.index);
        EXPECT_EQ(Value("ItemIcon", "7"), location);
        EXPECT_EQ(ControlText(IdIconLocation), location);
        EXPECT_EQ(MiddleColour(ShownIcon(IdCustomIcon)), c.colour);
        EXPECT_FALSE(IconAlive(before));  // the replaced icon was released
        EXPECT_TRUE(ShownBoxes().empty());

        // The next choice starts from index 0 again.
        ScriptChooser(TRUE, Wide(commaLibrary), 1);
        Click(IdIconChoose);
        EXPECT_EQ(g_chooser.initialIndex, 0);
        EXPECT_EQ(Value("ItemIcon", "7"), commaLibrary + ",1");
        EXPECT_EQ(MiddleColour(ShownIcon(IdCustomIcon)), kGroup102);
        EndToolWindow();
    }
}

TEST_F(ItempropIconTest, ChosenPathsWithPlaceholders) {
    const std::string windows = WindowsFolder();
    ASSERT_FALSE(windows.empty());
    const struct {
        std::string chosen;
        int index;
        std::string stored;
        bool message;
    } cases[] = {
        {R"(%SystemRoot%\system32\shell32.dll)", 3, windows + R"(\system32\shell32.dll,3)", false},
        {R"(%windir%\explorer.exe)", 0, windows + R"(\explorer.exe,0)", false},
        {R"(%ProgramFiles%\Tool\tool.exe)", 1, R"(%ProgramFiles%\Tool\tool.exe,1)", true},
        // Not expanded: case differs, or not at the front.
        {R"(%SYSTEMROOT%\system32\shell32.dll)", 2, R"(%SYSTEMROOT%\system32\shell32.dll,2)",
         false},
        {R"(C:\Data\%windir%\x.dll)", 4, R"(C:\Data\%windir%\x.dll,4)", false},
    };
    WriteItemWithIcon(star + ",0");
    Start();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.chosen);
        ShownBoxes().clear();
        ScriptChooser(TRUE, Wide(c.chosen), c.index);
        Click(IdIconChoose);
        EXPECT_EQ(Value("ItemIcon", "7"), c.stored);
        EXPECT_EQ(ControlText(IdIconLocation), c.stored);
        if (c.message) {
            ASSERT_EQ(ShownBoxes().size(), 1u);
            EXPECT_EQ(ShownBoxes()[0].owner, nullptr);
            EXPECT_EQ(ShownBoxes()[0].text, "みかんせい");
            EXPECT_EQ(ShownBoxes()[0].caption, "");
            EXPECT_EQ(ShownBoxes()[0].type, static_cast<UINT>(MB_OK));
            EXPECT_EQ(ShownIcon(IdCustomIcon), nullptr);
        } else {
            EXPECT_TRUE(ShownBoxes().empty());
        }
    }
}

// The session ends while the notice about the chosen "%ProgramFiles%" path
// waits: closing saves the name typed, and the choice the handler would go
// on to store after the close is not written.
int WINAPI NoticeWhileTheSessionEnds(HWND owner, LPCSTR text, LPCSTR caption, UINT type) {
    RecordBox(owner, text, caption, type);
    SendMessageA(MainWindow(), WM_ENDSESSION, TRUE, static_cast<LPARAM>(ENDSESSION_LOGOFF));
    return 0;  // the box ends on the quit message
}

TEST_F(ItempropIconTest, SessionEndWhileTheNoticeWaitsSavesTheNameAndNoIcon) {
    WriteItemWithIcon(star + ",0");
    Start();
    SetWindowTextA(Control(IdNameField), "新しい名前");
    platform_->messageBox = NoticeWhileTheSessionEnds;
    ScriptChooser(TRUE, Wide(R"(%ProgramFiles%\Tool\tool.exe)"), 1);
    Click(IdIconChoose);
    ASSERT_EQ(ShownBoxes().size(), 1u);
    EXPECT_EQ(ShownBoxes()[0].text, "みかんせい");
    EXPECT_TRUE(ToolClosed());
    EXPECT_TRUE(QuitPosted());
    EXPECT_EQ(Value("ItemName", "7"), "新しい名前");
    EXPECT_EQ(Value("ItemIcon", "7"), star + ",0") << "written after the close";
    EXPECT_EQ(ShownIcon(IdCustomIcon), nullptr) << "an icon shown after the close";
}

TEST_F(ItempropIconTest, NothingChosenChangesNothing) {
    std::vector<NoChoiceCase> cases = NoChoiceCases(star);
    // 255 are 510 bytes: the path fits, but with ",9" the location is one
    // byte more than the store reads back.
    cases.push_back({"too long with its index", TRUE, std::wstring(255, L'\x8868')});
    // An icon file, so that the stored index stays the chooser's start.
    const std::string stored = star + ",4";
    WriteItemWithIcon(stored);
    Start();
    HICON before = ShownIcon(IdCustomIcon);
    ASSERT_EQ(MiddleColour(before), kStar);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ScriptChooser(c.result, c.path, 9);
        Click(IdIconChoose);
        EXPECT_EQ(g_chooser.initialIndex, 4);
        EXPECT_TRUE(IsWindowEnabled(MainWindow()));
        EXPECT_EQ(Value("ItemIcon", "7"), stored);
        EXPECT_EQ(ControlText(IdIconLocation), stored);
        EXPECT_EQ(ShownIcon(IdCustomIcon), before);
        EXPECT_TRUE(IconAlive(before));
        EXPECT_TRUE(ShownBoxes().empty());
    }
    EXPECT_EQ(ChooserStartIndex(), 4);
}

TEST_F(ItempropIconTest, ChooserThatFillsTheWholeBuffer) {
    // No terminator from the chooser: the path ends within the buffer.
    WriteItemWithIcon("");
    Start();
    g_chooser.fillBuffer = true;
    ScriptChooser(TRUE, L"", 3);
    Click(IdIconChoose);
    EXPECT_EQ(Value("ItemIcon", "7"), std::string(259, 'a') + ",3");
    EXPECT_EQ(ControlText(IdIconLocation), std::string(259, 'a') + ",3");
}

TEST_F(ItempropIconTest, RealChooserChangesNothing) {
    // Wine's PickIconDlg returns at once without a choice.
    // Windows' opens its dialog and waits for a user: the chooser is checked
    // by hand there (docs/windows.md).
    if (!RunningUnderWine()) GTEST_SKIP() << "Windows' PickIconDlg waits for a user";
    platform_->pickIcon = nullptr;
    WriteItemWithIcon(library + ",1");
    Start();
    HICON before = ShownIcon(IdCustomIcon);
    ASSERT_TRUE(IconAlive(before));
    Click(IdIconChoose);
    EXPECT_TRUE(IsWindowEnabled(MainWindow()));
    EXPECT_EQ(Value("ItemIcon", "7"), library + ",1");
    EXPECT_EQ(ShownIcon(IdCustomIcon), before);
    EXPECT_TRUE(IconAlive(before));
}

TEST_F(ItempropIconTest, ResetRemovesTheChoiceAtOnce) {
    WriteItemWithIcon(library + ",1", "$$SHUTDOWN");
    Start();
    HICON itemIcon = ShownIcon(IdItemIcon);
    HICON before = ShownIcon(IdCustomIcon);
    ASSERT_TRUE(IconAlive(itemIcon));
    ASSERT_TRUE(IconAlive(before));

    Click(IdIconDefault);
    EXPECT_EQ(Value("ItemIcon", "7"), std::nullopt);
    EXPECT_EQ(ControlText(IdIconLocation), "");
    EXPECT_EQ(ShownIcon(IdCustomIcon), nullptr);
    EXPECT_FALSE(IconAlive(before));
    // The item icon is not touched.
    EXPECT_TRUE(IconAlive(itemIcon));
    EXPECT_EQ(ShownIcon(IdItemIcon), itemIcon);

    // Again, with nothing to remove.
    Click(IdIconDefault);
    EXPECT_EQ(Value("ItemIcon", "7"), std::nullopt);
    // Another item's choice is not touched.
    WritePrivateProfileStringA("ItemIcon", "8", ("\"" + library + ",2\"").c_str(),
                               install.settingsPath.c_str());
    Click(IdIconDefault);
    EXPECT_EQ(Value("ItemIcon", "8"), library + ",2");
    EXPECT_TRUE(ShownBoxes().empty());
}

// The icons leave their controls before they are released, once.
TEST_F(ItempropIconTest, ClosingClearsBothIconControlsAndReleasesTheIcons) {
    WriteItemWithIcon(library + ",0", "$$SHUTDOWN");
    Start();
    HICON item = ShownIcon(IdItemIcon);
    HICON custom = ShownIcon(IdCustomIcon);
    ASSERT_TRUE(IconAlive(item));
    ASSERT_EQ(MiddleColour(custom), kGroup101);
    Click(IdOk);
    EXPECT_EQ(ShownIcon(IdItemIcon), nullptr);
    EXPECT_EQ(ShownIcon(IdCustomIcon), nullptr);
    EXPECT_FALSE(IconAlive(item));
    EXPECT_FALSE(IconAlive(custom));
    DestroyWindow(MainWindow());  // the close routine does not run again
}

// ---- a Sidebin.ini that another program holds ----

class ItempropHeldFileTest : public ItempropWindowTest {
protected:
    void SetUp() override {
        ItempropWindowTest::SetUp();
        WriteSettings(OrdinaryItem());
        platform_->pause = SkipStorePause;  // held throughout: the tries only cost time
    }
    void TearDown() override { ItempropWindowTest::TearDown(); }
    void ExpectOneBoxNaming(const char* outcome,
                            std::source_location caller = std::source_location::current()) {
        CallerTrace trace(caller);
        ASSERT_EQ(ShownBoxes().size(), 1u);
        EXPECT_NE(ShownBoxes()[0].text.find(install.settingsPath), std::string::npos)
            << ShownBoxes()[0].text;
        EXPECT_NE(ShownBoxes()[0].text.find(outcome), std::string::npos) << ShownBoxes()[0].text;
        ShownBoxes().clear();
    }
};

// Defaults in place of the item would be saved over it on closing: the tool
// does not open on a file it cannot read.
// So it is with profile functions that leave no last error, as Windows may.
TEST_F(ItempropHeldFileTest, AnUnreadableFileEndsTheToolBeforeItShows) {
    const std::string bytes = ReadFileBytes(install.settingsPath);
    for (bool lastErrorLeft : {true, false}) {
        SCOPED_TRACE(lastErrorLeft ? "Wine's last error" : "no last error");
        ScopedPlatformCalls calls;
        if (!lastErrorLeft) ProfileLeavingNoError(calls);
        FileHold held(install.settingsPath);
        ASSERT_TRUE(held.Held());
        std::string exe = install.toolsFolder + "itemprop.exe";
        FakeProcess(platform_, "\"" + exe + "\" 7", exe);
        EXPECT_EQ(StartToolWindow(ItempropWindow()), nullptr);
        EXPECT_TRUE(ToolClosed());
        EXPECT_TRUE(QuitPosted());
        ExpectOneBoxNaming("何も変更せずに");
        held.Release();
        EXPECT_EQ(ReadFileBytes(install.settingsPath), bytes);
        EndToolWindow();
    }
}

// The window shows only what the file took: every failed write is told and
// leaves its control as it was.
TEST_F(ItempropHeldFileTest, WritesTheFileRefusesLeaveTheControlsAsTheFileHolds) {
    Start();
    const std::string bytes = ReadFileBytes(install.settingsPath);
    FileHold held(install.settingsPath);
    ASSERT_TRUE(held.Held());

    Dialogs().AnswerFolder(temp.Path());
    Click(IdWorkingFolderChoose);
    ExpectOneBoxNaming("作業フォルダは変更されていません。");
    EXPECT_EQ(ControlText(IdWorkingFolder), "C:\\Work");

    HICON customIcon = ShownIcon(IdCustomIcon);
    ASSERT_NE(customIcon, nullptr);
    std::string star = skin + "mydocuments.ico";
    ScriptChooser(TRUE, Wide(star), 0);
    Click(IdIconChoose);
    ExpectOneBoxNaming("アイコンは変更されていません。");
    EXPECT_EQ(ControlText(IdIconLocation), skin + "reboot.ico,0");
    EXPECT_EQ(ShownIcon(IdCustomIcon), customIcon);
    EXPECT_TRUE(IconAlive(customIcon));

    Click(IdIconDefault);
    ExpectOneBoxNaming("アイコンは変更されていません。");
    EXPECT_EQ(ControlText(IdIconLocation), skin + "reboot.ico,0");
    EXPECT_EQ(ShownIcon(IdCustomIcon), customIcon);
    EXPECT_TRUE(IconAlive(customIcon));

    SetWindowTextA(Control(IdNameField), "新しい名前");
    Click(IdOk);
    ExpectOneBoxNaming("表示名は保存されていません。");
    held.Release();
    EXPECT_EQ(ReadFileBytes(install.settingsPath), bytes);
}

// A file held at session end is tried as long as at closing, then given up
// without a box: nobody is left to answer it, and it would only hold the end.
TEST_F(ItempropHeldFileTest, SessionEndOnAHeldFileShowsNoBox) {
    Start();
    const std::string bytes = ReadFileBytes(install.settingsPath);
    SetWindowTextA(Control(IdNameField), "新しい名前");
    FileHold held(install.settingsPath);
    ASSERT_TRUE(held.Held());
    SendMessageA(MainWindow(), WM_ENDSESSION, TRUE, 0);
    EXPECT_TRUE(ToolClosed());
    EXPECT_TRUE(ShownBoxes().empty());
    held.Release();
    EXPECT_EQ(ReadFileBytes(install.settingsPath), bytes);
}

// ---- the item renumbered by another program ----

// The launcher gives number 7 to another item while the window is open: the
// buttons that write at once and the closing write nothing into that item,
// and the user is told once.
TEST_F(ItempropHeldFileTest, AfterTheItemIsRenumberedNothingIsWrittenAndTheUserToldOnce) {
    Start();
    WritePrivateProfileStringA("ItemPath", "7", "\"C:\\Other\\x.exe\"",
                               install.settingsPath.c_str());
    const std::string bytes = ReadFileBytes(install.settingsPath);
    Click(IdWorkingFolderClear);
    ASSERT_EQ(ShownBoxes().size(), 1u);
    EXPECT_NE(ShownBoxes()[0].text.find("変更または削除"), std::string::npos)
        << ShownBoxes()[0].text;
    EXPECT_EQ(ControlText(IdWorkingFolder), "C:\\Work");
    Click(IdIconDefault);
    Dialogs().AnswerFolder(temp.Path());
    Click(IdWorkingFolderChoose);
    SetWindowTextA(Control(IdNameField), "新しい名前");
    Click(IdOk);
    EXPECT_EQ(ShownBoxes().size(), 1u) << "told once";
    EXPECT_EQ(ControlText(IdIconLocation), skin + "reboot.ico,0");
    EXPECT_EQ(ReadFileBytes(install.settingsPath), bytes);
    ShownBoxes().clear();
}

// ---- a full disk ----

// How much room the volume reports; the real disk cannot be filled on demand.
ULONGLONG g_room = 0;
BOOL WINAPI ScriptedDiskFreeSpace(LPCSTR, PULARGE_INTEGER available, PULARGE_INTEGER total,
                                  PULARGE_INTEGER free) {
    if (available) available->QuadPart = g_room;
    if (total) total->QuadPart = g_room;
    if (free) free->QuadPart = g_room;
    return TRUE;
}

// At the end of the disk the platform's writer may cut the file and report
// success: without room for the whole file nothing is written, and the
// failed save names the cause. Room for the file and its line is enough.
TEST_F(ItempropHeldFileTest, WithoutRoomForTheWholeFileNothingIsWrittenAndTheCauseTold) {
    platform_->diskFreeSpace = ScriptedDiskFreeSpace;
    const std::string bytes = ReadFileBytes(install.settingsPath);
    g_room = bytes.size();  // the file fits, its new line does not
    Start();

    Click(IdWorkingFolderClear);
    ASSERT_FALSE(ShownBoxes().empty());
    EXPECT_NE(ShownBoxes()[0].text.find("ディスクの空き容量"), std::string::npos)
        << ShownBoxes()[0].text;
    ExpectOneBoxNaming("作業フォルダは変更されていません。");
    EXPECT_EQ(ControlText(IdWorkingFolder), "C:\\Work");
    EXPECT_EQ(ReadFileBytes(install.settingsPath), bytes);

    g_room = bytes.size() + 4096;
    Click(IdWorkingFolderClear);
    EXPECT_TRUE(ShownBoxes().empty());
    EXPECT_EQ(Value("ItemWorkingFolder", "7"), std::nullopt);

    g_room = 0;
    const std::string cleared = ReadFileBytes(install.settingsPath);
    SetWindowTextA(Control(IdNameField), "新しい名前");
    Click(IdOk);
    ASSERT_EQ(ShownBoxes().size(), 1u);
    EXPECT_NE(ShownBoxes()[0].text.find("ディスクの空き容量"), std::string::npos)
        << ShownBoxes()[0].text;
    EXPECT_NE(ShownBoxes()[0].text.find("表示名は保存されていません。"), std::string::npos);
    ShownBoxes().clear();
    EXPECT_EQ(ReadFileBytes(install.settingsPath), cleared);
}

}  // namespace
