// The user's session ends while a tool is open (sign out, shut down, an
// update's restart): the real programs in a demo install, each with an edit
// pending, then the end as Windows delivers it. Every top-level window gets
// WM_QUERYENDSESSION, then WM_ENDSESSION with TRUE; once that has returned,
// the process may be ended at any moment without another message. So the
// driver ends the process itself right after WM_ENDSESSION returns, and the
// file must hold what closing would have saved, byte for byte.
#include <windows.h>

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>

#include "tests/support/win_support.h"

#include "additem/additem_ids.h"
#include "fileropt/fileropt_ids.h"
#include "itemprop/itemprop_ids.h"

namespace {

constexpr DWORD kTimeout = 20000;

LRESULT SendWithin(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    DWORD_PTR result = 0;
    SendMessageTimeoutA(window, message, wParam, lParam, SMTO_ABORTIFHUNG, kTimeout, &result);
    return static_cast<LRESULT>(result);
}

void SetText(HWND main, WORD id, const std::string& text) {
    SendWithin(GetDlgItem(main, id), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
}

struct SessionEndCase {
    const char* name;
    const char* exe;
    const char* argument;
    std::string before;                          // Sidebin.ini as the tool starts
    std::function<void(HWND main)> edit;         // the edit left pending
    // Sidebin.ini after the end; empty: as it was once the window was shown
    // (the tool writes nothing at session end).
    std::string after;
    // Another program holds the file without sharing as the session ends.
    bool held = false;
};

const std::string kItem =
    "[ItemPath]\r\n7=\"C:\\Tools\\memo.exe\"\r\n"
    "[ItemName]\r\n7=\"メモ\"\r\n"
    "[ItemCommandLine]\r\n7=\"/a\"\r\n";

const SessionEndCase kCases[] = {
    {"itemprop: the name and command line typed are saved", "itemprop.exe", " 7", kItem,
     [](HWND main) {
         SetText(main, itemprop_ids::IdNameField, "新しい名前");
         SetText(main, itemprop_ids::IdCommandLine, "/b c");
     },
     "[ItemPath]\r\n7=\"C:\\Tools\\memo.exe\"\r\n"
     "[ItemName]\r\n7=\"新しい名前\"\r\n"
     "[ItemCommandLine]\r\n7=\"/b c\"\r\n"},
    // The chosen folder is shown at once and stored only when the window ends.
    {"fileropt: the folder shown is saved", "fileropt.exe", "",
     "[Filer]\r\nRootFolder=\"C:\\Data\\\"\r\n[OpenWith]\r\n1=\"\"C:\\a.exe\"\"\r\n",
     [](HWND main) { SetText(main, fileropt_ids::IdRootFolder, "D:\\Neu\\"); },
     "[Filer]\r\nRootFolder=\"D:\\Neu\\\"\r\n[OpenWith]\r\n1=\"\"C:\\a.exe\"\"\r\n"},
    // The file stays busy: the save is tried for the usual bound, then
    // given up without a box, and the process ends as Windows ends it.
    {"itemprop: a held file is left as it was", "itemprop.exe", " 7", kItem,
     [](HWND main) { SetText(main, itemprop_ids::IdNameField, "新しい名前"); }, "", true},
    // A kind chosen but not created: the hand-off stays absent, as after
    // キャンセル, so the launcher creates nothing.
    {"additem: nothing is handed off", "additem.exe", "",
     "[Launcher]\r\ntmpAddItemNum=\"$$OLD\"\r\n",
     [](HWND main) {
         HWND kinds = GetDlgItem(main, additem_ids::IdKindList);
         SendWithin(kinds, CB_SETCURSEL, 2, 0);
         SendWithin(main, WM_COMMAND, MAKEWPARAM(additem_ids::IdKindList, CBN_SELCHANGE),
                    reinterpret_cast<LPARAM>(kinds));
         EXPECT_TRUE(IsWindowEnabled(GetDlgItem(main, additem_ids::IdCreate)));
     },
     ""},
    // The folder of setup is written when it is chosen, never at closing.
    {"setupinfo: setup writes nothing", "setupinfo.exe", " 1.00F",
     "[Filer]\r\nRootFolder=\"C:\\Data\\\"\r\n", [](HWND) {}, ""},
};

void PrintTo(const SessionEndCase& c, std::ostream* out) { *out << c.name; }

class SessionEndTest : public ::testing::TestWithParam<SessionEndCase> {};

TEST_P(SessionEndTest, SavesWhatClosingSavesAndNothingElse) {
    const SessionEndCase& c = GetParam();
    SCOPED_TRACE(c.name);
    TempFolder temp("session-end");
    InstallLayout install(temp.Path());
    std::string exe = install.InstallTool(c.exe);
    ASSERT_TRUE(FileExists(exe));
    WriteFileBytes(install.settingsPath, c.before);
    std::string shown;
    {
        ToolProcess tool(exe, "\"" + exe + "\"" + c.argument);
        HWND main = tool.WaitForWindow();
        ASSERT_NE(main, nullptr);
        shown = ReadFileBytes(install.settingsPath);
        c.edit(main);
        EXPECT_EQ(SendWithin(main, WM_QUERYENDSESSION, 0, ENDSESSION_LOGOFF), TRUE)
            << "the tool does not hold the session up";
        EXPECT_EQ(ReadFileBytes(install.settingsPath), shown) << "asking saves nothing";
        FileHold hold(install.settingsPath);
        if (!c.held) hold.Release();
        DWORD start = GetTickCount();
        SendWithin(main, WM_ENDSESSION, TRUE, ENDSESSION_LOGOFF);
        if (c.held) {
            EXPECT_LT(GetTickCount() - start, kTimeout / 2) << "the end is not held up";
        }
        // No box waits for an answer nobody can give.
        EXPECT_EQ(WaitForDialog(tool.ProcessId(), nullptr, 0), nullptr);
    }  // the process is ended here if it has not ended by itself
    EXPECT_EQ(ReadFileBytes(install.settingsPath), c.after.empty() ? shown : c.after);
    if (std::string(c.exe) == "additem.exe") {
        EXPECT_EQ(ReadSetting(install.settingsPath, "Launcher", "tmpAddItemNum"), "(absent)");
    }
}

INSTANTIATE_TEST_SUITE_P(Tools, SessionEndTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<SessionEndCase>& param) {
                             std::string exe = param.param.exe;
                             return exe.substr(0, exe.find('.')) + (param.param.held ? "Held" : "");
                         });

}  // namespace
