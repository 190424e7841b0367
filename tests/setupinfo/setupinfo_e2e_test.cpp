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
#include "tests/support/win_support.h"

namespace {

struct DialogSearch {
    DWORD processId;
    HWND found;
};

BOOL CALLBACK MatchDialog(HWND window, LPARAM parameter) {
    auto* search = reinterpret_cast<DialogSearch*>(parameter);
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    char cls[64] = {};
    GetClassNameA(window, cls, sizeof cls);
    if (owner == search->processId && IsWindowVisible(window) && lstrcmpA(cls, "#32770") == 0) {
        search->found = window;
        return FALSE;
    }
    return TRUE;
}

// The process's visible dialog (the folder picker), or null after the timeout.
HWND WaitForDialog(DWORD processId, DWORD timeoutMs = 20000) {
    DWORD start = GetTickCount();
    do {
        DialogSearch search{processId, nullptr};
        EnumWindows(MatchDialog, reinterpret_cast<LPARAM>(&search));
        if (search.found) return search.found;
        Sleep(50);
    } while (GetTickCount() - start < timeoutMs);
    return nullptr;
}

// Waits until the condition holds or the timeout passes.
template <class Condition>
bool WaitUntil(Condition condition, DWORD timeoutMs = 20000) {
    DWORD start = GetTickCount();
    while (!condition()) {
        if (GetTickCount() - start > timeoutMs) return false;
        Sleep(50);
    }
    return true;
}

void PostClick(HWND window, WORD id) {
    PostMessageA(window, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(window, id)));
}

std::string ReadRootFolder(const std::string& settingsPath) {
    char value[512] = {};
    GetPrivateProfileStringA("Filer", "RootFolder", "(absent)", value, sizeof value,
                             settingsPath.c_str());
    return value;
}

std::string EditText(HWND edit) {
    // WM_GETTEXT itself: GetWindowTextA does not ask a window of another
    // process for its text.
    char text[512] = {};
    SendMessageA(edit, WM_GETTEXT, sizeof text, reinterpret_cast<LPARAM>(text));
    return text;
}

// setupinfo started in setup mode in a fresh install, its picker open.
class SetupinfoPickerTest : public ::testing::Test {
protected:
    // A folder of the desktop, the root of the picker's tree, with a name
    // that the tree's type-ahead search finds first among the desktop's items
    // (only this test makes it, in the build's own Wine prefix). It exists
    // before the picker lists the desktop.
    static std::string PickedFolder() {
        char desktop[MAX_PATH] = {};
        SHGetFolderPathA(nullptr, CSIDL_DESKTOPDIRECTORY, nullptr, 0, desktop);
        return std::string(desktop) + "\\zzsetupinfo-pick";
    }
    void SetUp() override {
        MakeFolders(chosen_);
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
        RemoveDirectoryA(chosen_.c_str());
    }
    std::string chosen_ = PickedFolder();
    TempFolder temp_{"setupinfo-e2e"};
    InstallLayout layout_{temp_.Path()};
    std::string tool_;
    std::unique_ptr<ToolProcess> process_;
    HWND main_ = nullptr;
    HWND picker_ = nullptr;
};

TEST_F(SetupinfoPickerTest, FolderChosenInThePickerIsStoredAndDoneEnds) {
    const std::string& chosen = chosen_;
    HWND tree = FindChildByClass(picker_, "SysTreeView32");
    ASSERT_NE(tree, nullptr);
    LPARAM root = SendMessageA(tree, TVM_GETNEXTITEM, TVGN_ROOT, 0);
    SendMessageA(tree, TVM_EXPAND, TVE_EXPAND, root);
    std::string typed = chosen.substr(chosen.find_last_of('\\') + 1);
    for (char c : typed) SendMessageA(tree, WM_CHAR, static_cast<unsigned char>(c), 1);
    EXPECT_NE(SendMessageA(tree, TVM_GETNEXTITEM, TVGN_CARET, 0), root);
    PostClick(picker_, IDOK);

    ASSERT_TRUE(WaitUntil([&] { return IsWindowEnabled(GetDlgItem(main_, IdDone)) != FALSE; }));
    EXPECT_EQ(ReadRootFolder(layout_.settingsPath), chosen + "\\");  // written at once
    EXPECT_EQ(EditText(GetDlgItem(main_, IdRootFolder)), chosen + "\\");
    EXPECT_TRUE(IsWindowEnabled(main_));

    PostClick(main_, IdDone);
    EXPECT_EQ(process_->WaitForExit(), 0u);
    EXPECT_EQ(ReadRootFolder(layout_.settingsPath), chosen + "\\");
}

TEST_F(SetupinfoPickerTest, CancelInThePickerChangesNothing) {
    PostClick(picker_, IDCANCEL);
    ASSERT_TRUE(WaitUntil([&] { return IsWindowEnabled(main_) != FALSE; }));
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(main_, IdDone)));
    EXPECT_EQ(EditText(GetDlgItem(main_, IdRootFolder)), "");
    EXPECT_FALSE(FileExists(layout_.settingsPath));
}

}  // namespace
