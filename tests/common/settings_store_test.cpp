// SettingsFile on real files: natively over our own reader and writer, under
// Wine over the real profile functions and over ours. Then damaged files, and
// where a tool finds Sidebin.ini.
#include "common/settings_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "common/native/ini_profile.h"
#include "common/settings_keys.h"
#include "tests/support/files.h"
#include "tests/support/utf16_file.h"

#ifdef _WIN32
#include "common/shell/settings_location.h"
#include "tests/support/win_support.h"
#endif

namespace {

namespace fs = std::filesystem;

// The names a folder holds.
std::vector<std::string> Names(const TempFolder& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder.Path())) {
        names.push_back(entry.path().filename().string());
    }
    return names;
}

struct Backend {
    const char* name;
    const ProfileBackend& (*get)();
};

const Backend kBackends[] = {
    {"own", OwnProfile},
#ifdef _WIN32
    {"platform", PlatformProfile},
#endif
};

class SettingsStore : public ::testing::TestWithParam<Backend> {
protected:
    SettingsStore() : store(GetParam().get()) { store.UseFile(folder.Path() + "Sidebin.ini"); }
    TempFolder folder{"store"};
    SettingsFile store;
};

INSTANTIATE_TEST_SUITE_P(Backends, SettingsStore, ::testing::ValuesIn(kBackends),
                         [](const auto& param) { return std::string(param.param.name); });

TEST_P(SettingsStore, WrittenValuesReadBackUnchanged) {
    const char* values[] = {
        "",  // stored as a pair of quotes: not the default
        "  blanks both ends  ",
        "\"C:\\Program Files\\x.exe\"",  // an open-with entry in its own quotes
        "'single'",
        "\"",
        "a=b; c [d] e",
        "表示 ソフト",  // second bytes 0x5C
        "C:\\Apps\\",
    };
    store.SetSection(section::OpenWith);
    for (const char* value : values) {
        store.WriteValue("1", value);
        EXPECT_EQ(store.ReadValue("1", "取得失敗"), value) << value;
    }
    store.WriteValue("1", "\"C:\\x.exe\"");
    EXPECT_NE(ReadFileBytes(store.FilePath()).find("1=\"\"C:\\x.exe\"\""), std::string::npos)
        << "stored with two pairs of quotes";
}

TEST_P(SettingsStore, RemovedKeyReadsAsTheDefault) {
    store.SetSection(section::ItemName);
    store.WriteValue("7", "Seven");
    store.WriteValue("8", "Eight");
    store.WriteValue("7", nullptr);
    EXPECT_EQ(store.ReadValue("7", "Error"), "Error");
    EXPECT_EQ(store.ReadValue("8", "Error"), "Eight");
    store.WriteValue("7", nullptr);  // removing it again changes nothing
    EXPECT_EQ(store.ReadValue("8", "Error"), "Eight");
}

TEST_P(SettingsStore, MissingFileSectionOrKeyGivesTheDefault) {
    store.SetSection(section::ItemPath);
    EXPECT_EQ(store.ReadValue("7", "Error"), "Error");
    EXPECT_EQ(store.ReadValue("7", nullptr), "");
    store.WriteValue("7", nullptr);
    EXPECT_FALSE(fs::exists(store.FilePath())) << "neither a read nor a removal creates the file";

    store.WriteValue("1", "C:\\a.exe");
    EXPECT_EQ(store.ReadValue("2", "Error"), "Error");
    store.SetSection(section::ItemName);
    EXPECT_EQ(store.ReadValue("1", "Error"), "Error");
}

TEST_P(SettingsStore, LongValuesReadCutTo511) {
    std::string room(510, 'x');
    std::string longer(600, 'y');
    std::string huge(1500, 'w');  // longer than the room for the quoted text
    store.SetSection(section::ItemCommandLine);
    store.WriteValue("1", room.c_str());
    store.WriteValue("2", longer.c_str());
    store.WriteValue("4", huge.c_str());
    EXPECT_EQ(store.ReadValue("1", ""), room);
    EXPECT_EQ(store.ReadValue("2", ""), longer.substr(0, 511));
    EXPECT_EQ(store.ReadValue("4", ""), huge.substr(0, 511)) << "still stored in its quotes";
    if (std::string_view(GetParam().name) == "own") {
        // 511 characters in their quotes fill the buffer exactly. Wine's
        // function loses the last character here (it cuts before removing
        // the closing quote); ours keeps all 511.
        std::string exact(511, 'z');
        store.WriteValue("3", exact.c_str());
        EXPECT_EQ(store.ReadValue("3", ""), exact);
    }
}

TEST_P(SettingsStore, NamesIgnoreCase) {
    store.SetSection("ItemWorkingFolder");
    store.WriteValue("Key", "one");
    store.SetSection("ITEMWORKINGFOLDER");
    EXPECT_EQ(store.ReadValue("kEY", "Error"), "one");
    store.WriteValue("KEY", "two");  // replaces the key, adds no second one
    store.SetSection("itemworkingfolder");
    EXPECT_EQ(store.ReadValue("key", "Error"), "two");
    std::string file = ReadFileBytes(store.FilePath());
    EXPECT_EQ(file.find("two"), file.rfind("two"));
    EXPECT_EQ(file.find("one"), std::string::npos);
}

TEST_P(SettingsStore, ASecondReadOverwritesTheFirst) {
    store.SetSection(section::ItemName);
    store.WriteValue("1", "first");
    store.WriteValue("2", "second");
    std::string_view one = store.ReadValue("1", "Error");
    ASSERT_EQ(one, "first");
    std::string_view two = store.ReadValue("2", "Error");
    EXPECT_EQ(two, "second");
    EXPECT_EQ(one.data(), two.data()) << "both live in the one value buffer";
    EXPECT_EQ(std::string(one.data()), "second");
}

// A missing folder reads as defaults like a missing file (no fault), and
// removing a key from it has nothing to do; a value cannot be written there,
// and that is a fault, not a silent loss.
TEST_P(SettingsStore, AMissingFolderReadsAsDefaultsButTakesNoValue) {
    // The failed write is tried again and again until the store's bound; the
    // case is about the fault, so the tries do not wait.
    ProfileBackend noPauses = GetParam().get();
    noPauses.pause = nullptr;
    SettingsFile nowhere(noPauses);
    nowhere.UseFile((fs::path(folder.Path()) / "missing" / "sub" / "Sidebin.ini").string());
    nowhere.SetSection(section::Filer);
    EXPECT_EQ(nowhere.ReadValue(key::RootFolder, "none"), "none");
    EXPECT_TRUE(nowhere.WriteValue(key::RootFolder, nullptr));
    EXPECT_EQ(nowhere.Fault(), SettingsFault::None);
    EXPECT_FALSE(nowhere.WriteValue(key::RootFolder, "C:\\"));
    EXPECT_EQ(nowhere.Fault(), SettingsFault::Write);
    EXPECT_EQ(Names(folder), std::vector<std::string>{}) << "nothing left behind";
}

// A Sidebin.ini saved as Unicode: the store reads code page 932 text from it,
// and a write leaves it Unicode, with the characters code page 932 cannot
// hold on the other lines (here 😀, a surrogate pair) still there.
TEST_P(SettingsStore, AUnicodeFileStaysUnicode) {
    WriteFileBytes(store.FilePath(), Utf16File(u"[ItemName]\r\n7=\"表計算\"\r\n8=\"😀\"\r\n"));
    store.SetSection(section::ItemName);
    EXPECT_EQ(store.ReadValue("7", "Error"), "表計算");
    EXPECT_EQ(store.ReadValue("8", "Error"), "??");
    store.WriteValue("7", "新しい名前");
    store.SetSection(section::ItemCommandLine);
    store.WriteValue("7", "-x");
    std::string bytes = ReadFileBytes(store.FilePath());
    EXPECT_TRUE(bytes.starts_with("\xFF\xFE"));
    std::string untouched = Utf16Bytes(u"\r\n8=\"😀\"\r\n");
    std::string added = Utf16Bytes(u"[ItemCommandLine]\r\n7=\"-x\"\r\n");
    EXPECT_NE(bytes.find(untouched), std::string::npos);
    EXPECT_NE(bytes.find(added), std::string::npos);
    store.SetSection(section::ItemName);
    EXPECT_EQ(store.ReadValue("7", "Error"), "新しい名前");
}

TEST(OwnProfileFile, ReplacesTheFileAndLeavesNoTemporaryFile) {
    TempFolder folder{"store"};
    std::string path = folder.Path() + "Sidebin.ini";
    WriteFileBytes(path, "[Filer]\r\nRootFolder=\"C:\\\"\r\n");
    const ProfileBackend& own = OwnProfile();
    EXPECT_TRUE(own.write("Filer", "RootFolder", "\"D:\\\"", path.c_str()));
    EXPECT_TRUE(own.write("Filer", "Other", "1", path.c_str()));
    EXPECT_EQ(ReadFileBytes(path), "[Filer]\r\nRootFolder=\"D:\\\"\r\nOther=1\r\n");
    EXPECT_EQ(Names(folder), std::vector<std::string>{"Sidebin.ini"});
    const std::string nowhere = (fs::path(folder.Path()) / "no" / "such.ini").string();
    EXPECT_FALSE(own.write("Filer", "x", "1", nowhere.c_str()));
}

#ifndef _WIN32
TEST(OwnProfileFile, ALinkedSettingsFileStaysALink) {
    TempFolder folder{"store"};
    std::string target = folder.Path() + "real.ini";
    std::string link = folder.Path() + "Sidebin.ini";
    WriteFileBytes(target, "[Filer]\r\nRootFolder=\"C:\\\"\r\n");
    fs::create_symlink(target, link);
    EXPECT_TRUE(OwnProfile().write("Filer", "RootFolder", "\"D:\\\"", link.c_str()));
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(ReadFileBytes(target), "[Filer]\r\nRootFolder=\"D:\\\"\r\n");
}
#endif

// ---- damaged files ----

// Where two texts differ: old[p, old.size() - q) became now[p, now.size() - q).
struct Change {
    std::string removed, added;
};
Change Difference(const std::string& old, const std::string& now) {
    std::size_t p = 0;
    while (p < old.size() && p < now.size() && old[p] == now[p]) ++p;
    std::size_t q = 0;
    while (q < old.size() - p && q < now.size() - p &&
           old[old.size() - 1 - q] == now[now.size() - 1 - q]) {
        ++q;
    }
    return {old.substr(p, old.size() - p - q), now.substr(p, now.size() - p - q)};
}

bool HasLineBreak(const std::string& text) {
    return text.find_first_of("\r\n") != std::string::npos;
}

// No section header can form in it, and it holds no NUL byte: a file with
// one in its first bytes is no text and is never written
// (settings_forms_test.cpp).
std::string Garbage() {
    std::mt19937 random(1234);
    std::string bytes;
    while (bytes.size() < 4096) {
        char c = static_cast<char>(random() & 0xFF);
        if (c != ']' && c != '\0') bytes += c;
    }
    return bytes;
}

struct BadFile {
    const char* what;
    std::string bytes;  // each has a section S with a key k
    std::string k;      // what k reads as
    const char* lineBreak = "\r\n";
    bool endsWithoutBreak = false;
    bool platformMayDiffer = false;  // the real functions read k otherwise
};

std::vector<BadFile> BadFiles() {
    using namespace std::string_literals;
    return {
        {"binary garbage", Garbage() + "\r\n[S]\r\nk=v\r\n", "v"},
        {"no final line break", "[S]\r\nk=v", "v", "\r\n", true},
        {"CR-only lines", "[S]\ra=1\rk=v\r[T]\rb=2\r", "v", "\r"},
        {"LF-only lines", "[S]\na=1\nk=v\n[T]\nb=2\n", "v", "\n"},
        {"a 100 KB line", "[S]\r\nlong=" + std::string(100000, 'y') + "\r\nk=v\r\n", "v"},
        {"UTF-8 byte order mark", "\xEF\xBB\xBF; saved as UTF-8\r\n[S]\r\nk=v\r\n", "v"},
        {"lead byte as a value's last byte", "[S]\r\nk=v\x81\r\nz=2\r\n", "v\x81", "\r\n", false,
         true},
        // Past the bytes of the first look, which would take the file for
        // no text at all.
        {"NUL inside a value",
         "; " + std::string(kFirstLookBytes, '-') + "\r\n[S]\r\nk=v\0junk\r\nz=2\r\n"s, "v"},
    };
}

// Our own writer: reads give the text, and each write changes the one line
// it must, byte for byte.
TEST(DamagedFiles, OwnBackendReadsAndChangesOnlyItsLine) {
    for (const BadFile& bad : BadFiles()) {
        SCOPED_TRACE(bad.what);
        TempFolder folder{"store"};
        SettingsFile store(OwnProfile());
        store.UseFile(folder.Path() + "Sidebin.ini");
        WriteFileBytes(store.FilePath(), bad.bytes);
        store.SetSection("S");
        EXPECT_EQ(store.ReadValue("k", "default"), bad.k);
        EXPECT_EQ(store.ReadValue("absent", "default"), "default");

        store.WriteValue("added", "w");
        std::string afterAdd = ReadFileBytes(store.FilePath());
        Change add = Difference(bad.bytes, afterAdd);
        EXPECT_EQ(add.removed, "");
        EXPECT_EQ(add.added, (bad.endsWithoutBreak ? std::string(bad.lineBreak) : "") +
                                 "added=\"w\"" + bad.lineBreak);
        EXPECT_EQ(store.ReadValue("added", "default"), "w");
        EXPECT_EQ(store.ReadValue("k", "default"), bad.k);

        store.WriteValue("added", nullptr);
        EXPECT_EQ(ReadFileBytes(store.FilePath()),
                  bad.bytes + (bad.endsWithoutBreak ? bad.lineBreak : ""));

        std::string before = ReadFileBytes(store.FilePath());
        store.WriteValue("k", "new");
        Change change = Difference(before, ReadFileBytes(store.FilePath()));
        EXPECT_FALSE(HasLineBreak(change.removed) || HasLineBreak(change.added))
            << "the change stays inside k's line";
        EXPECT_EQ(store.ReadValue("k", "default"), "new");
        if (bad.bytes.find("long=") != std::string::npos) {
            EXPECT_EQ(store.ReadValue("long", ""), std::string(511, 'y'));
        }
    }
}

#ifdef _WIN32
// The real functions on the same files: reads give the text or the default,
// nothing breaks, and a written key reads back.
TEST(DamagedFiles, PlatformBackendReadsThem) {
    for (const BadFile& bad : BadFiles()) {
        SCOPED_TRACE(bad.what);
        TempFolder folder{"store"};
        SettingsFile store(PlatformProfile());
        store.UseFile(folder.Path() + "Sidebin.ini");
        WriteFileBytes(store.FilePath(), bad.bytes);
        store.SetSection("S");
        std::string k(store.ReadValue("k", "default"));
        if (!bad.platformMayDiffer) {
            EXPECT_EQ(k, bad.k);
        }
        store.WriteValue("added", "w");
        EXPECT_EQ(store.ReadValue("added", "default"), "w");
    }
}
#endif

// ---- where Sidebin.ini lies ----

struct LocateCase {
    const char* modulePath;
    const char* settingsPath;
};

const LocateCase kLocateCases[] = {
    {"C:\\Apps\\Sidebin\\tools\\itemprop.exe", "C:\\Apps\\Sidebin\\Sidebin.ini"},
    {"D:\\a\\b\\x.exe", "D:\\a\\Sidebin.ini"},
    {"D:\\a\\x.exe", "D:\\Sidebin.ini"},
    // No parent folder: a tool at a drive root uses the root itself.
    {"C:\\x.exe", "C:\\Sidebin.ini"},
    // A network path never climbs above its share.
    {"\\\\server\\share\\Sidebin\\tools\\x.exe", "\\\\server\\share\\Sidebin\\Sidebin.ini"},
    {"\\\\server\\share\\tools\\x.exe", "\\\\server\\share\\Sidebin.ini"},
    {"\\\\server\\share\\x.exe", "\\\\server\\share\\Sidebin.ini"},
    {"C:\\表\\tools\\x.exe", "C:\\表\\Sidebin.ini"},  // 表 ends in 0x5C
};

TEST(LocateFromModulePath, ParentOfTheToolsFolder) {
    for (const LocateCase& c : kLocateCases) {
        SettingsFile store(OwnProfile());
        store.LocateFromModulePath(c.modulePath);
        EXPECT_STREQ(store.FilePath(), c.settingsPath) << c.modulePath;
    }
}

#ifdef _WIN32
// The running tool's own module path, its folder there: no box, and the store
// located as LocateFromModulePath does.
TEST(LocateOwnSettingsFile, FromTheToolsOwnModulePath) {
    ScopedPlatformCalls calls;
    calls->fileAttributes = AnyPathExists;
    calls->messageBox = RecordBox;
    ShownBoxes().clear();
    for (const LocateCase& c : kLocateCases) {
        FakeProcess(calls, "\"x.exe\"", c.modulePath);
        SettingsFile store;
        EXPECT_TRUE(LocateOwnSettingsFile(nullptr, store, "")) << c.modulePath;
        EXPECT_STREQ(store.FilePath(), c.settingsPath) << c.modulePath;
    }
    EXPECT_TRUE(ShownBoxes().empty());
}
#endif

}  // namespace
