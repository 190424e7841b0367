// The real itemprop.exe in an install under C:\, started by this driver with
// the command line the launcher gives it, driven through its window and the
// platform's own folder browser, and judged by the Sidebin.ini it leaves.
#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "itemprop/itemprop_ids.h"
#include "tests/support/remote_tree.h"
#include "tests/support/win_support.h"

using namespace itemprop_ids;

namespace {

// The settings file as the profile functions leave it after their writes:
// Wine writes the whole file again, one line per key, CRLF line ends.
const char kInitial[] =
    "[Window]\r\n"
    "SkinPath=\"C:\\Sidebin\\skin\\\"\r\n"
    "[ItemPath]\r\n"
    "7=\"C:\\windows\\notepad.exe\"\r\n"
    "8=\"$$SHUTDOWN\"\r\n"
    "[ItemName]\r\n"
    "7=\"メモ帳\"\r\n"
    "[ItemCommandLine]\r\n"
    "7=\"/a\"\r\n";

// kInitial with its one line `line` (line end included) replaced by `by`.
std::string InitialWith(const std::string& line, const std::string& by) {
    std::string text = kInitial;
    std::string::size_type at = text.find("\n" + line);
    EXPECT_NE(at, std::string::npos) << line << " is no line of the fixture";
    if (at == std::string::npos) return text;
    return text.replace(at + 1, line.size(), by);
}

// A control's text in another process (WindowTextOf sends WM_GETTEXT:
// GetWindowTextA would give only the window name the system keeps).
std::string FieldText(HWND window, WORD id) { return WindowTextOf(GetDlgItem(window, id)); }

class ItempropProgramTest : public ::testing::Test {
protected:
    // The launcher's folder lies on C:, as on a user's machine.
    std::string root = "C:\\sb-itemprop-" + std::to_string(GetCurrentProcessId()) + "\\";
    InstallLayout install{root};
    std::string exe;

    void SetUp() override {
        exe = install.InstallTool("itemprop.exe");
        ASSERT_TRUE(FileExists(exe)) << exe;
        WriteFileBytes(install.settingsPath, kInitial);
    }
    void TearDown() override { RemoveTree(root); }
};

TEST_F(ItempropProgramTest, EditedNameIsSavedByOkAndTheToolExitsWithZero) {
    ToolProcess tool(exe, "\"" + exe + "\" 7");
    ASSERT_TRUE(tool.Started());
    HWND window = tool.WaitForWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(WindowTextOf(window), "プロパティ");
    HWND name = GetDlgItem(window, IdNameField);
    EXPECT_EQ(FieldText(window, IdNameField), "メモ帳");
    SendMessageA(name, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("ノート"));
    SendMessageA(GetDlgItem(window, IdOk), BM_CLICK, 0, 0);
    EXPECT_EQ(tool.WaitForExit(), 0u);
    EXPECT_EQ(ReadFileBytes(install.settingsPath),
              InitialWith("7=\"メモ帳\"\r\n", "7=\"ノート\"\r\n"));
}

TEST_F(ItempropProgramTest, CloseBoxSavesLikeOk) {
    ToolProcess tool(exe, "\"" + exe + "\" 7");
    HWND window = tool.WaitForWindow();
    ASSERT_NE(window, nullptr);
    // The name back to the default name ("notepad", ignoring case) removes it.
    SendMessageA(GetDlgItem(window, IdNameField), WM_SETTEXT, 0,
                 reinterpret_cast<LPARAM>("NotePad"));
    PostMessageA(window, WM_CLOSE, 0, 0);
    EXPECT_EQ(tool.WaitForExit(), 0u);
    // The key goes; its section stays, empty.
    EXPECT_EQ(ReadFileBytes(install.settingsPath), InitialWith("7=\"メモ帳\"\r\n", ""));
}

// The platform's own folder browser: the driver finds it, picks a folder in
// its tree and presses OK; the folder is written at once, before the window
// closes.
TEST_F(ItempropProgramTest, WorkingFolderFromTheRealFolderBrowser) {
    std::string picked = root + "作業";
    MakeFolders(picked);
    ToolProcess tool(exe, "\"" + exe + "\" 7");
    HWND window = tool.WaitForWindow();
    ASSERT_NE(window, nullptr);
    PostMessageA(window, WM_COMMAND, MAKEWPARAM(IdWorkingFolderChoose, BN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(window, IdWorkingFolderChoose)));
    HWND browser = WaitForDialog(tool.ProcessId(), window);
    ASSERT_NE(browser, nullptr);
    EXPECT_FALSE(IsWindowEnabled(window)) << "the main window is disabled meanwhile";
    HWND treeWindow = FindChildByClass(browser, "SysTreeView32");
    ASSERT_NE(treeWindow, nullptr);
    {
        RemoteTree tree(treeWindow, tool.ProcessId());
        std::string seen;
        HTREEITEM drive = tree.Find("C:", 2, seen);
        ASSERT_NE(drive, nullptr) << seen;
        std::string installName = root.substr(3, root.size() - 4);
        HTREEITEM folder = nullptr;
        for (HTREEITEM child : tree.Children(drive)) {
            if (tree.Text(child) == installName) folder = child;
        }
        ASSERT_NE(folder, nullptr) << installName;
        HTREEITEM target = nullptr;
        for (HTREEITEM child : tree.Children(folder)) {
            if (tree.Text(child) == "作業") target = child;
        }
        ASSERT_NE(target, nullptr);
        tree.Select(target);
        HTREEITEM selected = tree.Next(nullptr, TVGN_CARET);
        EXPECT_EQ(tree.Text(selected), "作業");
    }
    HWND ok = GetDlgItem(browser, IDOK);
    EXPECT_TRUE(IsWindowEnabled(ok));
    SendMessageA(ok, BM_CLICK, 0, 0);
    // The field is filled right after the write.
    for (int i = 0; i < 100 && FieldText(window, IdWorkingFolder) != picked; ++i) Sleep(50);
    EXPECT_EQ(FieldText(window, IdWorkingFolder), picked);
    EXPECT_EQ(ReadSetting(install.settingsPath, "ItemWorkingFolder", "7"), picked);
    EXPECT_TRUE(IsWindowEnabled(window));
    PostMessageA(window, WM_CLOSE, 0, 0);
    EXPECT_EQ(tool.WaitForExit(), 0u);
    EXPECT_EQ(ReadSetting(install.settingsPath, "ItemWorkingFolder", "7"), picked);
    EXPECT_EQ(ReadSetting(install.settingsPath, "ItemName", "7"), "メモ帳");
}

}  // namespace
