#include "tests/support/real_folder_browser.h"

#include <commctrl.h>
#include <shlobj.h>

#include <gtest/gtest.h>

#include "tests/support/caller_trace.h"

#include "tests/support/win_support.h"

DesktopFolder::DesktopFolder(const char* name) : name_(name) {
    char desktop[MAX_PATH] = {};
    SHGetFolderPathA(nullptr, CSIDL_DESKTOPDIRECTORY, nullptr, 0, desktop);
    path_ = std::string(desktop) + "\\" + name_;
    MakeFolders(path_);
}

DesktopFolder::~DesktopFolder() { RemoveDirectoryA(path_.c_str()); }

bool ChooseInFolderBrowser(HWND browser, const DesktopFolder& folder, std::source_location caller) {
    CallerTrace trace(caller);
    HWND tree = FindChildByClass(browser, "SysTreeView32");
    EXPECT_NE(tree, nullptr) << "the browser has no tree";
    if (!tree) return false;
    LPARAM root = SendMessageA(tree, TVM_GETNEXTITEM, TVGN_ROOT, 0);
    SendMessageA(tree, TVM_EXPAND, TVE_EXPAND, root);
    for (char c : folder.Name()) SendMessageA(tree, WM_CHAR, static_cast<unsigned char>(c), 1);
    bool found = SendMessageA(tree, TVM_GETNEXTITEM, TVGN_CARET, 0) != root;
    EXPECT_TRUE(found) << "the type-ahead search found nothing";
    if (!found) return false;
    PostClick(browser, IDOK);
    bool closed = WaitUntil([&] { return !IsWindow(browser); });
    EXPECT_TRUE(closed) << "the browser stays open";
    return closed;
}
