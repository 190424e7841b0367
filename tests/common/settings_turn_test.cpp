// The tools' turns at Sidebin.ini (SettingsFile::Turn): over a scripted
// backend first (each turn counted, its wait answered), then on real files
// with a second thread holding the turn, as another tool would. A mutex is
// owned per thread, so a thread of this process with its own handle meets
// the store exactly as another process does; natively the backend's
// in-process lock stands in for the mutex.
#include "common/settings_file.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <cstring>
#include <future>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "common/native/ini_profile.h"
#include "tests/support/files.h"

#ifdef _WIN32
#include <windows.h>

#include "common/win32/settings_turn.h"
#include "tests/support/win_support.h"
#endif

namespace {

// ---- a scripted backend ----

struct Turns {
    bool busy = false;  // the next turn's wait runs out
    int taken = 0, ended = 0, held = 0, writes = 0, writesOutsideTurns = 0;
    unsigned waitedFor = 0;
};
Turns g_turns;

ProfileRead Read(const char*, const char*, const char* fallback, char* out, unsigned size,
                 const char*) {
    std::string text = fallback;
    text.resize(std::min<std::size_t>(text.size(), size - 1));
    std::memcpy(out, text.data(), text.size());
    out[text.size()] = '\0';
    return {static_cast<unsigned>(text.size()), false};
}

bool Write(const char*, const char*, const char*, const char*) {
    ++g_turns.writes;
    if (g_turns.held == 0) ++g_turns.writesOutsideTurns;
    return true;
}

int g_lock;  // what a taken turn's handle points to

bool TakeTurn(const char*, unsigned milliseconds, TurnLock& lock) {
    g_turns.waitedFor = milliseconds;
    if (g_turns.busy) return false;
    ++g_turns.taken;
    ++g_turns.held;
    lock.handle = &g_lock;
    return true;
}

void EndTurn(TurnLock& lock) {
    EXPECT_EQ(lock.handle, &g_lock);
    ++g_turns.ended;
    --g_turns.held;
}

void NoPause(unsigned) {}

constexpr ProfileBackend kTurned{Read, Write, NoPause, nullptr, nullptr, TakeTurn, EndTurn};

class TurnedStore : public ::testing::Test {
protected:
    TurnedStore() {
        g_turns = Turns{};
        store.UseFile("C:\\Sidebin\\Sidebin.ini");
        store.SetSection("ItemName");
    }
    SettingsFile store{kTurned};
};

TEST_F(TurnedStore, EveryWriteTakesATurnAndAReadNone) {
    store.ReadValue("1", "");
    EXPECT_EQ(g_turns.taken, 0);
    EXPECT_TRUE(store.WriteValue("1", "a"));
    EXPECT_TRUE(store.WriteValue("1", nullptr));
    EXPECT_EQ(g_turns.taken, 2);
    EXPECT_EQ(g_turns.ended, 2);
    EXPECT_EQ(g_turns.writesOutsideTurns, 0);
    EXPECT_EQ(g_turns.waitedFor, SettingsFile::kRetryTimeMs) << "the store's one bound";
}

// A caller's turn around its reads and writes is one turn: the writes join
// it, and it ends once, at the end of the outermost.
TEST_F(TurnedStore, TurnsNest) {
    {
        SettingsFile::Turn outer(store);
        store.ReadStored("1");
        EXPECT_TRUE(store.WriteValue("1", "a"));
        {
            SettingsFile::Turn inner(store);
            EXPECT_TRUE(store.WriteValue("2", "b"));
        }
        EXPECT_EQ(g_turns.ended, 0) << "still the caller's turn";
        EXPECT_TRUE(store.WriteValue("3", "c"));
    }
    EXPECT_EQ(g_turns.taken, 1);
    EXPECT_EQ(g_turns.ended, 1);
    EXPECT_EQ(g_turns.writes, 3);
}

// Another tool keeps its turn past the bound: a busy file. The write fault
// is recorded and nothing in the turn touches the file, also after the
// fault is cleared inside it (the other tool may still be writing).
TEST_F(TurnedStore, ATurnNotHadInTimeIsAWriteFault) {
    g_turns.busy = true;
    EXPECT_FALSE(store.WriteValue("1", "a"));
    EXPECT_EQ(store.Fault(), SettingsFault::Write);
    EXPECT_EQ(g_turns.writes, 0);
    store.ClearFault();
    {
        SettingsFile::Turn turn(store);
        EXPECT_EQ(store.ReadStored("1"), std::nullopt) << "the read that would decide a write";
        store.ClearFault();
        EXPECT_FALSE(store.WriteValue("1", "a"));
        EXPECT_EQ(store.Fault(), SettingsFault::Write);
    }
    EXPECT_EQ(g_turns.writes, 0);
    EXPECT_EQ(g_turns.ended, 0) << "no turn was had, none is given back";
    // The next turn tries again.
    g_turns.busy = false;
    store.ClearFault();
    EXPECT_TRUE(store.WriteValue("1", "a"));
    EXPECT_EQ(g_turns.ended, 1);
}

// After a fault there is nothing to take a turn for.
TEST_F(TurnedStore, AfterAFaultNoTurnIsWaitedFor) {
    g_turns.busy = true;
    store.WriteValue("1", "a");
    g_turns = Turns{};
    { SettingsFile::Turn turn(store); }
    EXPECT_FALSE(store.WriteValue("1", "a"));
    EXPECT_EQ(g_turns.waitedFor, 0u);
}

// ---- real files, a second thread holding the turn ----

class TurnOnDisk : public ::testing::Test {
protected:
    TurnOnDisk() { WriteFileBytes(path_, kSettings); }

    // Holds the turn at `file` on a thread of its own until `release`
    // is set; `held` tells once it holds it.
    static void HoldTurn(std::string file, std::promise<void>* held, std::future<void> release) {
        SettingsFile other(PlatformProfile());
        other.UseFile(file);
        SettingsFile::Turn turn(other);
        held->set_value();
        release.wait();
    }

    static constexpr char kSettings[] = "[ItemName]\r\n1=\"old\"\r\n[Other]\r\nk=\"v\"\r\n";
    TempFolder folder_{"turn"};
    std::string path_ = folder_.Path() + "Sidebin.ini";
};

using Clock = std::chrono::steady_clock;

long long MillisecondsSince(Clock::time_point start) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
}

// The other tool gives its turn back after 300 ms: the write waits for it
// and then lands.
TEST_F(TurnOnDisk, AWriteWaitsForTheTurnAnotherToolHolds) {
    std::promise<void> held, release;
    std::thread other(HoldTurn, path_, &held, release.get_future());
    held.get_future().wait();
    auto start = Clock::now();
    std::thread releaser([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        release.set_value();
    });
    SettingsFile store(PlatformProfile());
    store.UseFile(path_);
    store.SetSection("ItemName");
    EXPECT_TRUE(store.WriteValue("1", "new"));
    long long waited = MillisecondsSince(start);
    releaser.join();
    other.join();
    EXPECT_GE(waited, 250);
    EXPECT_LT(waited, 1500);
    EXPECT_EQ(store.ReadValue("1", ""), "new");
    EXPECT_NE(ReadFileBytes(path_).find("k=\"v\""), std::string::npos) << "the key no tool owns";
}

// The other tool keeps its turn: the write gives up after the store's bound
// and is a write fault, told as a busy file, with the file as it was.
TEST_F(TurnOnDisk, ATurnHeldPastTheBoundIsABusyFile) {
    std::promise<void> held, release;
    std::thread other(HoldTurn, path_, &held, release.get_future());
    held.get_future().wait();
    SettingsFile store(PlatformProfile());
    store.UseFile(path_);
    store.SetSection("ItemName");
    auto start = Clock::now();
    EXPECT_FALSE(store.WriteValue("1", "new"));
    long long waited = MillisecondsSince(start);
    release.set_value();
    other.join();
    EXPECT_EQ(store.Fault(), SettingsFault::Write);
    EXPECT_GE(waited + 100, SettingsFile::kRetryTimeMs) << "gave up early";
    EXPECT_LT(waited, SettingsFile::kRetryTimeMs + 1500);
    EXPECT_EQ(ReadFileBytes(path_), kSettings);
    std::string told(SettingsFaultMessage(store.Fault(), path_, "").View());
    EXPECT_NE(told.find("ほかのプログラムが使用中"), std::string::npos) << told;
}

// One thread may hold the turns of two stores of one file (a tool's own
// turn joins whatever this thread holds), as a mutex is owned per thread.
TEST_F(TurnOnDisk, TwoStoresOnOneThreadShareTheTurn) {
    SettingsFile first(PlatformProfile()), second(PlatformProfile());
    first.UseFile(path_);
    second.UseFile(path_);
    second.SetSection("ItemName");
    SettingsFile::Turn turn(first);
    auto start = Clock::now();
    EXPECT_TRUE(second.WriteValue("1", "new"));
    EXPECT_LT(MillisecondsSince(start), 1000);
}

#ifdef _WIN32
// ---- the mutex itself ----

// One name for every spelling of one file, another for another file: the
// tools of two installs never wait for each other.
TEST_F(TurnOnDisk, OneFileOneNameWhateverItsSpelling) {
    auto name = [](const std::string& file) {
        SettingsTurnName turn{};
        EXPECT_TRUE(NameSettingsTurn(file.c_str(), turn)) << file;
        return std::wstring(turn.data());
    };
    std::wstring base = name(path_);
    EXPECT_EQ(base.rfind(L"Local\\SidebinSettingsTurn-", 0), 0u);
    EXPECT_EQ(base.find(L'\\', 6), std::wstring::npos) << "no further backslash";

    std::string upper = path_;
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    std::string slashes = path_;
    for (char& c : slashes) c = c == '\\' ? '/' : c;
    char shortName[MAX_PATH] = {};
    ASSERT_GT(GetShortPathNameA(path_.c_str(), shortName, MAX_PATH), 0u);
    const std::string spellings[] = {
        upper,
        slashes,
        shortName,
        folder_.Path() + "sub\\..\\Sidebin.ini",
    };
    for (const std::string& spelling : spellings) EXPECT_EQ(name(spelling), base) << spelling;

    EXPECT_NE(name(folder_.Path() + "other\\Sidebin.ini"), base);
    EXPECT_NE(name(folder_.Path() + "Sidebin.ini.bak"), base);
}

// A tool that died holding its turn gives it up: the next write takes the
// abandoned mutex at once.
TEST_F(TurnOnDisk, ATurnOfAToolThatDiedIsTaken) {
    SettingsTurnName name{};
    ASSERT_TRUE(NameSettingsTurn(path_.c_str(), name));
    std::thread dying([&] {
        HANDLE mutex = CreateMutexW(nullptr, FALSE, name.data());
        ASSERT_NE(mutex, nullptr);
        ASSERT_EQ(WaitForSingleObject(mutex, 0), WAIT_OBJECT_0);
        // The thread ends owning the mutex: the system abandons it. The
        // handle stays open, so the mutex outlives the thread.
    });
    dying.join();
    SettingsFile store(PlatformProfile());
    store.UseFile(path_);
    store.SetSection("ItemName");
    auto start = Clock::now();
    EXPECT_TRUE(store.WriteValue("1", "new"));
    EXPECT_LT(MillisecondsSince(start), 1000);
    EXPECT_FALSE(store.Faulted());
    EXPECT_EQ(store.ReadValue("1", ""), "new");
}

// Two installs: a turn held at one file keeps no tool of the other waiting.
TEST_F(TurnOnDisk, AnotherInstallsTurnKeepsNoOneWaiting) {
    const std::string otherFile = folder_.Path() + "other.ini";
    std::promise<void> held, release;
    std::thread other(HoldTurn, otherFile, &held, release.get_future());
    held.get_future().wait();
    SettingsFile store(PlatformProfile());
    store.UseFile(path_);
    store.SetSection("ItemName");
    auto start = Clock::now();
    EXPECT_TRUE(store.WriteValue("1", "new"));
    long long waited = MillisecondsSince(start);
    release.set_value();
    other.join();
    EXPECT_LT(waited, 1000);
}

// The platform keeps the file it used last in memory. A turn drops that
// copy before anything in it reads, so the read that decides a write sees
// the file as the last tool left it. (Wine reads the file afresh at every
// call anyway: what the test sees is the call.)
std::vector<std::string> g_calls;

DWORD WINAPI RecordedRead(LPCSTR section, LPCSTR key, LPCSTR fallback, LPSTR out, DWORD size,
                          LPCSTR file) {
    g_calls.push_back(std::string("read ") + (key ? key : "(null)"));
    return GetPrivateProfileStringA(section, key, fallback, out, size, file);
}

BOOL WINAPI RecordedWrite(LPCSTR section, LPCSTR key, LPCSTR value, LPCSTR file) {
    if (!section && !key && !value) {
        g_calls.push_back(std::string("flush ") + file);
    } else {
        g_calls.push_back(std::string("write ") + (key ? key : "(null)"));
    }
    return WritePrivateProfileStringA(section, key, value, file);
}

TEST_F(TurnOnDisk, ATurnDropsThePlatformsCopyBeforeItsFirstRead) {
    ScopedPlatformCalls calls;
    calls->getPrivateProfileString = RecordedRead;
    calls->writePrivateProfileString = RecordedWrite;
    g_calls.clear();
    SettingsFile store(PlatformProfile());
    store.UseFile(path_);
    store.SetSection("ItemName");
    store.ReadValue("1", "");  // the first access, outside any turn: read as it is
    {
        SettingsFile::Turn turn(store);
        store.ReadStored("1");
        store.WriteValue("1", "new");  // joins the turn: no second flush
    }
    store.WriteValue("1", "newer");  // a turn of its own
    const std::vector<std::string> want = {
        "read 1", "flush " + path_, "read 1", "write 1", "flush " + path_, "write 1",
    };
    EXPECT_EQ(g_calls, want);
}
#endif

}  // namespace
