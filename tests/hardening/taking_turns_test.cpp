// The tools take turns at Sidebin.ini, end to end: eight itemprop windows
// closed at the same moment, each with a typed name, keep all eight names
// and every other key; and a tool closing while another holds the turn
// (here the driver, through the same named mutex) waits for it within the
// store's bound, or reports a busy file and writes nothing.
//
// The file is written in the form Wine writes it back (no blank lines, CR
// LF), so after the writes the whole file is compared byte for byte: Wine
// rewrites the whole file at each write, and a write made from a stale copy
// would put back an old line anywhere in it.
#include <windows.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "common/win32/owners.h"
#include "common/win32/settings_turn.h"
#include "itemprop/itemprop_ids.h"
#include "tests/support/printable.h"
#include "tests/support/win_support.h"

namespace {

constexpr int kTools = 8;

// Items 1 to 8, each with a name and a command line, and a key no tool owns.
std::string Settings(const char* namePrefix) {
    std::string paths = "[ItemPath]\r\n", names = "[ItemName]\r\n", lines = "[ItemCommandLine]\r\n";
    for (int item = 1; item <= kTools; ++item) {
        std::string n = std::to_string(item);
        paths += n + "=\"C:\\Tools\\tool" + n + ".exe\"\r\n";
        names += n + "=\"" + namePrefix + n + "\"\r\n";
        lines += n + "=\"/n " + n + "\"\r\n";
    }
    return paths + names + lines + "[Other]\r\nk=\"v\"\r\n";
}

class TakingTurnsTest : public ::testing::Test {
protected:
    std::string File() const { return ReadFileBytes(install_.settingsPath); }

    TempFolder temp_{"turns"};
    InstallLayout install_{temp_.Path()};
    std::string exe_ = install_.InstallTool("itemprop.exe");
};

// Without turns each tool's write reads the whole file, changes one line and
// writes the file back, and the writes that overlap lose each other's names
// (and, now and then, a key no tool touches). Three rounds of eight, each in
// an install of its own: all 24 windows are opened first (the start of a
// tool is what takes time under Wine), then each round's eight are closed at
// once. A box would keep its tool from ending.
TEST_F(TakingTurnsTest, EightToolsClosedAtOnceKeepEveryName) {
    struct Round {
        std::unique_ptr<InstallLayout> install;
        std::vector<std::unique_ptr<ToolProcess>> tools;
        std::vector<HWND> windows;
    };
    Round rounds[3];
    for (std::size_t r = 0; r < std::size(rounds); ++r) {
        Round& round = rounds[r];
        round.install =
            std::make_unique<InstallLayout>(temp_.Path() + "round" + std::to_string(r) + "\\");
        ASSERT_TRUE(WriteFileBytes(round.install->settingsPath, Settings("old ")));
        std::string exe = round.install->InstallTool("itemprop.exe");
        for (int item = 1; item <= kTools; ++item) {
            round.tools.push_back(
                std::make_unique<ToolProcess>(exe, "\"" + exe + "\" " + std::to_string(item)));
        }
    }
    for (Round& round : rounds) {
        for (int item = 1; item <= kTools; ++item) {
            HWND main = round.tools[static_cast<std::size_t>(item - 1)]->WaitForWindow();
            ASSERT_NE(main, nullptr);
            std::string name = "new " + std::to_string(item);
            SendMessageA(GetDlgItem(main, itemprop_ids::IdNameField), WM_SETTEXT, 0,
                         reinterpret_cast<LPARAM>(name.c_str()));
            round.windows.push_back(main);
        }
    }
    for (std::size_t r = 0; r < std::size(rounds); ++r) {
        SCOPED_TRACE("round " + std::to_string(r + 1));
        for (HWND main : rounds[r].windows) PostClick(main, itemprop_ids::IdOk);
        for (auto& tool : rounds[r].tools) EXPECT_EQ(tool->WaitForExit(), 0u);
        EXPECT_EQ(Printable(ReadFileBytes(rounds[r].install->settingsPath)),
                  Printable(Settings("new ")));
    }
}

// The driver holds the tools' turn as another tool would, through the
// mutex's name for the file.
class HeldTurn {
public:
    explicit HeldTurn(const std::string& file) {
        SettingsTurnName name{};
        EXPECT_TRUE(NameSettingsTurn(file.c_str(), name));
        mutex_.Reset(CreateMutexW(nullptr, FALSE, name.data()));
        EXPECT_TRUE(mutex_);
        EXPECT_EQ(WaitForSingleObject(mutex_.Get(), 0), WAIT_OBJECT_0);
    }
    ~HeldTurn() { Release(); }
    HeldTurn(const HeldTurn&) = delete;
    HeldTurn& operator=(const HeldTurn&) = delete;
    void Release() {
        if (held_) ReleaseMutex(mutex_.Get());
        held_ = false;
    }

private:
    UniqueKernelHandle mutex_;
    bool held_ = true;
};

TEST_F(TakingTurnsTest, AToolClosingWaitsForTheTurnAnotherHolds) {
    ASSERT_TRUE(WriteFileBytes(install_.settingsPath, Settings("old ")));
    ToolProcess tool(exe_, "\"" + exe_ + "\" 3");
    HWND main = tool.WaitForWindow();
    ASSERT_NE(main, nullptr);
    SendMessageA(GetDlgItem(main, itemprop_ids::IdNameField), WM_SETTEXT, 0,
                 reinterpret_cast<LPARAM>("new 3"));
    {
        HeldTurn held(install_.settingsPath);
        PostClick(main, itemprop_ids::IdOk);
        EXPECT_EQ(tool.WaitForExit(700), static_cast<DWORD>(STILL_ACTIVE)) << "did not wait";
        EXPECT_EQ(Printable(File()), Printable(Settings("old "))) << "written in another's turn";
    }
    EXPECT_EQ(tool.WaitForExit(), 0u);
    EXPECT_EQ(WaitForDialog(tool.ProcessId(), nullptr, 100), nullptr) << "a box";
    std::string want = Settings("old ");
    want.replace(want.find("3=\"old 3\""), 9, "3=\"new 3\"");
    EXPECT_EQ(Printable(File()), Printable(want));
}

// Held past the store's bound: a busy file, told as one, and nothing
// written.
TEST_F(TakingTurnsTest, ATurnHeldPastTheBoundIsToldAsABusyFile) {
    const std::string settings = Settings("old ");
    ASSERT_TRUE(WriteFileBytes(install_.settingsPath, settings));
    ToolProcess tool(exe_, "\"" + exe_ + "\" 3");
    HWND main = tool.WaitForWindow();
    ASSERT_NE(main, nullptr);
    SendMessageA(GetDlgItem(main, itemprop_ids::IdNameField), WM_SETTEXT, 0,
                 reinterpret_cast<LPARAM>("new 3"));
    HeldTurn held(install_.settingsPath);
    PostClick(main, itemprop_ids::IdOk);
    std::string told = AnswerMessageBox(tool.ProcessId());
    EXPECT_NE(told.find("設定ファイルに保存できませんでした。ほかのプログラムが使用中"),
              std::string::npos)
        << Printable(told);
    EXPECT_NE(told.find("表示名は保存されていません。"), std::string::npos) << Printable(told);
    EXPECT_EQ(tool.WaitForExit(), 0u);
    held.Release();
    EXPECT_EQ(Printable(File()), Printable(settings));
}

}  // namespace
