// The filer options window in the test process: the tool's own tables and
// routines on the real controls, with the modal dialogs answered through the
// platform seam and drops sent as real drop handles.
#include "fileropt/fileropt.h"
#include "fileropt/fileropt_ids.h"

#include <commctrl.h>
#include <objbase.h>
#include <shlobj.h>
#include <shobjidl.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/shell/pickers.h"
#include "common/win32/platform_calls.h"
#include "tests/support/fileropt_roles.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/win_support.h"

using namespace fileropt_ids;

namespace {

constexpr char kAbsent[] = "<absent>";

std::string Quoted(const std::string& path) { return "\"" + path + "\""; }

std::vector<std::string> Rows() {
    HWND list = Control(IdOpenWithList);
    std::vector<std::string> rows;
    int count = static_cast<int>(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
        char text[1024] = {};
        LVITEMA item{};
        item.iSubItem = 0;
        item.pszText = text;
        item.cchTextMax = sizeof text;
        SendMessageA(list, LVM_GETITEMTEXTA, static_cast<WPARAM>(i),
                     reinterpret_cast<LPARAM>(&item));
        rows.push_back(text);
    }
    return rows;
}

int SelectedRow() {
    return static_cast<int>(SendMessageA(Control(IdOpenWithList), LVM_GETNEXTITEM,
                                         static_cast<WPARAM>(-1), LVNI_SELECTED));
}

void SelectRow(int row) {
    LVITEMA item{};
    item.state = LVIS_SELECTED;
    item.stateMask = LVIS_SELECTED;
    SendMessageA(Control(IdOpenWithList), LVM_SETITEMSTATE, static_cast<WPARAM>(row),
                 reinterpret_cast<LPARAM>(&item));
}

RECT ClientRect(WORD id) {
    RECT rect{};
    GetWindowRect(Control(id), &rect);
    MapWindowPoints(nullptr, MainWindow(), reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}

// ---- drops ----
// A drop handle as the shell makes one: a DROPFILES header and the ANSI
// paths, each terminated, with an empty one at the end.
HDROP MakeDrop(const std::vector<std::string>& files) {
    std::string names;
    for (const std::string& file : files) names += file + '\0';
    names += '\0';
    HGLOBAL memory = GlobalAlloc(GHND, sizeof(DROPFILES) + names.size());
    auto* header = static_cast<DROPFILES*>(GlobalLock(memory));
    header->pFiles = sizeof(DROPFILES);
    header->fWide = FALSE;
    names.copy(reinterpret_cast<char*>(header + 1), names.size());
    GlobalUnlock(memory);
    return static_cast<HDROP>(memory);
}

bool Released(HDROP drop) { return GlobalFlags(drop) == GMEM_INVALID_HANDLE; }

void MakeShortcut(const std::string& linkPath, const std::string& target) {
    CoInitialize(nullptr);
    IShellLinkA* link = nullptr;
    ASSERT_TRUE(SUCCEEDED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER,
                                           IID_IShellLinkA, reinterpret_cast<void**>(&link))));
    link->SetPath(target.c_str());
    IPersistFile* file = nullptr;
    link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file));
    WCHAR widePath[MAX_PATH] = {};
    MultiByteToWideChar(CP_ACP, 0, linkPath.c_str(), -1, widePath, MAX_PATH);
    EXPECT_TRUE(SUCCEEDED(file->Save(widePath, TRUE)));
    file->Release();
    link->Release();
    CoUninitialize();
}

class FileroptWindowTest : public ::testing::Test {
protected:
    ScopedPlatformCalls platform_;
    void Start(const std::string& settings) {
        if (!settings.empty()) WriteFileBytes(install_.settingsPath, settings);
        std::string module = install_.toolsFolder + "fileropt.exe";
        FakeProcess(platform_, "\"" + module + "\"", module);
        platform_->fileAttributes = AnyPathExists;
        ScriptDialogs(platform_);
        StartToolWindow(FileroptWindow());
        ASSERT_NE(MainWindow(), nullptr);
    }
    void TearDown() override { EndToolWindow(); }
    std::string Setting(const char* section, const char* key) {
        return ReadSetting(install_.settingsPath, section, key, kAbsent);
    }

    TempFolder temp_{"fileropt"};
    InstallLayout install_{temp_.Path()};
};

const std::string kTwoEntries =
    "[Filer]\r\nRootFolder=\"C:\\Data\\\"\r\n"
    "[OpenWith]\r\n1=\"\"C:\\Tools\\a.exe\"\"\r\n2=\"\"C:\\Tools\\b.exe\"\"\r\n";

TEST_F(FileroptWindowTest, StartShowsTheFolderAndTheListInItsColumn) {
    Start(kTwoEntries);
    EXPECT_EQ(WindowTextOf(MainWindow()), "ファイラ　オプション");
    SIZE size = WindowSize(MainWindow());
    EXPECT_EQ(size.cx, 406);
    EXPECT_EQ(size.cy, 382);
    EXPECT_TRUE(GetWindowLongA(MainWindow(), GWL_EXSTYLE) & WS_EX_ACCEPTFILES);
    EXPECT_EQ(ControlText(IdRootFolder), "C:\\Data\\");
    EXPECT_TRUE(GetWindowLongA(Control(IdRootFolder), GWL_STYLE) & ES_READONLY);
    EXPECT_EQ(Rows(),
              (std::vector<std::string>{Quoted("C:\\Tools\\a.exe"), Quoted("C:\\Tools\\b.exe")}));
    EXPECT_EQ(SelectedRow(), -1);

    HWND list = Control(IdOpenWithList);
    EXPECT_EQ(SendMessageA(list, LVM_GETEXTENDEDLISTVIEWSTYLE, 0, 0),
              LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
    char title[64] = {};
    LVCOLUMNA column{};
    column.mask = LVCF_FMT | LVCF_WIDTH | LVCF_TEXT;
    column.pszText = title;
    column.cchTextMax = sizeof title;
    ASSERT_TRUE(SendMessageA(list, LVM_GETCOLUMNA, 0, reinterpret_cast<LPARAM>(&column)));
    EXPECT_STREQ(title, "実行ファイルパス");
    EXPECT_EQ(column.cx, 450);
    EXPECT_EQ(column.fmt & LVCFMT_JUSTIFYMASK, LVCFMT_LEFT);
    EXPECT_FALSE(SendMessageA(list, LVM_GETCOLUMNA, 1, reinterpret_cast<LPARAM>(&column)));
}

TEST_F(FileroptWindowTest, NoSettingsFileShowsNothingAndStoresAnEmptyFolder) {
    Start("");
    EXPECT_EQ(ControlText(IdRootFolder), "");
    EXPECT_TRUE(Rows().empty());
    Click(IdOk);
    EXPECT_TRUE(QuitPosted());
    EXPECT_EQ(Setting("Filer", "RootFolder"), "");  // created, empty
    EXPECT_NE(ReadFileBytes(install_.settingsPath).find("RootFolder=\"\""), std::string::npos);
}

// A held file would show an empty folder and list, and closing would store
// the empty folder over the real one: the tool ends before it shows, also
// when the profile functions leave no last error behind (Windows may not).

TEST_F(FileroptWindowTest, AHeldFileEndsTheToolBeforeItShows) {
    WriteFileBytes(install_.settingsPath, kTwoEntries);
    const std::string bytes = ReadFileBytes(install_.settingsPath);
    ShownBoxes().clear();
    platform_->messageBox = RecordBox;
    ProfileLeavingNoError(platform_);
    FileHold held(install_.settingsPath);
    ASSERT_TRUE(held.Held());
    std::string module = install_.toolsFolder + "fileropt.exe";
    FakeProcess(platform_, "\"" + module + "\"", module);
    EXPECT_EQ(StartToolWindow(FileroptWindow()), nullptr);
    EXPECT_TRUE(ToolClosed());
    EXPECT_TRUE(QuitPosted());
    ASSERT_EQ(ShownBoxes().size(), 1u);
    EXPECT_NE(ShownBoxes()[0].text.find("何も変更せずに"), std::string::npos)
        << ShownBoxes()[0].text;
    held.Release();
    EXPECT_EQ(ReadFileBytes(install_.settingsPath), bytes);
}

TEST_F(FileroptWindowTest, ChangeShowsThePickedFolderEndingInABackslash) {
    std::string data = temp_.Path() + "Data";
    MakeFolders(data);
    struct Case {
        std::string picked;  // empty: cancelled
        std::string shown;
    };
    const Case cases[] = {
        {data, data + "\\"},
        {"C:\\", "C:\\"},
        {"", "C:\\Data\\"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.picked);
        Start(kTwoEntries);
        Dialogs().AnswerFolder(c.picked);
        Click(IdChangeRoot);
        ASSERT_EQ(Dialogs().folderCalls.size(), 1u);
        ExpectFolderRequest(Dialogs().folderCalls[0], MainWindow(), "初期表示フォルダを選択", true);
        EXPECT_EQ(ControlText(IdRootFolder), c.shown);
        // Stored only when the window ends.
        EXPECT_EQ(Setting("Filer", "RootFolder"), "C:\\Data\\");
        Click(IdOk);
        EXPECT_EQ(Setting("Filer", "RootFolder"), c.shown);
        EndToolWindow();
    }
}

TEST_F(FileroptWindowTest, OkAndTheCloseBoxStoreTheSameFolderOnce) {
    for (bool closeBox : {false, true}) {
        SCOPED_TRACE(closeBox ? "close box" : "OK");
        Start(kTwoEntries);
        if (closeBox) {
            SendMessageA(MainWindow(), WM_CLOSE, 0, 0);
            EXPECT_FALSE(IsWindow(MainWindow()));
        } else {
            Click(IdOk);
            EXPECT_TRUE(IsWindow(MainWindow()));  // ends on the quit message
        }
        EXPECT_TRUE(QuitPosted());
        EXPECT_EQ(Setting("Filer", "RootFolder"), "C:\\Data\\");
        EXPECT_NE(ReadFileBytes(install_.settingsPath).find("RootFolder=\"C:\\Data\\\""),
                  std::string::npos);
        // The list is not touched by closing.
        EXPECT_EQ(Setting("OpenWith", "1"), Quoted("C:\\Tools\\a.exe"));
        // A later destruction does not store again.
        WritePrivateProfileStringA("Filer", "RootFolder", "later", install_.settingsPath.c_str());
        if (IsWindow(MainWindow())) DestroyWindow(MainWindow());
        EXPECT_EQ(Setting("Filer", "RootFolder"), "later");
        EndToolWindow();
        WritePrivateProfileStringA("Filer", "RootFolder", "\"C:\\Data\\\"",
                                   install_.settingsPath.c_str());
    }
}

TEST_F(FileroptWindowTest, AnOverlongStoredFolderIsShownAsReadAndStoredInAPathBuffer) {
    std::string folder = "C:\\" + std::string(300, 'f') + "\\";
    Start("[Filer]\r\nRootFolder=\"" + folder + "\"\r\n");
    EXPECT_EQ(ControlText(IdRootFolder), folder);
    Click(IdOk);
    EXPECT_EQ(Setting("Filer", "RootFolder"), folder.substr(0, 259));
}

TEST_F(FileroptWindowTest, ResizingLeavesEveryControlInPlace) {
    Start(kTwoEntries);
    std::vector<RECT> before;
    for (WORD id = IdRootFolder; id <= IdOk; ++id) before.push_back(ClientRect(id));
    EXPECT_EQ(before[IdOpenWithList - IdRootFolder].left, 22);
    EXPECT_EQ(before[IdOpenWithList - IdRootFolder].top, 167);
    SetWindowPos(MainWindow(), nullptr, 0, 0, 700, 600, SWP_NOMOVE | SWP_NOZORDER);
    PumpMessages();
    ShowWindow(MainWindow(), SW_MAXIMIZE);
    PumpMessages();
    for (WORD id = IdRootFolder; id <= IdOk; ++id) {
        RECT now = ClientRect(id);
        const RECT& was = before[id - IdRootFolder];
        EXPECT_TRUE(EqualRect(&now, &was)) << RoleOf(id);
    }
}

TEST_F(FileroptWindowTest, AddAsksTheFileDialogWithTheWindowDisabled) {
    Start(kTwoEntries);
    Dialogs().file = "C:\\Tools\\new.exe";
    Click(IdAddProgram);
    ASSERT_EQ(Dialogs().fileCalls.size(), 1u);
    ExpectFileRequest(Dialogs().fileCalls[0], MainWindow(),
                      std::string("実行ファイル(*.exe)\0*.exe\0\0", 27), "実行ファイルを選択",
                      "exe");
    EXPECT_TRUE(IsWindowEnabled(MainWindow()));
    EXPECT_EQ(Rows().back(), Quoted("C:\\Tools\\new.exe"));
    EXPECT_EQ(Setting("OpenWith", "3"), Quoted("C:\\Tools\\new.exe"));

    std::string before = ReadFileBytes(install_.settingsPath);
    Dialogs().file.reset();
    Click(IdAddProgram);
    EXPECT_TRUE(IsWindowEnabled(MainWindow()));
    EXPECT_EQ(Rows().size(), 3u);
    EXPECT_EQ(ReadFileBytes(install_.settingsPath), before);
}

TEST_F(FileroptWindowTest, ButtonsMoveAndDeleteTheSelectedRowOnTheList) {
    Start(kTwoEntries + "3=\"\"C:\\Tools\\c.exe\"\"\r\n");
    HWND list = Control(IdOpenWithList);
    // Nothing selected: every edit does nothing.
    std::string before = ReadFileBytes(install_.settingsPath);
    for (WORD id : {IdRemoveEntry, IdMoveUp, IdMoveDown}) Click(id);
    EXPECT_EQ(ReadFileBytes(install_.settingsPath), before);
    EXPECT_EQ(Rows().size(), 3u);

    SelectRow(2);
    Click(IdMoveUp);
    EXPECT_EQ(Rows(),
              (std::vector<std::string>{Quoted("C:\\Tools\\a.exe"), Quoted("C:\\Tools\\c.exe"),
                                        Quoted("C:\\Tools\\b.exe")}));
    EXPECT_EQ(SelectedRow(), 1);
    EXPECT_EQ(SendMessageA(list, LVM_GETSELECTEDCOUNT, 0, 0), 1);
    EXPECT_EQ(Setting("OpenWith", "2"), Quoted("C:\\Tools\\c.exe"));
    Click(IdMoveDown);
    Click(IdMoveDown);  // already last
    EXPECT_EQ(SelectedRow(), 2);
    EXPECT_EQ(Setting("OpenWith", "3"), Quoted("C:\\Tools\\c.exe"));
    SelectRow(0);
    EXPECT_EQ(SendMessageA(list, LVM_GETSELECTEDCOUNT, 0, 0), 1);
    Click(IdRemoveEntry);
    EXPECT_EQ(Rows(),
              (std::vector<std::string>{Quoted("C:\\Tools\\b.exe"), Quoted("C:\\Tools\\c.exe")}));
    EXPECT_EQ(SelectedRow(), -1);
    EXPECT_EQ(Setting("OpenWith", "3"), kAbsent);
}

TEST_F(FileroptWindowTest, DropsAddTheFirstProgramOnTheWindowAndOnTheList) {
    std::string folder = temp_.Path();
    std::string program = folder + "tool.exe";
    std::string document = folder + "readme.txt";
    WriteFileBytes(program, "MZ");
    WriteFileBytes(document, "text");
    MakeFolders(folder + "bin.exe");
    MakeFolders(folder + "plain");
    MakeShortcut(folder + "tool.lnk", program);
    MakeShortcut(folder + "readme.lnk", document);
    MakeShortcut(folder + "plain.lnk", folder + "plain");
    WriteFileBytes(folder + "broken.lnk", "not a shortcut");

    struct Case {
        std::vector<std::string> files;
        bool onList;
        std::string stored;  // empty: ignored
    };
    const Case cases[] = {
        {{"C:\\Apps\\TOOL.EXE", "C:\\Apps\\second.exe", "C:\\Apps\\third.exe"},
         false,
         "C:\\Apps\\TOOL.EXE"},
        {{document, program}, false, ""},  // only the first counts
        {{"\\\\server\\share\\tool.exe"}, false, ""},
        {{folder + "bin.exe"}, false, folder + "bin.exe"},
        {{folder + "plain"}, false, ""},
        {{folder + "tool.lnk"}, false, program},
        {{folder + "readme.lnk"}, false, ""},
        {{folder + "plain.lnk"}, false, ""},
        {{folder + "broken.lnk"}, false, ""},
        {{program}, true, program},
        {{folder + "tool.lnk"}, true, program},
        {{document}, true, ""},
        {{}, false, ""},
    };
    Start("");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.files.empty() ? "empty drop"
                                     : c.files.front() + (c.onList ? " on the list" : ""));
        std::size_t rowsBefore = Rows().size();
        HDROP drop = MakeDrop(c.files);
        ASSERT_FALSE(Released(drop));
        SendMessageA(c.onList ? Control(IdOpenWithList) : MainWindow(), WM_DROPFILES,
                     reinterpret_cast<WPARAM>(drop), 0);
        EXPECT_TRUE(Released(drop));
        std::vector<std::string> rows = Rows();
        if (c.stored.empty()) {
            EXPECT_EQ(rows.size(), rowsBefore);
        } else {
            ASSERT_EQ(rows.size(), rowsBefore + 1);
            EXPECT_EQ(rows.back(), Quoted(c.stored));
            EXPECT_EQ(Setting("OpenWith", std::to_string(rows.size()).c_str()), Quoted(c.stored));
        }
    }
}

// Resolving a dropped shortcut brings COM up for itself and takes it down
// only when it brought it up: COM the thread already has, in either
// apartment mode, is still there afterwards.
TEST_F(FileroptWindowTest, AShortcutDropLeavesTheThreadsComAsItWas) {
    std::string program = temp_.Path() + "tool.exe";
    WriteFileBytes(program, "MZ");
    MakeShortcut(temp_.Path() + "tool.lnk", program);
    for (DWORD mode : {COINIT_APARTMENTTHREADED, COINIT_MULTITHREADED}) {
        SCOPED_TRACE(mode == COINIT_MULTITHREADED ? "multithreaded" : "apartment");
        Start("");
        ASSERT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, mode)));
        HDROP drop = MakeDrop({temp_.Path() + "tool.lnk"});
        SendMessageA(MainWindow(), WM_DROPFILES, reinterpret_cast<WPARAM>(drop), 0);
        EXPECT_TRUE(Released(drop));
        EXPECT_EQ(Rows(), (std::vector<std::string>{Quoted(program)}));
        // Still initialised in this mode: a further call only counts up.
        EXPECT_EQ(CoInitializeEx(nullptr, mode), S_FALSE);
        CoUninitialize();
        CoUninitialize();
        EndToolWindow();
        DeleteFileA(install_.settingsPath.c_str());
    }
}

}  // namespace
