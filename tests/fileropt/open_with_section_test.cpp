// The open-with list through one read of its section and one write for each
// edit, over a real settings file (the platform's profile functions under
// Wine, our own reader and writer natively): every edit lands the bytes the
// writes of one key give it, lands whole or not at all, and moves whole the
// entries a read of one key cannot give whole.
#include <gtest/gtest.h>

#include <functional>
#include <source_location>
#include <string>
#include <utility>
#include <vector>

#include "common/settings_keys.h"
#include "fileropt/open_with_list.h"
#include "tests/fileropt/key_by_key.h"
#include "tests/fileropt/recording_view.h"
#include "tests/support/caller_trace.h"
#include "tests/support/files.h"
#include "tests/support/printable.h"
#include "tests/support/utf16_file.h"

#ifdef _WIN32
#include <windows.h>
#endif

namespace {

// ---- the platform's profile functions, counted, and made to fail ----

struct Calls {
    int keyReads = 0, keyWrites = 0, sectionReads = 0, sectionWrites = 0, byteReads = 0,
        replaces = 0;
};
Calls g_calls;
bool g_failWholeWrites = false;     // section writes and file replacements fail
std::uint64_t g_sizeShown = 0;      // what the look says of the file's size; 0: the truth
std::function<void()> g_afterLook;  // runs once, after the next read of the file's bytes

const ProfileBackend& Real() { return PlatformProfile(); }

ProfileRead KeyRead(const char* section, const char* key, const char* fallback, char* out,
                    unsigned size, const char* file) {
    ++g_calls.keyReads;
    return Real().read(section, key, fallback, out, size, file);
}
bool KeyWrite(const char* section, const char* key, const char* value, const char* file) {
    ++g_calls.keyWrites;
    return Real().write(section, key, value, file);
}
FileFacts Look(const char* file, bool first) {
    FileFacts facts = Real().probe(file, first);
    if (g_sizeShown) facts.size = g_sizeShown;
    return facts;
}
ProfileRead SectionRead(const char* section, char* out, unsigned size, const char* file) {
    ++g_calls.sectionReads;
    return Real().readSection(section, out, size, file);
}
ProfileRead SectionReadWide(const char* section, char16_t* out, unsigned size, const char* file) {
    ++g_calls.sectionReads;
    return Real().readSectionWide(section, out, size, file);
}
bool SectionWrite(const char* section, const char* lines, const char* file) {
    ++g_calls.sectionWrites;
    return !g_failWholeWrites && Real().writeSection(section, lines, file);
}
bool SectionWriteWide(const char* section, const char16_t* lines, const char* file) {
    ++g_calls.sectionWrites;
    return !g_failWholeWrites && Real().writeSectionWide(section, lines, file);
}
FileBytes BytesRead(const char* file, char* out, std::size_t size) {
    ++g_calls.byteReads;
    FileBytes got = Real().readBytes(file, out, size);
    if (g_afterLook) std::exchange(g_afterLook, nullptr)();
    return got;
}
bool Replace(const char* file, const char* bytes, std::size_t size) {
    ++g_calls.replaces;
    return !g_failWholeWrites && Real().replaceFile(file, bytes, size);
}
void NoPause(unsigned) {}

const ProfileBackend& Counted() {
    static const ProfileBackend backend = [] {
        ProfileBackend counted = Real();
        counted.read = KeyRead;
        counted.write = KeyWrite;
        counted.pause = NoPause;
        counted.probe = Look;
        counted.readSection = SectionRead;
        counted.readSectionWide = SectionReadWide;
        counted.writeSection = SectionWrite;
        counted.writeSectionWide = SectionWriteWide;
        counted.readBytes = BytesRead;
        counted.replaceFile = Replace;
        return counted;
    }();
    return backend;
}

// The same, key by key: what the list does where whole sections cannot be
// had, and what each edit is compared with.
const ProfileBackend& CountedKeyByKey() {
    static const ProfileBackend backend = KeyByKey(Counted());
    return backend;
}

std::string Quoted(const std::string& path) { return "\"" + path + "\""; }

std::string Entry(int n) { return "C:\\Program Files\\Tool " + std::to_string(n) + "\\tool.exe"; }

// A list whose section is more than the 65,535 bytes a section write takes.
constexpr int kLongList = 2000;

// A settings file of `count` entries between two other sections.
std::string ListOf(int count, const std::string& before = "[Filer]\r\nRootFolder=\"C:\\\"\r\n",
                   const std::string& after = "[Launcher]\r\nCount=3\r\n") {
    std::string file = before + "[OpenWith]\r\n";
    for (int i = 1; i <= count; ++i) file += std::to_string(i) + "=\"\"" + Entry(i) + "\"\"\r\n";
    return file + after;
}

class SectionListTest : public ::testing::Test {
protected:
    void SetUp() override { Reset(); }
    void TearDown() override { Reset(); }
    static void Reset() {
        g_calls = {};
        g_failWholeWrites = false;
        g_afterLook = nullptr;
        g_sizeShown = 0;
    }

    // A window of its own on the file: store, rows and list.
    struct Window {
        explicit Window(const std::string& path, const ProfileBackend& backend = Counted())
            : settings(backend) {
            settings.UseFile(path);
        }
        SettingsFile settings;
        RecordingView view;
        OpenWithList list{settings, view};
    };

    std::string FileBytes() const { return ReadFileBytes(path_); }
    // What any other reader gets for key n.
    std::string Stored(int n) const {
        SettingsFile other;
        other.UseFile(path_);
        other.SetSection(section::OpenWith);
        return std::string(other.ReadValue(std::to_string(n).c_str(), "<absent>"));
    }
    // Row r shows what a read of key r + 1 gives, and the key after the last
    // is free. A long list is checked at its ends and every 97th row, since
    // each read parses the whole file.
    void ExpectRowsMatchFile(const Window& window,
                             std::source_location caller = std::source_location::current()) {
        CallerTrace trace(caller);
        ASSERT_EQ(window.list.EntryCount(), static_cast<int>(window.view.rows.size()));
        const std::size_t count = window.view.rows.size();
        for (std::size_t r = 0; r < count; ++r) {
            if (count > 100 && r > 2 && r + 3 < count && r % 97) continue;
            EXPECT_EQ(Stored(static_cast<int>(r) + 1), window.view.rows[r]) << "row " << r;
        }
        EXPECT_EQ(Stored(window.list.EntryCount() + 1), "<absent>");
    }

    TempFolder temp_{"openwith-section"};
    std::string path_ = temp_.Path() + "Sidebin.ini";
};

// ---- one read, one write ----

TEST_F(SectionListTest, EachEditReadsTheSectionOnceAndWritesOnce) {
    WriteFileBytes(path_, ListOf(4));
    Window window(path_);
    window.list.LoadList();
    EXPECT_EQ(window.list.EntryCount(), 4);
    EXPECT_EQ(g_calls.sectionReads, 1);
    EXPECT_EQ(g_calls.keyReads, 0);

    struct Step {
        const char* what;
        std::function<ListEdit()> edit;
        Calls calls;  // sectionReads, byteReads and the writes
    };
    const Step steps[] = {
        {"move down",
         [&] {
             window.view.selected = 1;
             return window.list.MoveDown();
         },
         {.sectionReads = 1, .sectionWrites = 1, .byteReads = 2}},
        {"move up",
         [&] {
             window.view.selected = 3;
             return window.list.MoveUp();
         },
         {.sectionReads = 1, .sectionWrites = 1, .byteReads = 2}},
        // One line changes: the write of that one key.
        {"add",
         [&] { return window.list.AddChosen(true, "C:\\e.exe"); },
         {.keyWrites = 1, .sectionReads = 1}},
        {"delete the first",
         [&] {
             window.view.selected = 0;
             return window.list.RemoveSelected();
         },
         {.sectionReads = 1, .sectionWrites = 1, .byteReads = 2}},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        g_calls = {};
        EXPECT_EQ(step.edit(), ListEdit::Done);
        EXPECT_EQ(g_calls.keyReads, 0);
        EXPECT_EQ(g_calls.keyWrites, step.calls.keyWrites);
        EXPECT_EQ(g_calls.sectionReads, step.calls.sectionReads);
        EXPECT_EQ(g_calls.sectionWrites, step.calls.sectionWrites);
        EXPECT_EQ(g_calls.byteReads, step.calls.byteReads);
        EXPECT_EQ(g_calls.replaces, 0);
        ExpectRowsMatchFile(window);
    }
    EXPECT_EQ(window.view.rows, (std::vector<std::string>{Quoted(Entry(3)), Quoted(Entry(4)),
                                                          Quoted(Entry(2)), Quoted("C:\\e.exe")}));
}

// A read that fills what it was given is made again with more room: a file
// that grew since its size was looked at is still read whole.
TEST_F(SectionListTest, ASectionLargerThanTheFileLookedAtIsReadWhole) {
    WriteFileBytes(path_, ListOf(2000));
    g_sizeShown = 100;
    Window window(path_);
    window.list.LoadList();
    EXPECT_EQ(window.list.EntryCount(), 2000);
    EXPECT_GT(g_calls.sectionReads, 1);
    EXPECT_EQ(window.view.rows.back(), Quoted(Entry(2000)));
    g_calls = {};
    window.view.selected = 0;
    EXPECT_EQ(window.list.RemoveSelected(), ListEdit::Done);
    EXPECT_EQ(Stored(1), Quoted(Entry(2)));
    EXPECT_EQ(Stored(1999), Quoted(Entry(2000)));
    EXPECT_EQ(Stored(2000), "<absent>");
}

// Past the 65,535 bytes a section write is documented to take, the file is
// replaced whole: the section's lines anew, every other byte as it was (the
// other sections' blanks, blank lines and line breaks too).
TEST_F(SectionListTest, ASectionPastWhatASectionWriteTakesIsWrittenAsTheWholeFile) {
    const std::string before =
        ListOf(kLongList, "; kept\r\n[Filer]\r\n  RootFolder = \"C:\\\" \r\n\r\n",
               "[Launcher]\r\n\r\nCount=3\n");
    WriteFileBytes(path_, before);
    Window window(path_);
    window.list.LoadList();
    g_calls = {};
    window.view.selected = kLongList - 1;
    EXPECT_EQ(window.list.MoveUp(), ListEdit::Done);
    EXPECT_EQ(g_calls.sectionWrites, 0);
    EXPECT_EQ(g_calls.replaces, 1);
    EXPECT_EQ(g_calls.byteReads, 2) << "the look, and the check that the file is still as read";
    std::string after = before;
    auto line = [](int key, int entry) {
        return std::to_string(key) + "=\"\"" + Entry(entry) + "\"\"\r\n";
    };
    std::string pair = line(kLongList - 1, kLongList - 1) + line(kLongList, kLongList);
    after.replace(after.find(pair), pair.size(),
                  line(kLongList - 1, kLongList) + line(kLongList, kLongList - 1));
    EXPECT_EQ(FileBytes(), after);
    ExpectRowsMatchFile(window);
}

// ---- the bytes the writes of one key give ----

// Each edit on each file, once key by key and once through the section, from
// the same bytes: wherever the writes of one key land the edit, the section's
// one write leaves the very same bytes (and rows). Where they refuse it (an
// entry a read of one key gives cut), the section moves the entry whole.
// Under Wine both are the real functions' (which rewrite the whole file),
// natively our own writer's.
struct TableFile {
    const char* what;
    std::string bytes;
    bool whole;  // a write of the section can keep its other lines: the edits go through it
};

const std::string kBefore = "[Filer]\r\nRootFolder=\"C:\\\"\r\n";
const std::string kAfter = "[Launcher]\r\nCount=3\r\n";
const std::string kLong = "C:\\" + std::string(600, 'x') + ".exe";

std::string InList(const std::string& lines) { return kBefore + "[OpenWith]\r\n" + lines + kAfter; }

std::vector<TableFile> TableFiles() {
    return {
        {"three entries", ListOf(3), true},
        {"a gap after two",
         InList("1=\"\"C:\\a.exe\"\"\r\n2=\"\"C:\\b.exe\"\"\r\n4=\"\"C:\\d.exe\"\"\r\n"), true},
        {"a key twice",
         InList("1=\"\"C:\\a.exe\"\"\r\n2=\"\"C:\\b.exe\"\"\r\n2=\"\"C:\\twice.exe\"\"\r\n"
                "3=\"\"C:\\c.exe\"\"\r\n"),
         true},
        {"other keys in the section",
         InList("Note=\"x\"\r\n1=\"\"C:\\a.exe\"\"\r\n2=\"\"C:\\b.exe\"\"\r\nK=9\r\n"
                "3=\"\"C:\\c.exe\"\"\r\n9=\"\"C:\\far.exe\"\"\r\n"),
         true},
        {"quotes of every kind",
         InList("1=\"\"C:\\a.exe\"\"\r\n2=\"C:\\one pair.exe\"\r\n3=C:\\bare.exe\r\n"
                "4='C:\\single.exe'\r\n5=\r\n6=\"\"\r\n7=\" spaced \"\r\n8=\"\r\n"),
         true},
        {"a value longer than 511 bytes",
         InList("1=\"\"C:\\a.exe\"\"\r\n2=\"\"" + kLong +
                "\"\"\r\n3=\"\"C:\\c.exe\"\"\r\n"
                "4=\"\"C:\\d.exe\"\"\r\n"),
         true},
        {"Japanese paths",
         InList("1=\"\"C:\\ツール\\表示.exe\"\"\r\n2=\"\"C:\\ソフト\\b.exe\"\"\r\n"
                "3=\"\"C:\\c.exe\"\"\r\n"),
         true},
        {"an empty section", kBefore + "[OpenWith]\r\n" + kAfter, true},
        {"no section", kBefore + kAfter, true},
        {"the list's section last",
         kBefore + "[OpenWith]\r\n1=\"\"C:\\a.exe\"\"\r\n"
                   "2=\"\"C:\\b.exe\"\"\r\n",
         true},
        {"a Unicode file",
         Utf16File(
             u"[Other]\r\nName=\"\uD55C\uAE00\"\r\n[OpenWith]\r\n1=\"\"C:\\a.exe\"\"\r\n"
             u"2=\"\"C:\\\u8868\\b.exe\"\"\r\n3=\"\"C:\\c.exe\"\"\r\n[Launcher]\r\nCount=3\r\n"),
         true},
        // Lines a write of the section would not give back as they are: the
        // list goes key by key.
        {"blanks around names and values",
         InList("  1 =  \"\"C:\\a.exe\"\"\r\n 2= \"\"C:\\b.exe\"\" \r\n3 =\"\"C:\\c.exe\"\"\r\n"),
         false},
        {"a comment in the section",
         InList(
             "1=\"\"C:\\a.exe\"\"\r\n; a note\r\n2=\"\"C:\\b.exe\"\"\r\n3=\"\"C:\\c.exe\"\"\r\n"),
         false},
        {"a blank line in the section",
         InList("1=\"\"C:\\a.exe\"\"\r\n2=\"\"C:\\b.exe\"\"\r\n3=\"\"C:\\c.exe\"\"\r\n\r\n"),
         false},
        {"a line without =",
         InList("1=\"\"C:\\a.exe\"\"\r\nkeep\r\n2=\"\"C:\\b.exe\"\"\r\n3=\"\"C:\\c.exe\"\"\r\n"),
         false},
        {"LF line breaks",
         "[Filer]\nRootFolder=\"C:\\\"\n[OpenWith]\n1=\"\"C:\\a.exe\"\"\n2=\"\"C:\\b.exe\"\"\n"
         "3=\"\"C:\\c.exe\"\"\n[Launcher]\nCount=3\n",
         false},
        {"the section twice",
         InList("1=\"\"C:\\a.exe\"\"\r\n2=\"\"C:\\b.exe\"\"\r\n3=\"\"C:\\c.exe\"\"\r\n") +
             "[openwith]\r\n9=\"\"C:\\later.exe\"\"\r\n",
         false},
        {"no line break at the end",
         kBefore + "[OpenWith]\r\n1=\"\"C:\\a.exe\"\"\r\n2=\"\"C:\\b.exe\"\"", false},
    };
}

struct TableEdit {
    const char* what;
    std::size_t rowsNeeded;  // fewer rows: the edit does nothing
    bool writesTheSection;   // else it writes one key
    std::function<ListEdit(OpenWithList&, RecordingView&)> run;
};

ListEdit Select(OpenWithList& list, RecordingView& view, int row,
                ListEdit (OpenWithList::*edit)()) {
    view.selected = row;
    return (list.*edit)();
}

const TableEdit kTableEdits[] = {
    {"delete the first", 1, true,
     [](OpenWithList& l, RecordingView& v) {
         return Select(l, v, 0, &OpenWithList::RemoveSelected);
     }},
    {"delete the second", 2, true,
     [](OpenWithList& l, RecordingView& v) {
         return Select(l, v, 1, &OpenWithList::RemoveSelected);
     }},
    {"delete the last", 1, true,
     [](OpenWithList& l, RecordingView& v) {
         return Select(l, v, static_cast<int>(v.rows.size()) - 1, &OpenWithList::RemoveSelected);
     }},
    {"move the first down", 2, true,
     [](OpenWithList& l, RecordingView& v) { return Select(l, v, 0, &OpenWithList::MoveDown); }},
    {"move the last up", 2, true,
     [](OpenWithList& l, RecordingView& v) {
         return Select(l, v, static_cast<int>(v.rows.size()) - 1, &OpenWithList::MoveUp);
     }},
    {"add", 0, false,
     [](OpenWithList& l, RecordingView&) { return l.AddChosen(true, "C:\\Tools\\new.exe"); }},
};

TEST_F(SectionListTest, EveryEditLeavesTheBytesTheWritesOfOneKeyGive) {
    for (const TableFile& file : TableFiles()) {
        for (const TableEdit& edit : kTableEdits) {
            SCOPED_TRACE(std::string(file.what) + ", " + edit.what);
            WriteFileBytes(path_, file.bytes);
            Window byKeys(path_, CountedKeyByKey());
            byKeys.list.LoadList();
            ListEdit keyResult = edit.run(byKeys.list, byKeys.view);
            const std::string keyBytes = FileBytes();

            WriteFileBytes(path_, file.bytes);
            Window window(path_);
            window.list.LoadList();
            const std::size_t rowsBefore = window.view.rows.size();
            g_calls = {};
            ListEdit result = edit.run(window.list, window.view);
            EXPECT_EQ(result, ListEdit::Done);
            EXPECT_FALSE(window.settings.Faulted());
            if (keyResult == ListEdit::Done) {
                EXPECT_EQ(Printable(FileBytes()), Printable(keyBytes));
                EXPECT_EQ(window.view.rows, byKeys.view.rows);
                EXPECT_EQ(window.view.selected, byKeys.view.selected);
            } else {
                // Only a cut entry that would move is refused key by key.
                EXPECT_EQ(keyResult, ListEdit::Unmovable);
                EXPECT_NE(FileBytes().find("\"\"" + kLong + "\"\""), std::string::npos)
                    << "moved whole";
                ExpectRowsMatchFile(window);
            }
            if (rowsBefore < edit.rowsNeeded) {
                EXPECT_EQ(g_calls.keyWrites + g_calls.sectionWrites + g_calls.replaces, 0);
                continue;
            }
            if (file.whole || !edit.writesTheSection) {
                EXPECT_EQ(g_calls.keyReads, 0);
            }
            if (edit.writesTheSection && file.whole) {
                EXPECT_EQ(g_calls.keyWrites, 0);
                EXPECT_EQ(g_calls.sectionWrites + g_calls.replaces, 1);
            } else if (edit.writesTheSection) {
                EXPECT_EQ(g_calls.sectionWrites + g_calls.replaces, 0) << "key by key";
                EXPECT_GT(g_calls.keyWrites, 0);
            } else {
                EXPECT_EQ(g_calls.keyWrites, 1);
                EXPECT_EQ(g_calls.sectionWrites + g_calls.replaces, 0);
            }
        }
    }
}

// ---- whole or not at all ----

// A write that does not land leaves every byte as it was, and the rows too;
// the edit is told as failed.
TEST_F(SectionListTest, AWriteThatFailsLeavesTheFileAndTheRowsAsTheyWere) {
    for (int count : {50, kLongList}) {  // a section write, a whole file
        SCOPED_TRACE(count);
        const std::string before = ListOf(count);
        WriteFileBytes(path_, before);
        Window window(path_);
        window.list.LoadList();
        const std::vector<std::string> rows = window.view.rows;
        g_failWholeWrites = true;
        using Edit = std::function<ListEdit()>;
        const Edit edits[] = {
            [&] {
                window.view.selected = 0;
                return window.list.RemoveSelected();
            },
            [&] {
                window.view.selected = count - 1;
                return window.list.MoveUp();
            },
        };
        for (const Edit& edit : edits) {
            EXPECT_EQ(edit(), ListEdit::Failed);
            EXPECT_EQ(window.settings.Fault(), SettingsFault::Write);
            window.settings.ClearFault();
            EXPECT_EQ(FileBytes(), before);
            EXPECT_EQ(window.view.rows, rows);
        }
        g_failWholeWrites = false;
        window.view.selected = 0;
        EXPECT_EQ(window.list.RemoveSelected(), ListEdit::Done);
        ExpectRowsMatchFile(window);
    }
}

// Another window appends an entry between the section's read and its write
// (the tools' lock keeps other tools out, not a hand edit): the write would
// drop it, so nothing is written, the entry stays, and the rows are read
// afresh and show it.
TEST_F(SectionListTest, AnEntryAddedBetweenTheReadAndTheWriteIsKeptAndShown) {
    for (int count : {50, kLongList}) {  // a section write, a whole file
        SCOPED_TRACE(count);
        WriteFileBytes(path_, ListOf(count));
        Window window(path_);
        window.list.LoadList();
        g_afterLook = [&] {
            SettingsFile other;
            other.UseFile(path_);
            other.SetSection(section::OpenWith);
            other.WriteValue(std::to_string(count + 1).c_str(), "\"C:\\appended.exe\"");
        };
        g_calls = {};
        window.view.selected = 0;
        EXPECT_EQ(window.list.RemoveSelected(), ListEdit::Reloaded);
        EXPECT_EQ(g_calls.sectionWrites + g_calls.replaces, 0);
        EXPECT_EQ(Stored(1), Quoted(Entry(1)));
        EXPECT_EQ(Stored(count + 1), Quoted("C:\\appended.exe"));
        EXPECT_EQ(window.view.rows.size(), static_cast<std::size_t>(count + 1));
        ExpectRowsMatchFile(window);
        // The rows match again: the delete goes ahead, the new entry moved
        // down with the others.
        window.view.selected = 0;
        EXPECT_EQ(window.list.RemoveSelected(), ListEdit::Done);
        EXPECT_EQ(Stored(count), Quoted("C:\\appended.exe"));
        ExpectRowsMatchFile(window);
    }
}

// Another program writes elsewhere in the file between the section's read
// and the whole file's write: its change is not undone, nothing is written,
// and the rows are read afresh.
TEST_F(SectionListTest, AFileChangedBeforeItIsWrittenWholeIsLeftAndTheRowsReadAfresh) {
    const std::string changed = ListOf(kLongList) + "[Other]\r\nNew=1\r\n";
    WriteFileBytes(path_, ListOf(kLongList));
    Window window(path_);
    window.list.LoadList();
    g_afterLook = [&] { WriteFileBytes(path_, changed); };
    window.view.selected = 0;
    EXPECT_EQ(window.list.RemoveSelected(), ListEdit::Reloaded);
    EXPECT_EQ(g_calls.replaces, 0);
    EXPECT_EQ(FileBytes(), changed);
    EXPECT_EQ(window.view.rows.size(), static_cast<std::size_t>(kLongList));
    ExpectRowsMatchFile(window);
}

}  // namespace
