// The property window in this process: real controls, real icon files, a
// real Sidebin.ini in a temporary install, the modal dialogs answered through
// the platform seam.
#include "itemprop/itemprop.h"

#include <gtest/gtest.h>
#include <shlobj.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "common/win32/pickers.h"
#include "common/win32/platform_calls.h"
#include "itemprop/itemprop_ids.h"
#include "tests/support/itemprop_roles.h"
#include "tests/support/win_support.h"

namespace {

// The skin icons the build makes, as a Windows path.
std::string SkinSource() {
    std::string path = "Z:" ITEMPROP_SKIN_DIR "/";
    for (char& c : path) {
        if (c == '/') c = '\\';
    }
    return path;
}

// ---- scripted dialogs ----
struct PickerCall {
    HWND owner;
    std::string title;
    UINT flags;
    bool rootIsDesktop;
    bool ownerEnabled;  // while the picker is open
};
std::vector<PickerCall> g_pickerCalls;
std::string g_pickerAnswer;  // empty: the user cancels

PIDLIST_ABSOLUTE WINAPI ScriptedFolderPicker(LPBROWSEINFOA info) {
    g_pickerCalls.push_back({info->hwndOwner, info->lpszTitle ? info->lpszTitle : "",
                             info->ulFlags, info->pidlRoot && info->pidlRoot->mkid.cb == 0,
                             IsWindowEnabled(info->hwndOwner) != FALSE});
    if (g_pickerAnswer.empty()) return nullptr;
    return ILCreateFromPathA(g_pickerAnswer.c_str());
}

std::wstring g_iconAnswer;  // empty: the user cancels
int g_iconAnswerIndex = 0;

int WINAPI ScriptedIconChooser(HWND, PWSTR path, UINT capacity, int* index) {
    if (g_iconAnswer.empty() || g_iconAnswer.size() >= capacity) return 0;
    g_iconAnswer.copy(path, g_iconAnswer.size());
    path[g_iconAnswer.size()] = L'\0';
    *index = g_iconAnswerIndex;
    return 1;
}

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
        g_pickerCalls.clear();
        g_pickerAnswer.clear();
        g_iconAnswer.clear();
        platform_->browseForFolder = ScriptedFolderPicker;
        platform_->pickIcon = ScriptedIconChooser;
    }

    void TearDown() override {
        EndToolWindow();
    }

    void WriteSettings(const std::string& text) { WriteFileBytes(install.settingsPath, text); }

    // Starts the window as the launcher would start the tool with `argument`.
    void Start(const std::string& argument = " 7") {
        std::string exe = install.toolsFolder + "itemprop.exe";
        FakeProcess(platform_, "\"" + exe + "\"" + argument, exe);
        ASSERT_NE(StartToolWindow(ItempropWindow()), nullptr);
    }

    // A value as the profile functions read it; nothing for an absent key.
    std::optional<std::string> Value(const char* section, const char* key) {
        char text[1024] = {};
        GetPrivateProfileStringA(section, key, "\x01", text, sizeof text, install.settingsPath.c_str());
        if (std::string(text) == "\x01") return std::nullopt;
        return std::string(text);
    }

    std::string OrdinaryItem() {
        return "[Window]\r\nSkinPath=\"" + skin + "\"\r\n"
               "[ItemPath]\r\n7=\"" + target + "\"\r\n"
               "[ItemName]\r\n7=\"メモ\"\r\n"
               "[ItemIcon]\r\n7=\"" + skin + "reboot.ico,0\"\r\n"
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
    EXPECT_EQ(static_cast<DWORD>(GetWindowLongA(main, GWL_STYLE)) & 0xFFFF0000u & ~WS_CLIPSIBLINGS,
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
    WriteSettings("[Window]\r\nSkinPath=\"" + skin + "\"\r\n"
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
        bool expectDisabled = std::find(std::begin(disabled), std::end(disabled), row.id) !=
                              std::end(disabled);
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
    g_pickerAnswer = temp.Path() + "作業";
    MakeFolders(g_pickerAnswer);
    Click(IdWorkingFolderChoose);
    ASSERT_EQ(g_pickerCalls.size(), 1u);
    const PickerCall& call = g_pickerCalls[0];
    EXPECT_EQ(call.owner, MainWindow());
    EXPECT_EQ(call.title, "作業フォルダを選択");
    EXPECT_EQ(call.flags, static_cast<UINT>(BIF_RETURNONLYFSDIRS | BIF_NEWDIALOGSTYLE));
    EXPECT_TRUE(call.rootIsDesktop);
    EXPECT_FALSE(call.ownerEnabled) << "the main window is disabled while the picker is open";
    EXPECT_TRUE(IsWindowEnabled(MainWindow()));
    EXPECT_EQ(Value("ItemWorkingFolder", "7"), g_pickerAnswer) << "no backslash added";
    EXPECT_EQ(ControlText(IdWorkingFolder), g_pickerAnswer);

    // Closing by the close box writes only the name and the command line.
    SendMessageA(MainWindow(), WM_CLOSE, 0, 0);
    EXPECT_EQ(Value("ItemWorkingFolder", "7"), g_pickerAnswer);
}

TEST_F(ItempropWindowTest, CancellingThePickerChangesNothing) {
    WriteSettings(OrdinaryItem());
    Start();
    std::string before = ReadFileBytes(install.settingsPath);
    Click(IdWorkingFolderChoose);
    EXPECT_EQ(g_pickerCalls.size(), 1u);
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
    g_iconAnswer = std::wstring(star.begin(), star.end());  // an ASCII path
    g_iconAnswerIndex = 4;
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
    EXPECT_TRUE(g_pickerCalls.empty());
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

// ---- a Sidebin.ini that another program holds ----

struct Box {
    HWND owner;
    std::string text, caption;
};
std::vector<Box> g_boxes;
int WINAPI RecordBox(HWND owner, LPCSTR text, LPCSTR caption, UINT) {
    g_boxes.push_back({owner, text, caption});
    return IDOK;
}

// Held the way a saving program holds it: no sharing at all.
class HeldSettings {
public:
    explicit HeldSettings(const std::string& path)
        : handle_(CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                              0, nullptr)) {}
    ~HeldSettings() { Release(); }
    HeldSettings(const HeldSettings&) = delete;
    HeldSettings& operator=(const HeldSettings&) = delete;
    bool Held() const { return handle_ != INVALID_HANDLE_VALUE; }
    void Release() {
        if (Held()) CloseHandle(handle_);
        handle_ = INVALID_HANDLE_VALUE;
    }

private:
    HANDLE handle_;
};

class ItempropHeldFileTest : public ItempropWindowTest {
protected:
    void SetUp() override {
        ItempropWindowTest::SetUp();
        g_boxes.clear();
        platform_->messageBox = RecordBox;
        WriteSettings(OrdinaryItem());
    }
    void TearDown() override {
        ItempropWindowTest::TearDown();
    }
    void ExpectOneBoxNaming(const char* outcome) {
        ASSERT_EQ(g_boxes.size(), 1u);
        EXPECT_NE(g_boxes[0].text.find(install.settingsPath), std::string::npos) << g_boxes[0].text;
        EXPECT_NE(g_boxes[0].text.find(outcome), std::string::npos) << g_boxes[0].text;
        g_boxes.clear();
    }
};

// Defaults in place of the item would be saved over it on closing: the tool
// does not open on a file it cannot read.
TEST_F(ItempropHeldFileTest, AnUnreadableFileEndsTheToolBeforeItShows) {
    const std::string bytes = ReadFileBytes(install.settingsPath);
    HeldSettings held(install.settingsPath);
    ASSERT_TRUE(held.Held());
    std::string exe = install.toolsFolder + "itemprop.exe";
    FakeProcess(platform_, "\"" + exe + "\" 7", exe);
    EXPECT_EQ(StartToolWindow(ItempropWindow()), nullptr);
    EXPECT_TRUE(ToolClosed());
    EXPECT_TRUE(QuitPosted());
    ExpectOneBoxNaming("何も変更せずに");
    held.Release();
    EXPECT_EQ(ReadFileBytes(install.settingsPath), bytes);
}

// The window shows only what the file took: every failed write is told and
// leaves its control as it was.
TEST_F(ItempropHeldFileTest, WritesTheFileRefusesLeaveTheControlsAsTheFileHolds) {
    Start();
    const std::string bytes = ReadFileBytes(install.settingsPath);
    HeldSettings held(install.settingsPath);
    ASSERT_TRUE(held.Held());

    g_pickerAnswer = temp.Path();
    Click(IdWorkingFolderChoose);
    ExpectOneBoxNaming("作業フォルダは変更されていません。");
    EXPECT_EQ(ControlText(IdWorkingFolder), "C:\\Work");

    std::string star = skin + "mydocuments.ico";
    g_iconAnswer = std::wstring(star.begin(), star.end());
    Click(IdIconChoose);
    ExpectOneBoxNaming("アイコンは変更されていません。");
    EXPECT_EQ(ControlText(IdIconLocation), skin + "reboot.ico,0");

    SetWindowTextA(Control(IdNameField), "新しい名前");
    Click(IdOk);
    ExpectOneBoxNaming("表示名は保存されていません。");
    held.Release();
    EXPECT_EQ(ReadFileBytes(install.settingsPath), bytes);
}

}  // namespace
