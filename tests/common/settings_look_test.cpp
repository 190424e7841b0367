// What the store learns from its own look at Sidebin.ini, beside the profile
// functions: a file that was there and is missing now (another program
// between its delete and its write), a volume without room for the file
// rewritten, and values that a read gave cut or that a Unicode file holds in
// characters code page 932 lacks. Over a scripted backend first (every call
// counted, no real waiting), then on real files in both builds.
#include "common/settings_file.h"

#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <string>

#include "common/native/ini_profile.h"
#include "tests/support/files.h"
#include "tests/support/utf16_file.h"

namespace {

struct Disk {
    int missingLooks = 0;  // the file is missing for the next this many looks
    bool existsAtFirst = true;
    bool unicode = false;
    std::uint64_t size = 1000;
    std::optional<std::uint64_t> room;
    std::string value = "stored";  // what a read finds; "" reads as the fallback
    bool keepsCp932 = true;
    int looks = 0, reads = 0, writes = 0, wideReads = 0;
};
Disk g_disk;

FileFacts Look(const char*, bool) {
    ++g_disk.looks;
    FileFacts facts;
    if (g_disk.looks == 1) {
        facts.exists = g_disk.existsAtFirst;
    } else if (g_disk.missingLooks > 0) {
        --g_disk.missingLooks;
    } else {
        facts.exists = true;
    }
    facts.unicode = facts.exists && g_disk.unicode;
    facts.size = facts.exists ? g_disk.size : 0;
    facts.room = g_disk.room;
    return facts;
}

ProfileRead Read(const char*, const char*, const char* fallback, char* out, unsigned size,
                 const char*) {
    ++g_disk.reads;
    // While the file is missing a read gives the fallback, as the profile
    // functions do, and the backend says why.
    bool missing = g_disk.missingLooks > 0;
    if (missing) --g_disk.missingLooks;
    std::string text = g_disk.value.empty() || missing ? fallback : g_disk.value;
    text.resize(std::min<std::size_t>(text.size(), size - 1));
    std::memcpy(out, text.data(), text.size());
    out[text.size()] = '\0';
    return {static_cast<unsigned>(text.size()), false, missing};
}

bool Write(const char*, const char*, const char*, const char*) {
    ++g_disk.writes;
    return true;
}

bool KeepsCp932(const char*, const char*, std::string_view, const char*) {
    ++g_disk.wideReads;
    return g_disk.keepsCp932;
}

void NoPause(unsigned) {}

constexpr ProfileBackend kLooked{Read, Write, NoPause, Look, KeepsCp932};

class LookedStore : public ::testing::Test {
protected:
    LookedStore() {
        g_disk = Disk{};
        store.UseFile("C:\\Sidebin\\Sidebin.ini");
        store.SetSection("ItemName");
    }
    SettingsFile store{kLooked};
};

constexpr int kTries = SettingsFile::kRetryTimeMs / SettingsFile::kRetryPauseMs + 1;

// ---- a file there at the start and missing now ----

TEST_F(LookedStore, AFileMissingForAWhileIsWaitedForBeforeAWrite) {
    store.ReadValue("7", "Error");  // the first access: the file is there
    g_disk.missingLooks = 10;
    EXPECT_TRUE(store.WriteValue("7", "名前"));
    EXPECT_EQ(g_disk.writes, 1) << "written once, into the file written anew";
    EXPECT_FALSE(store.Faulted());
}

TEST_F(LookedStore, AFileThatStaysMissingIsAWriteFaultAndNeverMadeAnew) {
    store.ReadValue("7", "Error");
    g_disk.missingLooks = 100000;
    EXPECT_FALSE(store.WriteValue("7", "名前"));
    EXPECT_EQ(store.Fault(), SettingsFault::Write);
    EXPECT_EQ(g_disk.writes, 0);
}

TEST_F(LookedStore, AReadThatFindsTheFileMissingWaitsForItsValue) {
    store.ReadValue("7", "Error");
    g_disk.missingLooks = 3;
    const int reads = g_disk.reads;
    EXPECT_EQ(store.ReadValue("7", "Error"), "stored") << "not the default of a missing file";
    EXPECT_EQ(g_disk.reads - reads, 4);

    g_disk.missingLooks = 100000;
    EXPECT_EQ(store.ReadStored("7"), std::nullopt) << "not taken for an absent key";
    EXPECT_EQ(store.Fault(), SettingsFault::Read);
}

// The store looks at the file once, at its first access; a missing file
// later is told by the read itself.
TEST_F(LookedStore, ReadsLookAtTheFileOnlyAtTheFirstAccess) {
    for (int i = 0; i < 5; ++i) store.ReadValue("7", "Error");
    g_disk.value = "";
    store.ReadValue("8", "Error");
    EXPECT_EQ(g_disk.looks, 1);
}

// A file that was not there at the start is a first run: its absence at a
// read is no one's save in progress.
TEST_F(LookedStore, AFileMissingFromTheStartReadsAsDefaultsAtOnce) {
    g_disk.existsAtFirst = false;
    g_disk.missingLooks = 100000;
    EXPECT_EQ(store.ReadValue("7", "Error"), "Error");
    EXPECT_EQ(g_disk.reads, 1);
    EXPECT_FALSE(store.Faulted());
}

// A first run has no file: the first write makes it.
TEST_F(LookedStore, AFileMissingFromTheStartIsMadeByTheFirstWrite) {
    g_disk.existsAtFirst = false;
    g_disk.missingLooks = 100000;
    EXPECT_TRUE(store.WriteValue("tmpAddItemNum", "C:\\a.txt"));
    EXPECT_EQ(g_disk.writes, 1);
}

// ---- room on the volume ----

struct RoomCase {
    const char* name;
    std::uint64_t size;
    std::optional<std::uint64_t> room;
    bool unicode;
    const char* value;  // null: a removal
    bool written;
};

// The room asked is the whole file plus the line: "[ItemName]", "7=", the
// value in its quotes and two line breaks, 20 bytes for "ab" (twice that in
// UTF-16).
TEST_F(LookedStore, AWriteNeedsRoomForTheWholeFileAndItsLine) {
    const RoomCase cases[] = {
        {"room unknown", 5000, std::nullopt, false, "ab", true},
        {"room for file and line", 1000, 1020, false, "ab", true},
        {"one byte short", 1000, 1019, false, "ab", false},
        {"a full disk", 1000, 0, false, "ab", false},
        {"unicode needs twice the line", 1000, 1039, true, "ab", false},
        {"unicode with room", 1000, 1040, true, "ab", true},
        {"a removal rewrites the file too", 1000, 999, false, nullptr, false},
    };
    for (const RoomCase& c : cases) {
        g_disk = Disk{};
        g_disk.size = c.size;
        g_disk.room = c.room;
        g_disk.unicode = c.unicode;
        SettingsFile fresh(kLooked);
        fresh.UseFile("C:\\Sidebin\\Sidebin.ini");
        fresh.SetSection("ItemName");
        EXPECT_EQ(fresh.WriteValue("7", c.value), c.written) << c.name;
        EXPECT_EQ(g_disk.writes, c.written ? 1 : 0) << c.name;
        EXPECT_EQ(fresh.Fault(), c.written ? SettingsFault::None : SettingsFault::NoRoom) << c.name;
    }
}

TEST(SettingsFaultMessage, ANoRoomFaultNamesTheDisksFreeSpace) {
    std::string text(
        SettingsFaultMessage(SettingsFault::NoRoom, "D:\\S\\Sidebin.ini", "保存されていません。")
            .View());
    EXPECT_EQ(text.rfind("設定ファイルに保存できませんでした。", 0), 0u) << text;
    EXPECT_NE(text.find("ディスクの空き容量"), std::string::npos) << text;
    EXPECT_EQ(text.find("ほかのプログラム"), std::string::npos) << "not the busy file's cause";
    EXPECT_NE(text.find("D:\\S\\Sidebin.ini"), std::string::npos) << text;
}

// ---- values read whole or not ----

TEST_F(LookedStore, AnAnsiFileCostsNoWideRead) {
    ValueLoss loss = ValueLoss::Cut;
    EXPECT_TRUE(store.ReadStored("7", &loss).has_value());
    EXPECT_EQ(loss, ValueLoss::None);
    EXPECT_EQ(g_disk.wideReads, 0);
}

TEST_F(LookedStore, AUnicodeValueThatLosesCharactersIsTold) {
    g_disk.unicode = true;
    g_disk.keepsCp932 = false;
    ValueLoss loss = ValueLoss::None;
    std::optional<StoredValue> read = store.ReadStored("7", &loss);
    ASSERT_TRUE(read && *read);
    EXPECT_EQ((*read)->View(), "stored");
    EXPECT_EQ(loss, ValueLoss::NotCp932);
    g_disk.keepsCp932 = true;
    store.ReadStored("7", &loss);
    EXPECT_EQ(loss, ValueLoss::None);
    // An absent key has nothing to lose.
    g_disk.keepsCp932 = false;
    g_disk.value = "";
    store.ReadStored("7", &loss);
    EXPECT_EQ(loss, ValueLoss::None);
}

struct CutCase {
    std::size_t length;
    ValueLoss loss;
};

TEST_F(LookedStore, AValueLongerThanAReadIsToldCut) {
    const CutCase cases[] = {
        {509, ValueLoss::None}, {510, ValueLoss::None},  {511, ValueLoss::None},
        {512, ValueLoss::Cut},  {70000, ValueLoss::Cut},
    };
    for (const CutCase& c : cases) {
        g_disk.value = std::string(c.length, 'a');
        ValueLoss loss = ValueLoss::None;
        store.ReadStored("1", &loss);
        EXPECT_EQ(loss, c.loss) << c.length << " bytes";
    }
}

// ---- real files ----

class LookOnDisk : public ::testing::Test {
protected:
    TempFolder folder_{"look"};
    std::string path_ = folder_.Path() + "Sidebin.ini";
};

// A Unicode file: a value of characters code page 932 lacks is told, one of
// Japanese text is not, and in both backends alike.
TEST_F(LookOnDisk, BothBackendsTellAUnicodeValueCodePage932CannotHold) {
    WriteFileBytes(path_, Utf16File(u"[ItemName]\r\n1=\"Jos\u00e9\"\r\n2=\"\uD55C\uAE00 メモ\"\r\n"
                                    u"3=\"メモ帳\"\r\n4=\"\U0001F600\"\r\n5=plain\r\n"));
    const ProfileBackend* backends[] = {&OwnProfile(), &PlatformProfile()};
    for (const ProfileBackend* backend : backends) {
        SettingsFile store(*backend);
        store.UseFile(path_);
        store.SetSection("ItemName");
        struct {
            const char* key;
            ValueLoss loss;
        } const cases[] = {{"1", ValueLoss::NotCp932},
                           {"2", ValueLoss::NotCp932},
                           {"3", ValueLoss::None},
                           {"4", ValueLoss::NotCp932},
                           {"5", ValueLoss::None}};
        for (const auto& c : cases) {
            ValueLoss loss = ValueLoss::None;
            EXPECT_TRUE(store.ReadStored(c.key, &loss).has_value());
            EXPECT_EQ(loss, c.loss)
                << "key " << c.key << (backend == &OwnProfile() ? " (own)" : " (platform)");
        }
    }
}

TEST_F(LookOnDisk, TheLookTellsAUnicodeFileItsSizeAndRoom) {
    ASSERT_TRUE(WriteFileBytes(path_, Utf16File(u"[A]\r\nb=c\r\n")));
    for (const ProfileBackend* backend : {&OwnProfile(), &PlatformProfile()}) {
        FileFacts first = backend->probe(path_.c_str(), true);
        EXPECT_TRUE(first.exists);
        EXPECT_TRUE(first.unicode);
        EXPECT_EQ(first.size, 2u + 2u * 10u);
        // A write's look opens nothing: it knows the size and the room only.
        FileFacts beforeWrite = backend->probe(path_.c_str(), false);
        EXPECT_TRUE(beforeWrite.exists);
        EXPECT_FALSE(beforeWrite.unicode);
        EXPECT_EQ(beforeWrite.size, 2u + 2u * 10u);
        EXPECT_TRUE(beforeWrite.room.has_value());
        for (bool firstLook : {true, false}) {
            FileFacts missing = backend->probe((folder_.Path() + "none.ini").c_str(), firstLook);
            EXPECT_FALSE(missing.exists);
            EXPECT_FALSE(missing.busy);
        }
    }
    WriteFileBytes(path_, "[A]\r\nb=c\r\n");
    EXPECT_FALSE(PlatformProfile().probe(path_.c_str(), true).unicode);
}

}  // namespace
