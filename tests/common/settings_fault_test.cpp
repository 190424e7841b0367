// A Sidebin.ini that exists but cannot be read or written now: the store
// tries again for a bounded time, records the fault, and then does nothing
// more until the tool has told the user. Over a scripted backend (every call
// counted, no real waiting), and on real files: a folder in the file's place
// natively, a file held without sharing under Wine.
#include "common/settings_file.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <optional>
#include <string>

#include "common/native/ini_profile.h"
#include "common/profile_section.h"
#include "tests/support/files.h"
#include "tests/support/utf16_file.h"

#ifdef _WIN32
#include <windows.h>

#include "tests/support/win_support.h"
#endif

namespace {

// ---- a backend that fails as often as told ----

struct Script {
    int busyReads = 0;     // the next this many reads find the file busy
    int failedWrites = 0;  // the next this many writes fail
    int reads = 0, writes = 0, pauses = 0;
    unsigned paused = 0;
    std::optional<std::string> value;  // what a read finds (nothing: the fallback)
    std::string lastWritten;
    bool lastWasRemoval = false;
};
Script g_script;

ProfileRead ScriptedRead(const char*, const char*, const char* fallback, char* out, unsigned size,
                         const char*) {
    ++g_script.reads;
    std::string text = g_script.value.value_or(fallback);
    bool busy = g_script.busyReads > 0;
    if (busy) {
        --g_script.busyReads;
        text = fallback;
    }
    text.resize(std::min<std::size_t>(text.size(), size - 1));
    std::memcpy(out, text.data(), text.size());
    out[text.size()] = '\0';
    return {static_cast<unsigned>(text.size()), busy};
}

bool ScriptedWrite(const char*, const char*, const char* value, const char*) {
    ++g_script.writes;
    if (g_script.failedWrites > 0) {
        --g_script.failedWrites;
        return false;
    }
    g_script.lastWasRemoval = value == nullptr;
    g_script.lastWritten = value ? value : "";
    return true;
}

void ScriptedPause(unsigned milliseconds) {
    ++g_script.pauses;
    g_script.paused += milliseconds;
}

constexpr ProfileBackend kScripted{ScriptedRead, ScriptedWrite, ScriptedPause};

constexpr int kMostPauses = SettingsFile::kRetryTimeMs / SettingsFile::kRetryPauseMs;

class BusyStore : public ::testing::Test {
protected:
    BusyStore() {
        g_script = Script{};
        store.UseFile("C:\\Sidebin\\Sidebin.ini");
        store.SetSection("ItemName");
    }
    SettingsFile store{kScripted};
};

TEST_F(BusyStore, ABusyFileIsReadOnceItIsFree) {
    g_script.value = "メモ帳";
    g_script.busyReads = 5;
    EXPECT_EQ(store.ReadValue("7", "Error"), "メモ帳");
    EXPECT_FALSE(store.Faulted());
    EXPECT_EQ(g_script.reads, 6);
    EXPECT_EQ(g_script.pauses, 5);
    EXPECT_EQ(g_script.paused, 5 * SettingsFile::kRetryPauseMs);
}

TEST_F(BusyStore, AFileThatStaysBusyIsAReadFaultAfterTheBound) {
    g_script.value = "メモ帳";
    g_script.busyReads = 1000;
    EXPECT_EQ(store.ReadValue("7", "Error"), "Error");
    EXPECT_EQ(store.Fault(), SettingsFault::Read);
    EXPECT_EQ(g_script.pauses, kMostPauses);
    EXPECT_EQ(g_script.paused, SettingsFile::kRetryTimeMs);
    EXPECT_EQ(g_script.reads, kMostPauses + 1);
}

// After a fault nothing touches the file until the tool has told the user:
// no second wait, and above all no write of what could not be read.
TEST_F(BusyStore, AfterAFaultNothingTouchesTheFileUntilItIsCleared) {
    g_script.busyReads = 1000;
    store.ReadValue("7", "Error");
    const int reads = g_script.reads;
    g_script.busyReads = 0;
    g_script.value = "stored";
    EXPECT_EQ(store.ReadValue("8", "fallback"), "fallback");
    EXPECT_EQ(store.ReadStored("8"), std::nullopt) << "not read, so not known to be absent";
    EXPECT_FALSE(store.WriteValue("8", "x"));
    EXPECT_FALSE(store.WriteValue("8", nullptr));
    EXPECT_EQ(g_script.reads, reads);
    EXPECT_EQ(g_script.writes, 0);
    EXPECT_EQ(store.Fault(), SettingsFault::Read) << "the first fault is the one told";

    store.ClearFault();
    EXPECT_EQ(store.ReadValue("8", "fallback"), "stored");
    EXPECT_TRUE(store.WriteValue("8", "x"));
    EXPECT_EQ(g_script.lastWritten, "\"x\"");
}

TEST_F(BusyStore, AFailedWriteIsTriedAgainThenAWriteFault) {
    g_script.failedWrites = 3;
    EXPECT_TRUE(store.WriteValue("7", "名前"));
    EXPECT_EQ(g_script.writes, 4);
    EXPECT_EQ(g_script.pauses, 3);
    EXPECT_EQ(g_script.lastWritten, "\"名前\"");
    EXPECT_FALSE(store.Faulted());

    g_script = Script{};
    g_script.failedWrites = 1000;
    EXPECT_FALSE(store.WriteValue("7", nullptr));
    EXPECT_EQ(store.Fault(), SettingsFault::Write);
    EXPECT_EQ(g_script.writes, kMostPauses + 1);
    EXPECT_EQ(g_script.paused, SettingsFile::kRetryTimeMs);
}

TEST_F(BusyStore, ReadStoredTellsAnAbsentKeyFromAnEmptyValue) {
    auto stored = [&](const char* key) -> std::optional<std::string> {
        std::optional<StoredValue> value = store.ReadStored(key);
        EXPECT_TRUE(value.has_value()) << "the file was read";
        if (!value || !*value) return std::nullopt;
        return std::string((*value)->View());
    };
    EXPECT_EQ(stored("7"), std::nullopt);
    g_script.value = "";
    EXPECT_EQ(stored("7"), "");
    g_script.value = " x ";
    EXPECT_EQ(stored("7"), " x ");
    EXPECT_FALSE(store.Faulted());
}

// ---- bytes a read did not write ----

// A reader that cuts a double-byte text as Wine's does: 510 bytes copied, the
// terminator at 511, the byte between left as it was, and 511 reported.
ProfileRead CutLikeWine(const char*, const char*, const char*, char* out, unsigned size,
                        const char*) {
    const std::string value(1100, '\x82');  // lead bytes only: any cut splits a pair
    std::memcpy(out, value.data(), size - 2);
    out[size - 1] = '\0';
    return {size - 1, false};
}
ProfileRead FillWithZ(const char*, const char*, const char*, char* out, unsigned size,
                      const char*) {
    std::memset(out, 'Z', size - 1);
    out[size - 1] = '\0';
    return {size - 1, false};
}
const ProfileBackend* g_reader = nullptr;
ProfileRead SwitchedRead(const char* s, const char* k, const char* f, char* out, unsigned size,
                         const char* file) {
    return g_reader->read(s, k, f, out, size, file);
}

TEST(SettingsRead, NeverReturnsABytePlatformLeftFromAnEarlierRead) {
    const ProfileBackend longAscii{FillWithZ, ScriptedWrite};
    const ProfileBackend cut{CutLikeWine, ScriptedWrite};
    const ProfileBackend switched{SwitchedRead, ScriptedWrite};
    SettingsFile store(switched);
    g_reader = &longAscii;
    EXPECT_EQ(store.ReadValue("1", "").size(), 511u);
    g_reader = &cut;
    std::string_view value = store.ReadValue("2", "");
    EXPECT_EQ(value.find('Z'), std::string_view::npos) << "a byte of the earlier value";
    EXPECT_EQ(value.size(), 510u);
}

// ---- when closing may write a value back ----

TEST(MayWriteBack, OnlyTheUsersChangeOrAnUnchangedFile) {
    const StoredValue absent;
    const StoredValue empty = ValueText("");
    const StoredValue old = ValueText("old");
    const StoredValue other = ValueText("new");
    const std::optional<StoredValue> unknown;
    struct Case {
        const char* what;
        bool changedByUser;
        ValueAsRead atStart;
        std::optional<StoredValue> now;
        bool mayWrite;
    } const cases[] = {
        {"untouched, file unchanged", false, old, old, true},
        {"untouched, absent both times", false, absent, absent, true},
        {"untouched, another program changed it", false, old, other, false},
        {"untouched, another program removed it", false, old, absent, false},
        {"untouched, another program set it", false, absent, old, false},
        {"untouched, absent became empty", false, absent, empty, false},
        {"untouched, could not read it again", false, old, unknown, false},
        {"changed by the user: the user's edit wins", true, old, other, true},
        {"changed by the user, file unreadable", true, old, unknown, true},
        // A value the read could not give whole is the user's to replace, and
        // never written back as read, even while the file still holds it.
        {"untouched, cut at the start, file unchanged", false, {old, ValueLoss::Cut}, old, false},
        {"untouched, not code page 932, file unchanged",
         false,
         {old, ValueLoss::NotCp932},
         old,
         false},
        {"changed by the user, cut at the start", true, {old, ValueLoss::Cut}, other, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(MayWriteBack(c.changedByUser, c.atStart, c.now), c.mayWrite) << c.what;
    }
}

TEST(SettingsFaultMessage, NamesWhatFailedTheFileAndTheOutcome) {
    const char* path = "C:\\Program Files\\Sidebin\\Sidebin.ini";
    std::string read(SettingsFaultMessage(SettingsFault::Read, path, "閉じます。").View());
    std::string write(
        SettingsFaultMessage(SettingsFault::Write, path, "保存されていません。").View());
    EXPECT_EQ(read.rfind("設定ファイルを読み込めませんでした。", 0), 0u) << read;
    EXPECT_EQ(write.rfind("設定ファイルに保存できませんでした。", 0), 0u) << write;
    for (const std::string& text : {read, write}) {
        EXPECT_NE(text.find(std::string("\n\n") + path + "\n\n"), std::string::npos) << text;
    }
    EXPECT_TRUE(read.ends_with("閉じます。"));
    EXPECT_TRUE(write.ends_with("保存されていません。"));
}

// ---- real files ----

namespace fs = std::filesystem;

class FaultOnDisk : public ::testing::Test {
protected:
    TempFolder folder_{"fault"};
    std::string path_ = folder_.Path() + "Sidebin.ini";
};

// Natively a folder stands in the file's place: it is there, but it cannot
// be read, and writing over it must not replace it by a file of one key.
TEST_F(FaultOnDisk, OwnBackendTakesAnUnreadableFileForAFault) {
    fs::create_directory(path_);
    // The folder stays; the tries until the bound need not wait.
    ProfileBackend noPauses = OwnProfile();
    noPauses.pause = nullptr;
    SettingsFile store(noPauses);
    store.UseFile(path_);
    store.SetSection("Filer");
    EXPECT_EQ(store.ReadValue("RootFolder", "none"), "none");
    EXPECT_EQ(store.Fault(), SettingsFault::Read);
    store.ClearFault();
    EXPECT_FALSE(store.WriteValue("RootFolder", "C:\\"));
    EXPECT_EQ(store.Fault(), SettingsFault::Write);
    EXPECT_TRUE(fs::is_directory(path_));
}

#ifdef _WIN32
// What another program does while it saves the file: it holds it without
// sharing. The platform's functions then read the default and write nothing;
// the store must take that for a fault, not for an absent key.
TEST_F(FaultOnDisk, PlatformBackendTakesAFileHeldWithoutSharingForAFault) {
    WriteFileBytes(path_, "[Filer]\r\nRootFolder=\"C:\\Data\\\"\r\n");
    FileHold held(path_);
    ASSERT_TRUE(held.Held());
    SettingsFile store(PlatformProfile());
    store.UseFile(path_);
    store.SetSection("Filer");
    DWORD start = GetTickCount();
    EXPECT_EQ(store.ReadValue("RootFolder", ""), "");
    DWORD waited = GetTickCount() - start;
    EXPECT_EQ(store.Fault(), SettingsFault::Read);
    EXPECT_GE(waited + 100, SettingsFile::kRetryTimeMs) << "gave up early";
    store.ClearFault();
    {
        // The bound was timed above; the write's tries need not wait it again.
        ScopedPlatformCalls calls;
        calls->pause = SkipStorePause;
        EXPECT_FALSE(store.WriteValue("RootFolder", "C:\\Other\\"));
    }
    EXPECT_EQ(store.Fault(), SettingsFault::Write);
    held.Release();

    store.ClearFault();
    EXPECT_EQ(store.ReadValue("RootFolder", ""), "C:\\Data\\");
    EXPECT_FALSE(store.Faulted());
}

// Windows documents no last error for the profile functions. Through
// profile functions that leave none, a held file must still be told from a
// missing file, folder or key.
TEST_F(FaultOnDisk, HeldFileIsToldWithoutTheProfileFunctionsLastError) {
    ScopedPlatformCalls calls;
    ProfileLeavingNoError(calls);
    ProfileBackend quick = PlatformProfile();
    quick.pause = nullptr;  // the bound is counted, not waited
    const std::string inMissingFolder = folder_.Path() + "gone\\Sidebin.ini";
    struct Case {
        const char* name;
        std::string file;
        bool held;
        const char* key;
        const char* read;  // what ReadValue gives
        SettingsFault readFault;
        bool removed;  // WriteValue(key, nullptr)
        SettingsFault writeFault;
    };
    const Case cases[] = {
        {"held", path_, true, "RootFolder", "none", SettingsFault::Read, false,
         SettingsFault::Write},
        {"held, absent key", path_, true, "Other", "none", SettingsFault::Read, false,
         SettingsFault::Write},
        {"free, absent key", path_, false, "Other", "none", SettingsFault::None, true,
         SettingsFault::None},
        {"free, present key", path_, false, "RootFolder", "C:\\Data\\", SettingsFault::None, true,
         SettingsFault::None},
        {"missing file", folder_.Path() + "none.ini", false, "RootFolder", "none",
         SettingsFault::None, true, SettingsFault::None},
        {"missing folder", inMissingFolder, false, "RootFolder", "none", SettingsFault::None, true,
         SettingsFault::None},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteFileBytes(path_, "[Filer]\r\nRootFolder=\"C:\\Data\\\"\r\n");
        const std::string bytes = ReadFileBytes(path_);
        FileHold held(path_);
        if (!c.held) held.Release();
        ASSERT_EQ(held.Held(), c.held);
        SettingsFile store(quick);
        store.UseFile(c.file);
        store.SetSection("Filer");
        EXPECT_EQ(store.ReadValue(c.key, "none"), c.read);
        EXPECT_EQ(store.Fault(), c.readFault);
        store.ClearFault();
        EXPECT_EQ(store.ReadStored(c.key).has_value(), c.readFault == SettingsFault::None);
        store.ClearFault();
        EXPECT_EQ(store.WriteValue(c.key, nullptr), c.removed);
        EXPECT_EQ(store.Fault(), c.writeFault);
        held.Release();
        if (c.held) {
            EXPECT_EQ(ReadFileBytes(path_), bytes) << "a held file is left as it was";
        }
        EXPECT_FALSE(FileExists(inMissingFolder)) << "removing creates nothing";
    }
}

// The same for the reads and writes of whole sections: a held file fails
// them (and nothing is written), a missing one reads as an empty section.
TEST_F(FaultOnDisk, HeldFileFailsASectionReadAndWriteWithoutTheLastError) {
    ScopedPlatformCalls calls;
    ProfileLeavingNoError(calls);
    ProfileBackend quick = PlatformProfile();
    quick.pause = nullptr;
    for (bool unicode : {false, true}) {
        SCOPED_TRACE(unicode ? "Unicode" : "ANSI");
        const std::string settings =
            unicode ? Utf16File(u"[OpenWith]\r\n1=\"\"C:\\a.exe\"\"\r\n2=\"\"C:\\b.exe\"\"\r\n")
                    : "[OpenWith]\r\n1=\"\"C:\\a.exe\"\"\r\n2=\"\"C:\\b.exe\"\"\r\n";
        WriteFileBytes(path_, settings);
        SettingsFile store(quick);
        store.UseFile(path_);
        store.SetSection("OpenWith");
        ProfileSection read;
        ASSERT_EQ(store.ReadSection(read, true), SectionAccess::Done);
        EXPECT_EQ(read.Lines(), 2);
        EXPECT_TRUE(read.Whole());
        SectionEdit edit;
        ASSERT_TRUE(edit.Prepare(read));
        edit.TakeValue(0, 1);
        edit.TakeValue(1, 0);
        {
            FileHold held(path_);
            ASSERT_TRUE(held.Held());
            ProfileSection again;
            EXPECT_EQ(store.ReadSection(again, false), SectionAccess::Failed);
            EXPECT_EQ(store.Fault(), SettingsFault::Read);
            store.ClearFault();
            EXPECT_EQ(store.WriteSection(read, edit), SectionAccess::Failed);
            EXPECT_EQ(store.Fault(), SettingsFault::Write);
            store.ClearFault();
        }
        EXPECT_EQ(ReadFileBytes(path_), settings) << "a held file is left as it was";
        EXPECT_EQ(store.WriteSection(read, edit), SectionAccess::Done);
        EXPECT_EQ(ReadSetting(path_, "OpenWith", "1"), "\"C:\\b.exe\"");
        EXPECT_EQ(ReadSetting(path_, "OpenWith", "2"), "\"C:\\a.exe\"");
    }
    for (const std::string& missing :
         {folder_.Path() + "none.ini", folder_.Path() + "gone\\Sidebin.ini"}) {
        SettingsFile store(quick);
        store.UseFile(missing);
        store.SetSection("OpenWith");
        ProfileSection read;
        EXPECT_EQ(store.ReadSection(read, true), SectionAccess::Done) << missing;
        EXPECT_EQ(read.Lines(), 0);
        EXPECT_FALSE(read.Whole()) << "no section to write";
        EXPECT_FALSE(store.Faulted());
    }
}

// Wine's reader, cutting a double-byte value at 511 bytes, leaves the byte
// before the terminator as the previous read left it.
TEST_F(FaultOnDisk, PlatformReadOfACutValueKeepsNothingOfTheReadBefore) {
    std::string pairs;
    for (int i = 0; i < 300; ++i) pairs += "あ";
    WriteFileBytes(path_,
                   "[ItemName]\r\n1=\"" + std::string(600, 'x') + "\"\r\n2=\"" + pairs + "\"\r\n");
    SettingsFile store(PlatformProfile());
    store.UseFile(path_);
    store.SetSection("ItemName");
    EXPECT_EQ(store.ReadValue("1", "").size(), 511u);
    EXPECT_EQ(std::string(store.ReadValue("2", "")), pairs.substr(0, 510));
}
#endif

}  // namespace
