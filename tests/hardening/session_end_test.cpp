// The user's session ends while a tool is open (sign out, shut down, an
// update's restart): the real programs in a demo install, each with an edit
// pending, then the end as Windows delivers it. Every top-level window gets
// WM_QUERYENDSESSION, then WM_ENDSESSION with TRUE; once that has returned,
// the process may be ended at any moment without another message. So the
// file must hold what closing would have saved, byte for byte, the moment
// WM_ENDSESSION returns; and still when the process has ended by itself,
// so nothing was written after the close.
//
// The end may come while a box of the tool waits for an answer (the user
// signs out without reading it) or while a picker is open: the message
// reaches the window through that box's loop, and what is pending is saved
// all the same.
#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>

#include "tests/support/printable.h"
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

// Selects a row of fileropt's list: the list view's message carries a
// pointer, so the record goes into the tool's memory.
void SelectRow(HWND main, int row) {
    DWORD processId = 0;
    GetWindowThreadProcessId(main, &processId);
    RemoteMemory memory(processId);
    LVITEMA request{};
    request.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
    request.state = LVIS_SELECTED | LVIS_FOCUSED;
    memory.Write(0, &request, sizeof request);
    SendWithin(GetDlgItem(main, fileropt_ids::IdOpenWithList), LVM_SETITEMSTATE,
               static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(memory.At(0)));
}

// The texts of a box, read without answering it.
std::string BoxText(HWND box) {
    std::string text;
    for (HWND child = nullptr; (child = FindWindowExA(box, child, "Static", nullptr));) {
        text += WindowTextOf(child) + "\n";
    }
    return text;
}

// What waits for the user as the session ends.
enum class Waiting {
    Nothing,
    // A box the tool shows after `click` while another program holds the
    // file (the store's 2 s of tries run out); the file is free again
    // before the session ends.
    FaultBox,
    Picker,  // the picker `click` opens
};

struct SessionEndCase {
    const char* name;
    const char* exe;
    const char* argument;
    std::string before;                   // Sidebin.ini as the tool starts
    std::function<void(HWND main)> edit;  // the edit left pending
    // Sidebin.ini after the end; empty: as it was once the window was shown
    // (the tool writes nothing at session end).
    std::string after;
    // Another program holds the file without sharing as the session ends.
    bool held = false;
    Waiting waiting = Waiting::Nothing;
    WORD click = 0;
    const char* tag = "";  // ends the test's name
};

const std::string kItem =
    "[ItemPath]\r\n7=\"C:\\Tools\\memo.exe\"\r\n"
    "[ItemName]\r\n7=\"メモ\"\r\n"
    "[ItemCommandLine]\r\n7=\"/a\"\r\n";

const std::string kItemWithFolder = kItem + "[ItemWorkingFolder]\r\n7=\"C:\\Work\"\r\n";
const std::string kFileroptSettings =
    "[Filer]\r\nRootFolder=\"C:\\Data\\\"\r\n"
    "[OpenWith]\r\n1=\"\"C:\\a.exe\"\"\r\n2=\"\"C:\\b.exe\"\"\r\n";
const std::string kFileroptSaved =
    "[Filer]\r\nRootFolder=\"D:\\Neu\\\"\r\n"
    "[OpenWith]\r\n1=\"\"C:\\a.exe\"\"\r\n2=\"\"C:\\b.exe\"\"\r\n";

void TypeName(HWND main) { SetText(main, itemprop_ids::IdNameField, "新しい名前"); }
void TypeRootFolder(HWND main) {
    SetText(main, fileropt_ids::IdRootFolder, "D:\\Neu\\");
    SelectRow(main, 0);
}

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
    // クリア could not be stored, and its box waits: the name typed is saved;
    // the working folder stays, as the box said.
    {"itemprop: the name is saved while a box of クリア waits", "itemprop.exe", " 7",
     kItemWithFolder, TypeName,
     "[ItemPath]\r\n7=\"C:\\Tools\\memo.exe\"\r\n"
     "[ItemName]\r\n7=\"新しい名前\"\r\n"
     "[ItemCommandLine]\r\n7=\"/a\"\r\n"
     "[ItemWorkingFolder]\r\n7=\"C:\\Work\"\r\n",
     false, Waiting::FaultBox, itemprop_ids::IdWorkingFolderClear, "BoxOfClear"},
    // OK could not save, and closing's own box waits: the session end tries
    // once more.
    {"itemprop: the name is saved while the box of OK waits", "itemprop.exe", " 7", kItem,
     [](HWND main) {
         TypeName(main);
         SetText(main, itemprop_ids::IdCommandLine, "/b c");
     },
     "[ItemPath]\r\n7=\"C:\\Tools\\memo.exe\"\r\n"
     "[ItemName]\r\n7=\"新しい名前\"\r\n"
     "[ItemCommandLine]\r\n7=\"/b c\"\r\n",
     false, Waiting::FaultBox, itemprop_ids::IdOk, "BoxOfOk"},
    // The picker's answer never comes: the name is saved, no folder is.
    {"itemprop: the name is saved while the folder picker is open", "itemprop.exe", " 7",
     kItemWithFolder, TypeName,
     "[ItemPath]\r\n7=\"C:\\Tools\\memo.exe\"\r\n"
     "[ItemName]\r\n7=\"新しい名前\"\r\n"
     "[ItemCommandLine]\r\n7=\"/a\"\r\n"
     "[ItemWorkingFolder]\r\n7=\"C:\\Work\"\r\n",
     false, Waiting::Picker, itemprop_ids::IdWorkingFolderChoose, "Picker"},
    // A delete the file did not take, its box waiting: the folder shown is
    // saved, the list stays as it was.
    {"fileropt: the folder is saved while a box of 削除 waits", "fileropt.exe", "",
     kFileroptSettings, TypeRootFolder, kFileroptSaved, false, Waiting::FaultBox,
     fileropt_ids::IdRemoveEntry, "BoxOfDelete"},
    {"fileropt: the folder is saved while the box of OK waits", "fileropt.exe", "",
     kFileroptSettings, TypeRootFolder, kFileroptSaved, false, Waiting::FaultBox,
     fileropt_ids::IdOk, "BoxOfOk"},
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
    ToolProcess tool(exe, "\"" + exe + "\"" + c.argument);
    HWND main = tool.WaitForWindow();
    ASSERT_NE(main, nullptr);
    const std::string shown = ReadFileBytes(install.settingsPath);
    c.edit(main);
    if (c.waiting == Waiting::FaultBox) {
        FileHold hold(install.settingsPath);
        ASSERT_TRUE(hold.Held());
        PostClick(main, c.click);
        HWND box = WaitForDialog(tool.ProcessId());
        ASSERT_NE(box, nullptr) << "no box";
        EXPECT_NE(BoxText(box).find(install.settingsPath), std::string::npos)
            << Printable(BoxText(box));
    } else if (c.waiting == Waiting::Picker) {
        PostClick(main, c.click);
        ASSERT_NE(WaitForDialog(tool.ProcessId()), nullptr) << "no picker";
    }
    EXPECT_EQ(ReadFileBytes(install.settingsPath), shown) << "the file changed before the end";
    EXPECT_EQ(SendWithin(main, WM_QUERYENDSESSION, 0, static_cast<LPARAM>(ENDSESSION_LOGOFF)), TRUE)
        << "the tool does not hold the session up";
    EXPECT_EQ(ReadFileBytes(install.settingsPath), shown) << "asking saves nothing";
    {
        FileHold hold(install.settingsPath);
        if (!c.held) hold.Release();
        DWORD start = GetTickCount();
        SendWithin(main, WM_ENDSESSION, TRUE, static_cast<LPARAM>(ENDSESSION_LOGOFF));
        EXPECT_LT(GetTickCount() - start, kTimeout / 2) << "the end is held up";
        if (c.waiting == Waiting::Nothing) {
            // No box waits for an answer nobody can give.
            EXPECT_EQ(WaitForDialog(tool.ProcessId(), nullptr, 0), nullptr);
        }
    }
    // Windows may end the process now: the save is complete.
    EXPECT_EQ(ReadFileBytes(install.settingsPath), c.after.empty() ? shown : c.after);
    // Left alone, the tool ends by itself: a box or picker still open goes,
    // no other box comes, and the handler that opened it writes nothing.
    EXPECT_EQ(tool.WaitForExit(10000), 0u) << "the tool did not end by itself";
    EXPECT_EQ(ReadFileBytes(install.settingsPath), c.after.empty() ? shown : c.after)
        << "written after the end";
    if (std::string(c.exe) == "additem.exe") {
        EXPECT_EQ(ReadSetting(install.settingsPath, "Launcher", "tmpAddItemNum"), "(absent)");
    }
}

INSTANTIATE_TEST_SUITE_P(Tools, SessionEndTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<SessionEndCase>& param) {
                             std::string exe = param.param.exe;
                             return exe.substr(0, exe.find('.')) +
                                    (param.param.held ? "Held" : "") + param.param.tag;
                         });

}  // namespace
