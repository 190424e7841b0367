// Names that code page 932 cannot hold (Korean, e with an accent), made with
// the wide API, met by the real programs through their ANSI calls: as their
// own folder, picked in the real file dialog, and dropped on fileropt. What
// the tool got is never stored; the user is told in one box, and every key
// stays as it was.
#include <windows.h>
#include <commctrl.h>
#include <shellapi.h>
#include <shlobj.h>

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "additem/additem_ids.h"
#include "fileropt/fileropt_ids.h"
#include "itemprop/itemprop_ids.h"
#include "setupinfo/setupinfo_ids.h"
#include "tests/support/fileropt_driver.h"
#include "tests/support/remote_tree.h"
#include "tests/support/win_support.h"

namespace {

const wchar_t kKorean[] = L"\uD55C\uAE00";  // 한글
const wchar_t kAccented[] = L"Jos\u00E9";   // José: code page 932 has no é

// What every run starts from: keys of every tool, in the form the profile
// functions write (so a rewrite of the whole file leaves the bytes as they are).
const std::string kSettings =
    "[Window]\r\nSkinPath=\"C:\\Skins\\\"\r\n"
    "[ItemPath]\r\n7=\"C:\\windows\\notepad.exe\"\r\n"
    "[ItemName]\r\n7=\"メモ帳\"\r\n"
    "[Filer]\r\nRootFolder=\"C:\\Data\\\"\r\n"
    "[OpenWith]\r\n1=\"\"C:\\Tools\\a.exe\"\"\r\n";

// The ANSI form the tools get: a character code page 932 lacks becomes '?'
// or a look-alike.
std::string Ansi(const std::wstring& wide) {
    std::string ansi(wide.size() * 2 + 1, '\0');
    int n = WideCharToMultiByte(CP_ACP, 0, wide.c_str(), -1, ansi.data(),
                                static_cast<int>(ansi.size()), nullptr, nullptr);
    ansi.resize(n > 0 ? static_cast<std::size_t>(n - 1) : 0);
    return ansi;
}

bool WriteWide(const std::wstring& path, const std::string& bytes) {
    HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    DWORD written = 0;
    BOOL ok = WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    CloseHandle(file);
    return ok && written == bytes.size();
}

std::string ReadWide(const std::wstring& path) {
    std::string bytes;
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                              nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return "(missing)";
    char chunk[4096];
    DWORD got = 0;
    while (ReadFile(file, chunk, sizeof chunk, &got, nullptr) && got) bytes.append(chunk, got);
    CloseHandle(file);
    return bytes;
}

void RemoveWideTree(const std::wstring& folder) {
    WIN32_FIND_DATAW found{};
    HANDLE search = FindFirstFileW((folder + L"*").c_str(), &found);
    if (search != INVALID_HANDLE_VALUE) {
        do {
            std::wstring name = found.cFileName;
            if (name == L"." || name == L"..") continue;
            if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
                RemoveWideTree(folder + name + L"\\");
            } else {
                SetFileAttributesW((folder + name).c_str(), FILE_ATTRIBUTE_NORMAL);
                DeleteFileW((folder + name).c_str());
            }
        } while (FindNextFileW(search, &found));
        FindClose(search);
    }
    RemoveDirectoryW(folder.c_str());
}

// A folder below `root` of a wide name (ending with a backslash), made anew
// and removed with all it holds at the end: the temporary folder's own
// removal goes through the ANSI calls, which cannot name it.
class WideFolder {
public:
    WideFolder(const std::string& root, const wchar_t* name) : path_(Wide(root) + name + L"\\") {
        RemoveWideTree(path_);
        CreateDirectoryW(path_.c_str(), nullptr);
    }
    ~WideFolder() { RemoveWideTree(path_); }
    WideFolder(const WideFolder&) = delete;
    WideFolder& operator=(const WideFolder&) = delete;
    const std::wstring& Path() const { return path_; }

private:
    std::wstring path_;
};

struct OwnFolderCase {
    const char* exe;
    const char* argument;  // after the quoted path, blank included
};

const OwnFolderCase kOwnFolderCases[] = {
    {"itemprop.exe", " 7"},
    {"fileropt.exe", ""},
    {"setupinfo.exe", " 1.00F"},
    {"additem.exe", ""},
};

// Installed below a folder whose name the ANSI module path cannot carry, a
// tool would look for Sidebin.ini in a folder that does not exist and call
// the file busy. It says what is wrong instead, shows no window and writes
// nothing, not even the key additem removes on opening.
TEST(UnstorablePath, AToolThatCannotNameItsOwnFolderSaysSoAndEnds) {
    TempFolder temp("own-folder");
    for (const wchar_t* name : {kKorean, kAccented}) {
        WideFolder folder(temp.Path(), name);
        const std::wstring& program = folder.Path();
        std::wstring tools = program + L"tools\\";
        ASSERT_TRUE(CreateDirectoryW(tools.c_str(), nullptr));
        std::wstring settings = program + L"Sidebin.ini";
        const std::string withHandOff = kSettings + "[Launcher]\r\ntmpAddItemNum=\"$$REBOOT\"\r\n";
        for (const OwnFolderCase& c : kOwnFolderCases) {
            SCOPED_TRACE(c.exe);
            ASSERT_TRUE(WriteWide(settings, withHandOff));
            std::wstring exe = tools + Wide(c.exe);
            ASSERT_TRUE(CopyFileW(Wide(DistToolsFolder() + c.exe).c_str(), exe.c_str(), FALSE));
            ToolProcess tool(exe, L"\"" + exe + L"\"" + Wide(c.argument));
            ASSERT_TRUE(tool.Started());
            MessageBoxSeen box = ReadAndAnswerMessageBox(tool.ProcessId());
            ASSERT_TRUE(box.found) << "no box";
            EXPECT_NE(box.text.find("このプログラムのフォルダを特定できないため"),
                      std::string::npos)
                << box.text;
            EXPECT_NE(box.text.find(Ansi(exe)), std::string::npos) << "names the path as it got it";
            EXPECT_EQ(box.text.find("使用中"), std::string::npos) << "no busy file blamed";
            EXPECT_FALSE(box.ownerVisible);
            EXPECT_EQ(tool.WaitForExit(), 0u);
            EXPECT_EQ(ReadWide(settings), withHandOff) << "the file changed";
        }
    }
}

constexpr DWORD kTimeout = 20000;

// The installs of the picker and drop cases lie under plain names; only the
// file chosen lies below a folder code page 932 cannot name.
class UnstorablePickTest : public ::testing::Test {
protected:
    void SetUp() override {
        WriteFileBytes(install_.settingsPath, kSettings);
        korean_ = koreanFolder_.Path() + L"tool.exe";
        accented_ = accentedFolder_.Path() + L"tool.exe";
        ASSERT_TRUE(WriteWide(korean_, "MZ"));
        ASSERT_TRUE(WriteWide(accented_, "MZ"));
    }

    std::unique_ptr<ToolProcess> Start(const char* exe) {
        std::string path = install_.InstallTool(exe);
        auto tool = std::make_unique<ToolProcess>(path, "\"" + path + "\"");
        main_ = tool->WaitForWindow();
        return tool;
    }

    // Types the wide path into the real open-file dialog and presses OK.
    void ChooseInFileDialog(DWORD processId, const char* title, const std::wstring& path) {
        HWND dialog = WaitForTopWindow(processId, title);
        ASSERT_NE(dialog, nullptr) << title;
        HWND field = nullptr;
        WaitUntil([&] { return (field = FileDialogNameField(dialog)) != nullptr; });
        ASSERT_NE(field, nullptr);
        SendMessageW(field, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(path.c_str()));
        PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED),
                     reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDOK)));
        // The dialog took the name: the next box is the tool's.
        ASSERT_TRUE(WaitUntil([&] { return !IsWindow(dialog); })) << "the dialog stayed open";
    }

    // The one box that tells the refused path; its text.
    std::string RefusalBox(DWORD processId) {
        MessageBoxSeen box = ReadAndAnswerMessageBox(processId);
        EXPECT_TRUE(box.found) << "no box";
        EXPECT_EQ(box.ownerClass, "NORMAL0");
        EXPECT_NE(box.text.find("選択した場所は使えません。"), std::string::npos) << box.text;
        EXPECT_TRUE(box.ownerVisible);
        return box.text;
    }

    TempFolder temp_{"unstorable"};
    InstallLayout install_{temp_.Path()};
    WideFolder koreanFolder_{temp_.Path(), kKorean};
    WideFolder accentedFolder_{temp_.Path(), kAccented};
    std::wstring korean_;
    std::wstring accented_;
    HWND main_ = nullptr;
};

TEST_F(UnstorablePickTest, AdditemTellsAFileItCannotHandOffAndKeepsNoneOfIt) {
    auto tool = Start("additem.exe");
    ASSERT_NE(main_, nullptr);
    HWND kinds = GetDlgItem(main_, additem_ids::IdKindList);
    SendMessageA(kinds, CB_SETCURSEL, 1, 0);
    SendMessageA(main_, WM_COMMAND, MAKEWPARAM(additem_ids::IdKindList, CBN_SELCHANGE),
                 reinterpret_cast<LPARAM>(kinds));
    for (const std::wstring& file : {korean_, accented_}) {
        SCOPED_TRACE(Ansi(file));
        PostMessageA(GetDlgItem(main_, additem_ids::IdPickFile), BM_CLICK, 0, 0);
        ChooseInFileDialog(tool->ProcessId(), "ファイルを選択", file);
        std::string text = RefusalBox(tool->ProcessId());
        EXPECT_NE(text.find("選択は変更されていません。"), std::string::npos) << text;
        ASSERT_TRUE(WaitUntil([&] { return IsWindowEnabled(main_) != FALSE; }));
        EXPECT_EQ(WindowTextOf(GetDlgItem(main_, additem_ids::IdPathEdit)), "");
        EXPECT_FALSE(IsWindowEnabled(GetDlgItem(main_, additem_ids::IdCreate)));
    }
    PostMessageA(main_, WM_CLOSE, 0, 0);
    EXPECT_EQ(tool->WaitForExit(), 0u);
    EXPECT_EQ(ReadFileBytes(install_.settingsPath), kSettings);
}

TEST_F(UnstorablePickTest, FileroptTellsAProgramFromTheDialogItCannotStore) {
    auto tool = Start("fileropt.exe");
    ASSERT_NE(main_, nullptr);
    const FileroptList list(main_, tool->ProcessId());
    PostMessageA(GetDlgItem(main_, fileropt_ids::IdAddProgram), BM_CLICK, 0, 0);
    ChooseInFileDialog(tool->ProcessId(), "実行ファイルを選択", korean_);
    std::string text = RefusalBox(tool->ProcessId());
    EXPECT_NE(text.find("Sidebin.ini に保存できない文字"), std::string::npos) << text;
    EXPECT_NE(text.find(Ansi(korean_)), std::string::npos) << text;
    EXPECT_NE(text.find("「開く...」の一覧は変更されていません。"), std::string::npos) << text;
    EXPECT_EQ(list.Count(), 1);
    PostMessageA(GetDlgItem(main_, fileropt_ids::IdOk), BM_CLICK, 0, 0);
    EXPECT_EQ(tool->WaitForExit(), 0u);
    EXPECT_EQ(ReadFileBytes(install_.settingsPath), kSettings);
}

// A drop as the shell delivers it: the DROPFILES block in the tool's own
// memory (a handle from this process would mean nothing there), names in
// UTF-16, sent to the window (a drop posted from another process is not
// delivered under Wine). The handler may show a box, so the send runs
// beside the thread that answers it.
class Drop {
public:
    Drop(const ToolProcess& tool, HWND target, const std::wstring& file)
        : memory_(tool.ProcessId()) {
        std::vector<char> block(sizeof(DROPFILES) + (file.size() + 2) * sizeof(wchar_t), '\0');
        auto* header = reinterpret_cast<DROPFILES*>(block.data());
        header->pFiles = sizeof(DROPFILES);
        header->fWide = TRUE;
        std::copy(file.begin(), file.end(),
                  reinterpret_cast<wchar_t*>(block.data() + sizeof(DROPFILES)));
        memory_.Write(0, block.data(), block.size());
        sender_ = std::thread([target, drop = memory_.At(0)] {
            DWORD_PTR result = 0;
            SendMessageTimeoutA(target, WM_DROPFILES, reinterpret_cast<WPARAM>(drop), 0,
                                SMTO_ABORTIFHUNG, kTimeout, &result);
        });
    }
    ~Drop() { Handled(); }
    void Handled() {
        if (sender_.joinable()) sender_.join();
    }

private:
    RemoteMemory memory_;
    std::thread sender_;
};

TEST_F(UnstorablePickTest, FileroptTellsEachDroppedProgramItCannotStoreAndTakesTheNext) {
    auto tool = Start("fileropt.exe");
    ASSERT_NE(main_, nullptr);
    const FileroptList list(main_, tool->ProcessId());
    struct DropCase {
        const char* what;
        std::wstring file;
        const char* reason;
    };
    const DropCase cases[] = {
        {"a Korean folder", korean_, "Sidebin.ini に保存できない文字"},
        // Either a '?' or the look-alike Jose, which names nothing.
        {"an accented folder", accented_, "Sidebin.ini に保存できない文字"},
        {"300 characters", Wide("C:\\" + std::string(290, 'd') + "\\t.exe"), "パスが長すぎる"},
    };
    for (const DropCase& c : cases) {
        SCOPED_TRACE(c.what);
        for (HWND target : {main_, list.Handle()}) {
            Drop drop(*tool, target, c.file);
            std::string text = RefusalBox(tool->ProcessId());
            drop.Handled();
            EXPECT_NE(text.find(c.reason), std::string::npos) << text;
            EXPECT_EQ(list.Count(), 1);
        }
    }
    // A program that can be stored still goes in, without a box.
    std::string plain = temp_.Path() + "plain.exe";
    WriteFileBytes(plain, "MZ");
    { Drop drop(*tool, list.Handle(), Wide(plain)); }
    EXPECT_EQ(WaitForDialog(tool->ProcessId(), nullptr, 300), nullptr) << "a box for a good drop";
    EXPECT_EQ(list.Count(), 2);
    PostMessageA(GetDlgItem(main_, fileropt_ids::IdOk), BM_CLICK, 0, 0);
    EXPECT_EQ(tool->WaitForExit(), 0u);
    std::string expected = kSettings + "2=\"\"" + plain + "\"\"\r\n";
    EXPECT_EQ(ReadFileBytes(install_.settingsPath), expected);
}

// Each tool's folder button, the real folder browser, and a folder of the
// desktop (the root of the browser's tree) whose name code page 932 cannot
// hold, picked by typing its name into the tree.
struct FolderPickCase {
    const char* exe;
    const char* argument;
    WORD button;
    WORD field;           // where the folder would be shown
    const char* outcome;  // the tool's words for what stays
};

const FolderPickCase kFolderPickCases[] = {
    {"itemprop.exe", " 7", itemprop_ids::IdWorkingFolderChoose, itemprop_ids::IdWorkingFolder,
     "作業フォルダは変更されていません。"},
    {"fileropt.exe", "", fileropt_ids::IdChangeRoot, fileropt_ids::IdRootFolder,
     "初期表示フォルダは変更されていません。"},
    {"setupinfo.exe", " 1.00F", setupinfo_ids::IdChoose, setupinfo_ids::IdRootFolder,
     "初期表示フォルダは保存されていません。"},
    {"additem.exe", "", additem_ids::IdPickFolder, additem_ids::IdPathEdit,
     "選択は変更されていません。"},
};

TEST_F(UnstorablePickTest, EachFolderPickerTellsAFolderItCannotStore) {
    wchar_t desktop[MAX_PATH] = {};
    ASSERT_EQ(SHGetFolderPathW(nullptr, CSIDL_DESKTOPDIRECTORY, nullptr, 0, desktop), S_OK);
    // Its own name, so that test programs side by side never pick each other's.
    const std::wstring name =
        std::wstring(kKorean) + L" zz" + std::to_wstring(GetCurrentProcessId());
    const std::wstring folder = std::wstring(desktop) + L"\\" + name;
    ASSERT_TRUE(CreateDirectoryW(folder.c_str(), nullptr) ||
                GetLastError() == ERROR_ALREADY_EXISTS);
    for (const FolderPickCase& c : kFolderPickCases) {
        SCOPED_TRACE(c.exe);
        WriteFileBytes(install_.settingsPath, kSettings);
        std::string exe = install_.InstallTool(c.exe);
        ToolProcess tool(exe, "\"" + exe + "\"" + c.argument);
        HWND main = tool.WaitForWindow();
        ASSERT_NE(main, nullptr);
        const std::string shownBefore = WindowTextOf(GetDlgItem(main, c.field));
        PostMessageA(GetDlgItem(main, c.button), BM_CLICK, 0, 0);
        HWND browser = WaitForDialog(tool.ProcessId(), main);
        ASSERT_NE(browser, nullptr);
        HWND treeWindow = FindChildByClass(browser, "SysTreeView32");
        ASSERT_NE(treeWindow, nullptr);
        {
            // The tree shows the name as the ANSI message gives it.
            RemoteTree tree(treeWindow, tool.ProcessId());
            HTREEITEM picked = nullptr;
            for (HTREEITEM child : tree.Children(tree.Next(nullptr, TVGN_ROOT))) {
                if (tree.Text(child) == Ansi(name)) picked = child;
            }
            ASSERT_NE(picked, nullptr) << Ansi(name);
            tree.Select(picked);
        }
        PostMessageA(browser, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
        ASSERT_TRUE(WaitUntil([&] { return !IsWindow(browser); }));
        std::string text = RefusalBox(tool.ProcessId());
        EXPECT_NE(text.find("Sidebin.ini に保存できない文字"), std::string::npos) << text;
        EXPECT_NE(text.find(Ansi(folder)), std::string::npos) << text;
        EXPECT_NE(text.find(c.outcome), std::string::npos) << text;
        ASSERT_TRUE(WaitUntil([&] { return IsWindowEnabled(main) != FALSE; }));
        EXPECT_EQ(WindowTextOf(GetDlgItem(main, c.field)), shownBefore);
        PostMessageA(main, WM_CLOSE, 0, 0);
        EXPECT_EQ(tool.WaitForExit(), 0u);
        EXPECT_EQ(ReadFileBytes(install_.settingsPath), kSettings);
    }
    RemoveDirectoryW(folder.c_str());
}

}  // namespace
