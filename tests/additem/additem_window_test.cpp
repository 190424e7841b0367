// The new-item wizard in this process, its dialogs answered by a script: the
// window's state after each step, the requests it makes of the pickers, and
// the one value it leaves in Sidebin.ini.
#include "additem/additem.h"
#include "additem/additem_ids.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "common/shell/pickers.h"
#include "common/win32/platform_calls.h"
#include "common/shell/tool_window.h"
#include "tests/support/additem_roles.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/win_support.h"

using namespace additem_ids;

namespace {

// A settings file as the profile functions write it (Wine rewrites the whole
// file in this form, with no blank lines), with a hand-off left by an earlier
// run among other keys of its section.
const std::string kHead =
    "[Window]\r\nSkinPath=\"C:\\Sidebin\\skin\\\"\r\n"
    "[Launcher]\r\nCount=3\r\n";
const std::string kLeftOver = "tmpAddItemNum=\"C:\\old item.txt\"\r\n";
const std::string kLauncherRest = "Style=1\r\n";
const std::string kTail = "[ItemPath]\r\n1=\"C:\\アプリ\\a.exe\"\r\n2=\"$$SHUTDOWN\"\r\n";
const std::string kFixture = kHead + kLeftOver + kLauncherRest + kTail;

// The file once the wizard has run: the old hand-off gone and, after a
// create, the new one at the end of its section; nothing else touched.
std::string FileWithHandOff(const std::optional<std::string>& value) {
    std::string handOff = value ? "tmpAddItemNum=\"" + *value + "\"\r\n" : "";
    return kHead + kLauncherRest + handOff + kTail;
}

// ---- the window ----

struct WizardState {
    int width, height;
    int selection;
    bool createEnabled;
    std::string path;
    bool operator==(const WizardState&) const = default;
};

std::ostream& operator<<(std::ostream& out, const WizardState& s) {
    return out << s.width << "x" << s.height << " sel " << s.selection << " create "
               << s.createEnabled << " path '" << s.path << "'";
}

WizardState Now() {
    SIZE size = WindowSize(MainWindow());
    return {size.cx, size.cy,
            static_cast<int>(SendMessageA(Control(IdKindList), CB_GETCURSEL, 0, 0)),
            IsWindowEnabled(Control(IdCreate)) != FALSE, ControlText(IdPathEdit)};
}

void SelectKind(int index) {
    SendMessageA(Control(IdKindList), CB_SETCURSEL, static_cast<WPARAM>(index), 0);
    SendCommand(IdKindList, CBN_SELCHANGE);
}

class AdditemWindowTest : public ::testing::Test {
protected:
    ScopedPlatformCalls platform_;
    void SetUp() override {
        WriteFileBytes(install_.settingsPath, kFixture);
        ScriptDialogs(platform_);
        Start();
    }
    void TearDown() override { EndToolWindow(); }
    void Start() {
        std::string exe = install_.toolsFolder + "additem.exe";
        FakeProcess(platform_, "\"" + exe + "\"", exe);
        platform_->fileAttributes = AnyPathExists;
        StartToolWindow(AdditemWindow());
    }
    std::string Settings() const { return ReadFileBytes(install_.settingsPath); }
    void PickFile(const std::string& path) {
        Dialogs().file = path;
        Click(IdPickFile);
    }
    void PickFolder(const std::string& path) {
        Dialogs().AnswerFolder(path);
        Click(IdPickFolder);
    }

    TempFolder temp_{"additem"};
    InstallLayout install_{temp_.Path()};
};

TEST_F(AdditemWindowTest, OpensNarrowWithTheEmptyEntryAndNoHandOff) {
    HWND main = MainWindow();
    char cls[32] = {};
    GetClassNameA(main, cls, sizeof cls);
    EXPECT_STREQ(cls, "NORMAL0");
    EXPECT_EQ(WindowTextOf(main), "新規アイテム追加");
    // The system adds WS_CLIPSIBLINGS to every top-level window.
    DWORD style = static_cast<DWORD>(GetWindowLongA(main, GWL_STYLE)) & ~DWORD{WS_CLIPSIBLINGS};
    EXPECT_EQ(style & 0xFFFF0000u, 0x10CA0000u);
    EXPECT_EQ(Now(), (WizardState{235, 135, 0, false, ""}));

    const char* entries[] = {"", "ファイルを選択", "マイドキュメント", "電源を切る", "再起動"};
    ASSERT_EQ(SendMessageA(Control(IdKindList), CB_GETCOUNT, 0, 0), 5);
    for (int i = 0; i < 5; ++i) {
        char text[64] = {};
        SendMessageA(Control(IdKindList), CB_GETLBTEXT, static_cast<WPARAM>(i),
                     reinterpret_cast<LPARAM>(text));
        EXPECT_STREQ(text, entries[i]);
    }
    // The file group lies right of the narrow client area.
    RECT client{};
    GetClientRect(main, &client);
    EXPECT_LE(client.right, 235);
    // Nothing but the earlier hand-off is gone.
    EXPECT_EQ(Settings(), FileWithHandOff(std::nullopt));
}

// The width alone decides what can be seen: the narrow window shows the
// label, the kind list and the two buttons, the wide one the file group too.
TEST_F(AdditemWindowTest, WidthShowsOrHidesTheFileGroup) {
    auto rectOf = [](WORD id) {
        RECT rect{};
        GetWindowRect(Control(id), &rect);
        MapWindowPoints(nullptr, MainWindow(), reinterpret_cast<POINT*>(&rect), 2);
        return rect;
    };
    RECT client{};
    GetClientRect(MainWindow(), &client);
    for (WORD id : {IdKindLabel, IdKindList, IdCreate, IdCancel}) {
        SCOPED_TRACE(RoleOf(id));
        EXPECT_LE(rectOf(id).right, client.right);
        EXPECT_LE(rectOf(id).bottom, client.bottom);
    }
    for (WORD id : {IdFileGroup, IdPathEdit, IdPickFile, IdPickFolder}) {
        SCOPED_TRACE(RoleOf(id));
        EXPECT_GE(rectOf(id).left, client.right);
        EXPECT_TRUE(IsWindowVisible(Control(id)));
        EXPECT_TRUE(IsWindowEnabled(Control(id)));
    }
    EXPECT_TRUE(GetWindowLongA(Control(IdPathEdit), GWL_STYLE) & ES_READONLY);
    EXPECT_EQ(GetWindowLongA(Control(IdKindList), GWL_STYLE) & 3, CBS_DROPDOWNLIST);

    SelectKind(1);
    GetClientRect(MainWindow(), &client);
    for (WORD id : {IdFileGroup, IdPathEdit, IdPickFile, IdPickFolder}) {
        SCOPED_TRACE(RoleOf(id));
        EXPECT_LE(rectOf(id).right, client.right);
        EXPECT_LE(rectOf(id).bottom, client.bottom);
    }
}

TEST_F(AdditemWindowTest, KindChangesSetSizeCreateAndPath) {
    const std::string picked = "C:\\windows\\notepad.exe";
    const struct Step {
        const char* what;
        int select;  // -1: a file pick instead
        WizardState expected;
    } steps[] = {
        {"choose a file", 1, {490, 135, 1, false, ""}},
        {"file picked", -1, {490, 135, 1, true, picked}},
        {"my documents keeps the path", 2, {235, 135, 2, true, picked}},
        {"shut down", 3, {235, 135, 3, true, picked}},
        {"file again empties it", 1, {490, 135, 1, false, ""}},
        {"file picked again", -1, {490, 135, 1, true, picked}},
        {"reboot", 4, {235, 135, 4, true, picked}},
        {"the empty entry", 0, {235, 135, 0, false, picked}},
        {"file once more", 1, {490, 135, 1, false, ""}},
        {"back to empty", 0, {235, 135, 0, false, ""}},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        if (step.select < 0) {
            PickFile(picked);
        } else {
            SelectKind(step.select);
        }
        EXPECT_EQ(Now(), step.expected);
    }
}

TEST_F(AdditemWindowTest, KindListRunsOnSelectionChangeOnly) {
    SendMessageA(Control(IdKindList), CB_SETCURSEL, 2, 0);
    for (WORD code : {WORD{CBN_DROPDOWN}, WORD{CBN_SELENDOK}, WORD{CBN_CLOSEUP}, WORD{CBN_SETFOCUS},
                      WORD{BN_CLICKED}}) {
        SendCommand(IdKindList, code);
    }
    EXPECT_EQ(Now(), (WizardState{235, 135, 2, false, ""}));
    SendCommand(IdKindList, CBN_SELCHANGE);
    EXPECT_TRUE(Now().createEnabled);
}

TEST_F(AdditemWindowTest, FilePickRequestAndResult) {
    SelectKind(1);
    Dialogs().file.reset();  // cancelled
    Click(IdPickFile);
    ASSERT_EQ(Dialogs().fileCalls.size(), 1u);
    ExpectFileRequest(Dialogs().fileCalls[0], MainWindow(),
                      std::string("すべてのファイル\0*.*\0\0", 22), "ファイルを選択", "*.*");
    EXPECT_TRUE(IsWindowEnabled(MainWindow()));
    EXPECT_EQ(Now(), (WizardState{490, 135, 1, false, ""}));

    PickFile("C:\\My Files\\a b.txt");
    EXPECT_TRUE(IsWindowEnabled(MainWindow()));
    EXPECT_EQ(Now(), (WizardState{490, 135, 1, true, "C:\\My Files\\a b.txt"}));

    // A cancel after a pick keeps the pick.
    Dialogs().file.reset();
    Click(IdPickFile);
    EXPECT_EQ(Now(), (WizardState{490, 135, 1, true, "C:\\My Files\\a b.txt"}));
    EXPECT_EQ(Dialogs().fileCalls.size(), 3u);
}

TEST_F(AdditemWindowTest, FolderPickRequestAndResult) {
    const std::string folder = temp_.Path() + "My Folder";
    MakeFolders(folder);
    SelectKind(1);
    Click(IdPickFolder);  // cancelled
    ASSERT_EQ(Dialogs().folderCalls.size(), 1u);
    // The owner stays enabled: the browser is modal on its own.
    ExpectFolderRequest(Dialogs().folderCalls[0], MainWindow(), "フォルダを選択", true);
    EXPECT_EQ(Now(), (WizardState{490, 135, 1, false, ""}));

    PickFolder(folder);
    EXPECT_EQ(Now(), (WizardState{490, 135, 1, true, folder}));

    Dialogs().folder = FolderAnswer::Cancel;
    Click(IdPickFolder);
    EXPECT_EQ(Now(), (WizardState{490, 135, 1, true, folder}));

    // A drive root keeps its backslash, as the browser gives it.
    PickFolder("C:\\");
    EXPECT_EQ(Now(), (WizardState{490, 135, 1, true, "C:\\"}));
}

// "Jose" stands for the look-alike the ANSI call makes of José: no such
// folder.
DWORD WINAPI JoseIsMissing(LPCSTR path) {
    if (std::string(path).find("Jose") == std::string::npos) return FILE_ATTRIBUTE_NORMAL;
    SetLastError(ERROR_PATH_NOT_FOUND);
    return INVALID_FILE_ATTRIBUTES;
}

// A file whose name came through mangled is told in one box, and the
// earlier pick stays as it was: still shown and still what 作成 hands off.
TEST_F(AdditemWindowTest, APickThatCannotBeHandedOffIsToldAndKeepsTheEarlierOne) {
    platform_->messageBox = RecordBox;
    platform_->fileAttributes = JoseIsMissing;
    SelectKind(1);
    PickFile("C:\\a.txt");
    const struct {
        const char* path;
        const char* reason;
    } cases[] = {
        {"C:\\acc\\??\\a.txt", "Sidebin.ini に保存できない文字"},
        {"C:\\Users\\Jose\\a.txt", "このパスの場所が見つかりません。"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        ShownBoxes().clear();
        PickFile(c.path);
        ASSERT_EQ(ShownBoxes().size(), 1u);
        EXPECT_NE(ShownBoxes()[0].text.find(c.reason), std::string::npos) << ShownBoxes()[0].text;
        EXPECT_NE(ShownBoxes()[0].text.find(std::string("\n\n") + c.path + "\n\n"),
                  std::string::npos)
            << ShownBoxes()[0].text;
        EXPECT_EQ(Now(), (WizardState{490, 135, 1, true, "C:\\a.txt"}));
    }
    Click(IdCreate);
    EXPECT_NE(ReadFileBytes(install_.settingsPath).find("tmpAddItemNum=\"C:\\a.txt\""),
              std::string::npos);
}

TEST_F(AdditemWindowTest, FolderWithoutPathChangesNothing) {
    SelectKind(1);
    Dialogs().folder = FolderAnswer::Virtual;
    Click(IdPickFolder);
    ASSERT_EQ(Dialogs().folderCalls.size(), 1u);
    // "作成" would otherwise hand off an empty target.
    EXPECT_EQ(Now(), (WizardState{490, 135, 1, false, ""}));
    PickFile("C:\\a.txt");
    Click(IdPickFolder);
    EXPECT_EQ(Now(), (WizardState{490, 135, 1, true, "C:\\a.txt"}));
}

TEST_F(AdditemWindowTest, CreateWritesTheHandOffOnceAndEnds) {
    const std::string longest = "C:\\" + std::string(255, 'x');  // 258 bytes, the most
    const struct Case {
        const char* what;
        int kind;
        std::optional<std::string> file;    // picked through the file dialog
        std::optional<std::string> folder;  // through the folder browser
        std::string expected;
    } cases[] = {
        {"file with blanks", 1, "C:\\My Files\\報告 書.txt", {}, "C:\\My Files\\報告 書.txt"},
        {"longest file path", 1, longest, {}, longest},
        {"folder", 1, {}, "C:\\windows", "C:\\windows"},
        {"drive root", 1, {}, "C:\\", "C:\\"},
        {"my documents", 2, {}, {}, "$$MYDOCUMENTS"},
        {"shut down after a pick", 3, "C:\\a.txt", {}, "$$SHUTDOWN"},
        {"reboot", 4, {}, {}, "$$REBOOT"},
    };
    bool first = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (!first) {
            EndToolWindow();
            WriteFileBytes(install_.settingsPath, kFixture);
            Start();
        }
        first = false;
        if (c.file || c.folder) SelectKind(1);
        if (c.file) PickFile(*c.file);
        if (c.folder) PickFolder(*c.folder);
        if (c.kind != 1) SelectKind(c.kind);
        ASSERT_TRUE(IsWindowEnabled(Control(IdCreate)));
        Click(IdCreate);
        EXPECT_EQ(Settings(), FileWithHandOff(c.expected));
        EXPECT_TRUE(ToolClosed());
        EXPECT_TRUE(QuitPosted());
        EXPECT_TRUE(IsWindow(MainWindow()));  // left to the process's end
        // Nothing is written after the hand-off, whatever follows.
        DeleteFileA(install_.settingsPath.c_str());
        Click(IdCreate);
        DestroyWindow(MainWindow());
        EXPECT_FALSE(FileExists(install_.settingsPath));
    }
}

TEST_F(AdditemWindowTest, CreateWithNothingToHandOffIsIgnored) {
    // Reachable only by a WM_COMMAND sent to the disabled button.
    Click(IdCreate);  // the empty entry
    SelectKind(1);
    Click(IdCreate);  // a file kind without a pick
    EXPECT_FALSE(ToolClosed());
    EXPECT_FALSE(QuitPosted());
    EXPECT_EQ(Settings(), FileWithHandOff(std::nullopt));
}

TEST_F(AdditemWindowTest, CancelAndCloseBoxLeaveNoHandOff) {
    PickFile("C:\\a.txt");
    SelectKind(2);
    Click(IdCancel);
    EXPECT_TRUE(ToolClosed());
    EXPECT_TRUE(QuitPosted());
    EXPECT_TRUE(IsWindow(MainWindow()));
    EXPECT_EQ(Settings(), FileWithHandOff(std::nullopt));

    EndToolWindow();
    WriteFileBytes(install_.settingsPath, kFixture);
    Start();
    SelectKind(4);
    SendMessageA(MainWindow(), WM_CLOSE, 0, 0);
    EXPECT_FALSE(IsWindow(MainWindow()));
    EXPECT_TRUE(ToolClosed());
    EXPECT_TRUE(QuitPosted());
    EXPECT_EQ(Settings(), FileWithHandOff(std::nullopt));
}

TEST_F(AdditemWindowTest, WithoutASettingsFileCreateMakesOne) {
    EndToolWindow();
    DeleteFileA(install_.settingsPath.c_str());
    Start();
    SelectKind(3);
    Click(IdCreate);
    EXPECT_EQ(Settings(), "[Launcher]\r\ntmpAddItemNum=\"$$SHUTDOWN\"\r\n");
}

}  // namespace
