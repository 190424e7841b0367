// The open-with list over a real settings file (the platform's profile
// functions under Wine, our own reader and writer natively) and a view that
// records its rows the way the list control keeps them.
#include "fileropt/open_with_list.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <source_location>
#include <string>
#include <utility>
#include <vector>

#include "common/settings_keys.h"
#include "tests/fileropt/key_by_key.h"
#include "tests/fileropt/recording_view.h"
#include "tests/support/caller_trace.h"
#include "tests/support/files.h"
#include "tests/support/utf16_file.h"

namespace {

constexpr char kAbsent[] = "<absent>";
const std::string kEnd = "取得失敗";

// Stored entries as the profile file holds them (each path in two pairs).
std::string Entries(const std::vector<std::string>& paths) {
    std::string text = "[OpenWith]\r\n";
    for (std::size_t i = 0; i < paths.size(); ++i) {
        text += std::to_string(i + 1) + "=\"\"" + paths[i] + "\"\"\r\n";
    }
    return text;
}

std::string Quoted(const std::string& path) { return "\"" + path + "\""; }

class OpenWithListTest : public ::testing::Test {
protected:
    void SetUp() override { settings_.UseFile(path_); }

    void WriteFile(const std::string& bytes) { WriteFileBytes(path_, bytes); }
    std::string FileBytes() const { return ReadFileBytes(path_); }
    void Load(const std::string& bytes) {
        WriteFile(bytes);
        list_.LoadList();
    }

    // What any other reader of the file gets for key n.
    std::string Stored(int n) {
        SettingsFile other;
        other.UseFile(path_);
        other.SetSection(section::OpenWith);
        return std::string(other.ReadValue(std::to_string(n).c_str(), kAbsent));
    }
    void Remove(int n) {
        SettingsFile other;
        other.UseFile(path_);
        other.SetSection(section::OpenWith);
        other.WriteValue(std::to_string(n).c_str(), nullptr);
    }

    // Rows and keys correspond: row r shows key r+1, the count is the number
    // of rows, and the key after the last is gone.
    void ExpectRowsMatchFile(std::source_location caller = std::source_location::current()) {
        CallerTrace trace(caller);
        ASSERT_EQ(list_.EntryCount(), static_cast<int>(view_.rows.size()));
        for (std::size_t r = 0; r < view_.rows.size(); ++r) {
            EXPECT_EQ(Stored(static_cast<int>(r) + 1), view_.rows[r]) << "row " << r;
        }
        EXPECT_EQ(Stored(list_.EntryCount() + 1), kAbsent);
    }
    void ExpectNoPlaceholderInFile(std::source_location caller = std::source_location::current()) {
        CallerTrace trace(caller);
        std::string bytes = FileBytes();
        EXPECT_EQ(bytes.find("NULL"), std::string::npos) << bytes;
        EXPECT_EQ(bytes.find("missing"), std::string::npos) << bytes;
    }

    TempFolder temp_{"openwith"};
    std::string path_ = temp_.Path() + "Sidebin.ini";
    SettingsFile settings_;
    RecordingView view_;
    OpenWithList list_{settings_, view_};
};

// ---- loading ----

struct LoadCase {
    const char* name;
    std::string file;
    std::vector<std::string> rows;
};

TEST_F(OpenWithListTest, LoadCountsUpToTheFirstEndKey) {
    const LoadCase cases[] = {
        {"no file", "", {}},
        {"empty section", "[OpenWith]\r\n[Filer]\r\nRootFolder=\"C:\\\"\r\n", {}},
        {"other sections only", "[Filer]\r\n1=\"\"C:\\a.exe\"\"\r\n", {}},
        {"two pairs of quotes",
         Entries({"C:\\a.exe", "C:\\b.exe"}),
         {Quoted("C:\\a.exe"), Quoted("C:\\b.exe")}},
        {"gap after two",
         "[OpenWith]\r\n1=\"\"C:\\a.exe\"\"\r\n2=\"\"C:\\b.exe\"\"\r\n4=\"\"C:\\d.exe\"\"\r\n",
         {Quoted("C:\\a.exe"), Quoted("C:\\b.exe")}},
        {"no key 1", "[OpenWith]\r\n2=\"\"C:\\b.exe\"\"\r\n", {}},
        {"end text stored",
         "[OpenWith]\r\n1=\"\"C:\\a.exe\"\"\r\n2=" + kEnd + "\r\n3=\"\"C:\\c.exe\"\"\r\n",
         {Quoted("C:\\a.exe")}},
        {"end text quoted", "[OpenWith]\r\n1=\"" + kEnd + "\"\r\n2=\"\"C:\\b.exe\"\"\r\n", {}},
        {"empty value",
         "[OpenWith]\r\n1=\r\n2=\"\"\r\n3=\"\"C:\\c.exe\"\"\r\n",
         {"", "", Quoted("C:\\c.exe")}},
        {"one pair only (foreign writer)", "[OpenWith]\r\n1=\"C:\\a.exe\"\r\n", {"C:\\a.exe"}},
    };
    for (const LoadCase& c : cases) {
        SCOPED_TRACE(c.name);
        view_ = RecordingView{};
        std::remove(path_.c_str());
        Load(c.file);
        EXPECT_EQ(view_.rows, c.rows);
        EXPECT_EQ(list_.EntryCount(), static_cast<int>(c.rows.size()));
        ASSERT_FALSE(view_.calls.empty());
        EXPECT_EQ(view_.calls.front(), "prepare");  // columns before any row
    }
}

// ---- adding ----

TEST_F(OpenWithListTest, AddingToAnEmptyListStoresKeyOneInTwoPairsOfQuotes) {
    Load("");
    list_.AddChosen(true, "C:\\Tools\\viewer.exe");
    EXPECT_NE(FileBytes().find("1=\"\"C:\\Tools\\viewer.exe\"\""), std::string::npos)
        << FileBytes();
    EXPECT_EQ(view_.rows, std::vector<std::string>{Quoted("C:\\Tools\\viewer.exe")});
    ExpectRowsMatchFile();
}

// The add that fills a gap makes the keys after it part of the list: the
// rows show them at once, so the next edit does not take the file for
// changed by another program.
TEST_F(OpenWithListTest, AddingAfterAGapReusesTheNextNumberAndShowsWhatItJoined) {
    Load("[OpenWith]\r\n1=\"\"C:\\a.exe\"\"\r\n2=\"\"C:\\b.exe\"\"\r\n4=\"\"C:\\d.exe\"\"\r\n");
    EXPECT_EQ(list_.AddChosen(true, "C:\\c.exe"), ListEdit::Done);
    EXPECT_EQ(Stored(3), Quoted("C:\\c.exe"));
    EXPECT_EQ(Stored(4), Quoted("C:\\d.exe"));
    EXPECT_EQ(list_.EntryCount(), 4);
    ExpectRowsMatchFile();
    view_.selected = 3;
    EXPECT_EQ(list_.RemoveSelected(), ListEdit::Done);
    EXPECT_EQ(Stored(4), kAbsent);
    ExpectRowsMatchFile();
}

TEST_F(OpenWithListTest, DuplicatesAreKeptAndACancelStoresNothing) {
    Load(Entries({"C:\\a.exe"}));
    std::string before = FileBytes();
    list_.AddChosen(false, "");
    EXPECT_EQ(FileBytes(), before);
    EXPECT_EQ(view_.rows.size(), 1u);
    list_.AddChosen(true, "C:\\a.exe");
    list_.AddChosen(true, "C:\\a.exe");
    EXPECT_EQ(view_.rows, (std::vector<std::string>(3, Quoted("C:\\a.exe"))));
    ExpectRowsMatchFile();
}

// The longest path a path buffer holds, 259 characters, stays whole through
// storing and both moves (261 characters with its quotes).
TEST_F(OpenWithListTest, ALongestPathIsKeptWholeThroughMoves) {
    std::string longPath = "C:\\" + std::string(250, 'p') + "\\x.exe";
    ASSERT_EQ(longPath.size(), 259u);
    Load(Entries({"C:\\a.exe"}));
    list_.AddChosen(true, longPath);
    EXPECT_EQ(Stored(2), Quoted(longPath));
    EXPECT_EQ(Stored(2).size(), 261u);
    view_.selected = 1;
    list_.MoveUp();
    EXPECT_EQ(Stored(1), Quoted(longPath));
    EXPECT_EQ(view_.selected, 0);
    list_.MoveDown();
    EXPECT_EQ(Stored(2), Quoted(longPath));
    EXPECT_EQ(Stored(1), Quoted("C:\\a.exe"));
    ExpectRowsMatchFile();
}

// ---- dropped paths ----

std::string g_shortcutTarget;  // what the scripted resolver finds; empty: fails
int g_resolverCalls = 0;

bool ScriptedResolver(PathText& path) {
    ++g_resolverCalls;
    if (g_shortcutTarget.empty()) return false;
    path.Assign(g_shortcutTarget);
    return true;
}

struct DropCase {
    const char* dropped;
    const char* target;  // of the scripted resolver
    const char* stored;  // null: ignored
};

TEST_F(OpenWithListTest, DroppedPathsAcceptProgramsAndResolvedShortcutsOnly) {
    const DropCase cases[] = {
        {"C:\\Apps\\TOOL.EXE", "", "C:\\Apps\\TOOL.EXE"},
        {"C:\\Apps\\tool.Exe", "", "C:\\Apps\\tool.Exe"},
        {"C:\\Apps\\x.exe", "", "C:\\Apps\\x.exe"},  // a folder named so counts too
        {"C:\\Docs\\report.txt", "", nullptr},
        {"C:\\Apps\\tool", "", nullptr},
        {"C:\\Apps.exe\\tool", "", nullptr},  // the folder's dot is not the extension
        {"\\\\server\\share\\tool.exe", "", nullptr},
        {"tool.exe", "", nullptr},
        {"C:\\Links\\tool.lnk", "C:\\Apps\\tool.exe", "C:\\Apps\\tool.exe"},
        {"C:\\Links\\TOOL.LNK", "C:\\Apps\\tool.exe", "C:\\Apps\\tool.exe"},
        {"C:\\Links\\doc.lnk", "C:\\Docs\\report.txt", nullptr},
        {"C:\\Links\\share.lnk", "\\\\server\\share\\tool.exe", nullptr},
        {"C:\\Links\\broken.lnk", "", nullptr},
        {"", "C:\\Apps\\tool.exe", nullptr},
    };
    for (const DropCase& c : cases) {
        SCOPED_TRACE(c.dropped);
        std::remove(path_.c_str());
        view_ = RecordingView{};
        Load("");
        g_shortcutTarget = c.target;
        g_resolverCalls = 0;
        list_.AddDroppedPath(c.dropped, ScriptedResolver);
        bool shortcut =
            std::string(c.dropped).ends_with(".lnk") || std::string(c.dropped).ends_with(".LNK");
        EXPECT_EQ(g_resolverCalls, shortcut ? 1 : 0);
        if (c.stored) {
            EXPECT_EQ(view_.rows, std::vector<std::string>{Quoted(c.stored)});
            EXPECT_EQ(Stored(1), Quoted(c.stored));
        } else {
            EXPECT_TRUE(view_.rows.empty());
            EXPECT_EQ(Stored(1), kAbsent);
        }
    }
}

// Names as the ANSI calls give them when code page 932 cannot hold a
// character: a '?', or a look-alike that names nothing ("Jose" here; "Gone"
// is a program a shortcut outlived).
PathPresence ScriptedPresence(const char* path) {
    std::string text(path);
    bool absent = text.find("Jose") != std::string::npos || text.find("Gone") != std::string::npos;
    return absent ? PathPresence::Absent : PathPresence::Present;
}

struct RefusalCase {
    const char* what;
    bool dropped;  // else chosen in the file dialog
    std::string path;
    const char* target;  // what a shortcut resolves to
    ListEdit edit;
    PathProblem problem;
    const char* shown;  // the refused path told, or what was stored
};

TEST_F(OpenWithListTest, PathsThatCannotBeStoredAreRefusedAndNothingIsWritten) {
    const std::string tooLong = "C:\\" + std::string(290, 'd') + "\\t.exe";
    const RefusalCase cases[] = {
        {"a Korean folder", true, "C:\\acc\\??\\tool.exe", "", ListEdit::Refused,
         PathProblem::Unrepresentable, "C:\\acc\\??\\tool.exe"},
        {"a look-alike letter", true, "C:\\Users\\Jose\\tool.exe", "", ListEdit::Refused,
         PathProblem::Missing, "C:\\Users\\Jose\\tool.exe"},
        {"300 characters", true, tooLong, "", ListEdit::Refused, PathProblem::TooLong,
         tooLong.c_str()},
        {"a shortcut whose own name is mangled", true, "C:\\??\\tool.lnk", "C:\\Apps\\tool.exe",
         ListEdit::Refused, PathProblem::Unrepresentable, "C:\\??\\tool.lnk"},
        {"a shortcut to a mangled target", true, "C:\\Links\\tool.lnk", "C:\\acc\\??\\tool.exe",
         ListEdit::Refused, PathProblem::Unrepresentable, "C:\\acc\\??\\tool.exe"},
        // A shortcut may outlive its program: that is no mangled name.
        {"a shortcut to a program gone", true, "C:\\Links\\old.lnk", "C:\\Gone\\tool.exe",
         ListEdit::Done, PathProblem::None, "C:\\Gone\\tool.exe"},
        // Documents are ignored whatever their names, as before.
        {"a mangled document", true, "C:\\??\\report.txt", "", ListEdit::Done, PathProblem::None,
         nullptr},
        {"a chosen Korean folder", false, "C:\\acc\\??\\tool.exe", "", ListEdit::Refused,
         PathProblem::Unrepresentable, "C:\\acc\\??\\tool.exe"},
        {"a chosen look-alike", false, "C:\\Users\\Jose\\a.exe", "", ListEdit::Refused,
         PathProblem::Missing, "C:\\Users\\Jose\\a.exe"},
        {"a chosen plain program", false, "C:\\Apps\\a.exe", "", ListEdit::Done, PathProblem::None,
         "C:\\Apps\\a.exe"},
    };
    const std::string before = Entries({"C:\\Tools\\first.exe"});
    for (const RefusalCase& c : cases) {
        SCOPED_TRACE(c.what);
        view_ = RecordingView{};
        OpenWithList list(settings_, view_, ScriptedPresence);
        WriteFile(before);
        list.LoadList();
        g_shortcutTarget = c.target;
        ListEdit edit = c.dropped ? list.AddDroppedPath(c.path, ScriptedResolver)
                                  : list.AddChosen(true, c.path);
        EXPECT_EQ(edit, c.edit);
        if (c.edit == ListEdit::Refused) {
            EXPECT_EQ(list.Refusal(), c.problem);
            EXPECT_EQ(std::string(list.RefusedPath()), c.shown);
        }
        if (c.edit == ListEdit::Refused || !c.shown) {
            EXPECT_EQ(FileBytes(), before) << "written although refused";
            EXPECT_EQ(view_.rows.size(), 1u);
        } else {
            EXPECT_EQ(Stored(2), Quoted(c.shown));
        }
    }
}

// ---- deleting ----

struct RemoveCase {
    int selected;
    std::vector<std::string> left;
};

TEST_F(OpenWithListTest, RemoveClosesTheGapAndDropsTheLastKey) {
    const RemoveCase cases[] = {
        {0, {Quoted("C:\\b.exe"), Quoted("C:\\c.exe")}},
        {1, {Quoted("C:\\a.exe"), Quoted("C:\\c.exe")}},
        {2, {Quoted("C:\\a.exe"), Quoted("C:\\b.exe")}},
        {-1, {Quoted("C:\\a.exe"), Quoted("C:\\b.exe"), Quoted("C:\\c.exe")}},
    };
    for (const RemoveCase& c : cases) {
        SCOPED_TRACE(c.selected);
        view_ = RecordingView{};
        Load(Entries({"C:\\a.exe", "C:\\b.exe", "C:\\c.exe"}));
        view_.selected = c.selected;
        list_.RemoveSelected();
        EXPECT_EQ(view_.rows, c.left);
        EXPECT_EQ(view_.selected, -1);
        ExpectRowsMatchFile();
    }
}

TEST_F(OpenWithListTest, RemovingTheOnlyEntryKeepsTheSection) {
    Load("[OpenWith]\r\n1=\"\"C:\\a.exe\"\"\r\n[Filer]\r\nRootFolder=\"C:\\\"\r\n");
    view_.selected = 0;
    list_.RemoveSelected();
    EXPECT_TRUE(view_.rows.empty());
    EXPECT_EQ(Stored(1), kAbsent);
    EXPECT_NE(FileBytes().find("[OpenWith]"), std::string::npos) << FileBytes();
    EXPECT_NE(FileBytes().find("RootFolder"), std::string::npos);
    list_.AddChosen(true, "C:\\b.exe");
    EXPECT_EQ(Stored(1), Quoted("C:\\b.exe"));
}

// ---- moving ----

struct MoveCase {
    const char* name;
    bool up;
    int selected;
    std::vector<std::string> order;  // of a, b, c afterwards
    int selectedAfter;
};

TEST_F(OpenWithListTest, MovesSwapNeighboursAndCarryTheSelection) {
    const MoveCase cases[] = {
        {"second up", true, 1, {"b", "a", "c"}, 0},   {"last up", true, 2, {"a", "c", "b"}, 1},
        {"first up", true, 0, {"a", "b", "c"}, 0},    {"none up", true, -1, {"a", "b", "c"}, -1},
        {"first down", false, 0, {"b", "a", "c"}, 1}, {"second down", false, 1, {"a", "c", "b"}, 2},
        {"last down", false, 2, {"a", "b", "c"}, 2},  {"none down", false, -1, {"a", "b", "c"}, -1},
    };
    for (const MoveCase& c : cases) {
        SCOPED_TRACE(c.name);
        view_ = RecordingView{};
        Load(Entries({"C:\\a.exe", "C:\\b.exe", "C:\\c.exe"}));
        std::string before = FileBytes();
        view_.selected = c.selected;
        if (c.up) list_.MoveUp();
        else list_.MoveDown();
        std::vector<std::string> expected;
        for (const std::string& name : c.order) expected.push_back(Quoted("C:\\" + name + ".exe"));
        EXPECT_EQ(view_.rows, expected);
        EXPECT_EQ(view_.selected, c.selectedAfter);
        ExpectRowsMatchFile();
        if (c.order == std::vector<std::string>{"a", "b", "c"}) {
            EXPECT_EQ(FileBytes(), before);
        }
    }
}

TEST_F(OpenWithListTest, MovesKeepEmptyAndOnePairValuesAsRead) {
    Load("[OpenWith]\r\n1=\r\n2=\"C:\\one pair.exe\"\r\n");
    view_.selected = 1;
    list_.MoveUp();
    EXPECT_EQ(Stored(1), "C:\\one pair.exe");
    EXPECT_EQ(Stored(2), "");
    ExpectRowsMatchFile();
}

// ---- the file changed behind the window ----
// Another program removes entries while the window is open. An edit never
// copies a placeholder into the list: it writes nothing and shows the list
// as the file now holds it.

TEST_F(OpenWithListTest, AMoveOntoARemovedKeyWritesNothingAndReloads) {
    Load(Entries({"C:\\a.exe", "C:\\b.exe", "C:\\c.exe"}));
    Remove(3);
    std::string before = FileBytes();
    view_.selected = 1;
    list_.MoveDown();
    EXPECT_EQ(FileBytes(), before);
    EXPECT_EQ(view_.rows, (std::vector<std::string>{Quoted("C:\\a.exe"), Quoted("C:\\b.exe")}));
    ExpectRowsMatchFile();
    ExpectNoPlaceholderInFile();

    // Removing key 1 ends the list before its first entry.
    Remove(1);
    before = FileBytes();
    view_.selected = 1;
    list_.MoveUp();
    EXPECT_EQ(FileBytes(), before);
    EXPECT_TRUE(view_.rows.empty());
    EXPECT_EQ(list_.EntryCount(), 0);
    ExpectNoPlaceholderInFile();
}

TEST_F(OpenWithListTest, ADeletionOverARemovedKeyWritesNothingAndReloads) {
    Load(Entries({"C:\\a.exe", "C:\\b.exe", "C:\\c.exe", "C:\\d.exe"}));
    Remove(3);
    std::string before = FileBytes();
    view_.selected = 0;
    list_.RemoveSelected();
    EXPECT_EQ(FileBytes(), before);
    EXPECT_EQ(view_.rows, (std::vector<std::string>{Quoted("C:\\a.exe"), Quoted("C:\\b.exe")}));
    ExpectRowsMatchFile();
    ExpectNoPlaceholderInFile();
    // The list shown now is the file's: the next deletion works as usual.
    view_.selected = 0;
    list_.RemoveSelected();
    EXPECT_EQ(view_.rows, std::vector<std::string>{Quoted("C:\\b.exe")});
    EXPECT_EQ(Stored(4), Quoted("C:\\d.exe"));  // past the end: untouched
}

TEST_F(OpenWithListTest, AMoveAfterTheLastKeysWereRemovedReloadsTheShorterList) {
    Load(Entries({"C:\\a.exe", "C:\\b.exe"}));
    Remove(2);
    Remove(1);
    view_.selected = 0;
    list_.MoveDown();
    EXPECT_TRUE(view_.rows.empty());
    EXPECT_EQ(list_.EntryCount(), 0);
    ExpectNoPlaceholderInFile();
}

// A write that does not reach the file (read-only file, full disk).
ProfileRead PassRead(const char* section, const char* key, const char* fallback, char* out,
                     unsigned size, const char* file) {
    return PlatformProfile().read(section, key, fallback, out, size, file);
}
bool LoseWrite(const char*, const char*, const char*, const char*) { return false; }
constexpr ProfileBackend kWritesLost{PassRead, LoseWrite};

TEST_F(OpenWithListTest, AFailedAppendShowsNoRowAndKeepsTheCount) {
    WriteFile(Entries({"C:\\a.exe"}));
    SettingsFile readOnly(kWritesLost);
    readOnly.UseFile(path_);
    RecordingView view;
    OpenWithList list(readOnly, view);
    list.LoadList();
    list.AddChosen(true, "C:\\b.exe");
    list.AddDroppedPath("C:\\c.exe", nullptr);
    EXPECT_EQ(view.rows, std::vector<std::string>{Quoted("C:\\a.exe")});
    EXPECT_EQ(list.EntryCount(), 1);
}

// ---- how often the file is read ----

int g_reads = 0;
ProfileRead CountedRead(const char* section, const char* key, const char* fallback, char* out,
                        unsigned size, const char* file) {
    ++g_reads;
    return PlatformProfile().read(section, key, fallback, out, size, file);
}
bool PassWrite(const char* section, const char* key, const char* value, const char* file) {
    return PlatformProfile().write(section, key, value, file);
}
constexpr ProfileBackend kCounted{CountedRead, PassWrite};

// Under Wine every read parses the whole file again: the list is read in
// one pass, a read per entry and one for the end, and an edit whose rows
// match reads no more than the keys it relies on.
TEST_F(OpenWithListTest, TheListIsReadOncePerLoadAndEditsReadOnlyWhatTheyCheck) {
    WriteFile(Entries({"C:\\a.exe", "C:\\b.exe", "C:\\c.exe", "C:\\d.exe"}));
    SettingsFile counted(kCounted);
    counted.UseFile(path_);
    RecordingView view;
    OpenWithList list(counted, view);
    g_reads = 0;
    list.LoadList();
    EXPECT_EQ(g_reads, 5);
    EXPECT_EQ(list.EntryCount(), 4);

    g_reads = 0;
    view.selected = 1;
    EXPECT_EQ(list.MoveDown(), ListEdit::Done);
    EXPECT_EQ(g_reads, 2) << "the two entries swapped";
    g_reads = 0;
    EXPECT_EQ(list.AddChosen(true, "C:\\e.exe"), ListEdit::Done);
    EXPECT_EQ(g_reads, 8) << "the last entry and the key after it, then keys 1 to 6: "
                             "the new entry is reachable and made nothing after it reachable";
    g_reads = 0;
    view.selected = 3;
    EXPECT_EQ(list.RemoveSelected(), ListEdit::Done);
    EXPECT_EQ(g_reads, 4) << "the entries from the deleted one on, the key after them, "
                             "and after the removal the key past it (no gap)";
}

// ---- two editors of one list ----

// A second fileropt on the same file: its own store and rows.
struct Editor {
    explicit Editor(const std::string& path) {
        settings.UseFile(path);
        list.LoadList();
    }
    SettingsFile settings;
    RecordingView view;
    OpenWithList list{settings, view};
};

class TwoEditorsTest : public OpenWithListTest {
protected:
    void SetUp() override {
        OpenWithListTest::SetUp();
        Load(Entries({"C:\\a.exe", "C:\\b.exe", "C:\\c.exe"}));
        other_ = std::make_unique<Editor>(path_);
    }
    // The file's list: keys 1, 2, ... up to the first absent one, and that
    // nothing stands beyond it (no gap).
    std::vector<std::string> FileList() {
        std::vector<std::string> entries;
        for (int n = 1;; ++n) {
            std::string value = Stored(n);
            if (value == kAbsent) {
                for (int k = n + 1; k < n + 4; ++k) EXPECT_EQ(Stored(k), kAbsent) << "gap at " << n;
                return entries;
            }
            entries.push_back(value);
        }
    }
    std::unique_ptr<Editor> other_;
};

std::vector<std::string> QuotedAll(const std::vector<std::string>& paths) {
    std::vector<std::string> quoted;
    for (const std::string& p : paths) quoted.push_back(Quoted(p));
    return quoted;
}

TEST_F(TwoEditorsTest, BothAddAndBothEntriesAreKept) {
    EXPECT_EQ(list_.AddChosen(true, "C:\\d.exe"), ListEdit::Done);
    EXPECT_EQ(other_->list.AddChosen(true, "C:\\e.exe"), ListEdit::Done);
    const auto expected =
        QuotedAll({"C:\\a.exe", "C:\\b.exe", "C:\\c.exe", "C:\\d.exe", "C:\\e.exe"});
    EXPECT_EQ(FileList(), expected);
    // The second editor's rows were stale: they now show the list it joined.
    EXPECT_EQ(other_->view.rows, expected);
    EXPECT_EQ(other_->list.EntryCount(), 5);
}

TEST_F(TwoEditorsTest, AnAddAfterADeleteElsewhereLeavesNoGap) {
    view_.selected = 0;
    EXPECT_EQ(list_.RemoveSelected(), ListEdit::Done);
    EXPECT_EQ(other_->list.AddChosen(true, "C:\\d.exe"), ListEdit::Done);
    const auto expected = QuotedAll({"C:\\b.exe", "C:\\c.exe", "C:\\d.exe"});
    EXPECT_EQ(FileList(), expected);
    EXPECT_EQ(other_->view.rows, expected);
}

// Edits on rows that no longer show the file write nothing: they reload.
TEST_F(TwoEditorsTest, StaleRowsAreReloadedNotGuessedFrom) {
    struct StaleCase {
        const char* what;
        std::function<void(OpenWithList&, RecordingView&)> elsewhere;  // the first editor
        int selected;                                                  // in the second editor
        ListEdit (OpenWithList::*edit)();
    };
    const StaleCase cases[] = {
        {"delete after an add elsewhere",
         [](OpenWithList& list, RecordingView&) { list.AddChosen(true, "C:\\d.exe"); }, 0,
         &OpenWithList::RemoveSelected},
        {"delete of an entry moved elsewhere",
         [](OpenWithList& list, RecordingView& view) {
             view.selected = 1;
             list.MoveUp();
         },
         0, &OpenWithList::RemoveSelected},
        {"delete of the last after a delete elsewhere",
         [](OpenWithList& list, RecordingView& view) {
             view.selected = 0;
             list.RemoveSelected();
         },
         2, &OpenWithList::RemoveSelected},
        {"move after a move elsewhere",
         [](OpenWithList& list, RecordingView& view) {
             view.selected = 2;
             list.MoveUp();
         },
         2, &OpenWithList::MoveUp},
        {"move down after a delete elsewhere",
         [](OpenWithList& list, RecordingView& view) {
             view.selected = 0;
             list.RemoveSelected();
         },
         1, &OpenWithList::MoveDown},
    };
    for (const StaleCase& c : cases) {
        SCOPED_TRACE(c.what);
        view_ = RecordingView{};
        Load(Entries({"C:\\a.exe", "C:\\b.exe", "C:\\c.exe"}));
        other_ = std::make_unique<Editor>(path_);
        c.elsewhere(list_, view_);
        const std::vector<std::string> before = FileList();
        other_->view.selected = c.selected;
        EXPECT_EQ((other_->list.*c.edit)(), ListEdit::Reloaded);
        EXPECT_EQ(FileList(), before) << "written on stale rows";
        EXPECT_EQ(other_->view.rows, before);
        EXPECT_EQ(other_->list.EntryCount(), static_cast<int>(before.size()));
    }
}

// An edit whose rows still match goes ahead, even when another part of the
// list was changed elsewhere.
TEST_F(TwoEditorsTest, AMoveOfRowsThatStillMatchGoesAhead) {
    list_.AddChosen(true, "C:\\d.exe");
    other_->view.selected = 0;
    EXPECT_EQ(other_->list.MoveDown(), ListEdit::Done);
    EXPECT_EQ(FileList(), QuotedAll({"C:\\b.exe", "C:\\a.exe", "C:\\c.exe", "C:\\d.exe"}));
}

// ---- a file that fails during an edit ----

bool g_busy = false;             // every read finds the file busy
int g_writesBeforeFailing = -1;  // -1: writes land
ProfileRead MaybeBusyRead(const char* section, const char* key, const char* fallback, char* out,
                          unsigned size, const char* file) {
    ProfileRead read = PlatformProfile().read(section, key, fallback, out, size, file);
    if (g_busy) read.unreadable = true;
    return read;
}
bool MaybeFailingWrite(const char* section, const char* key, const char* value, const char* file) {
    if (g_writesBeforeFailing == 0) return false;
    if (g_writesBeforeFailing > 0) --g_writesBeforeFailing;
    return PlatformProfile().write(section, key, value, file);
}
constexpr ProfileBackend kFlaky{MaybeBusyRead, MaybeFailingWrite};

class FailingFileTest : public OpenWithListTest {
protected:
    void SetUp() override {
        OpenWithListTest::SetUp();
        g_busy = false;
        g_writesBeforeFailing = -1;
        WriteFile(Entries({"C:\\a.exe", "C:\\b.exe", "C:\\c.exe"}));
        flaky_.UseFile(path_);
        list_.LoadList();
    }
    void TearDown() override {
        g_busy = false;
        g_writesBeforeFailing = -1;
        OpenWithListTest::TearDown();
    }
    SettingsFile flaky_{kFlaky};
    RecordingView view_;
    OpenWithList list_{flaky_, view_};
};

// A click while the file is held must not empty the rows, nor lead the next
// add to key 1.
TEST_F(FailingFileTest, AnEditOnABusyFileWritesNothingAndKeepsTheRows) {
    const std::string bytes = FileBytes();
    const std::vector<std::string> rows = view_.rows;
    using Edit = std::function<ListEdit()>;
    const Edit edits[] = {
        [&] { return list_.AddChosen(true, "C:\\d.exe"); },
        [&] {
            view_.selected = 1;
            return list_.RemoveSelected();
        },
        [&] {
            view_.selected = 1;
            return list_.MoveUp();
        },
        [&] {
            view_.selected = 1;
            return list_.MoveDown();
        },
    };
    for (const Edit& edit : edits) {
        g_busy = true;
        EXPECT_EQ(edit(), ListEdit::Failed);
        EXPECT_EQ(flaky_.Fault(), SettingsFault::Read);
        flaky_.ClearFault();
        EXPECT_EQ(view_.rows, rows);
        EXPECT_EQ(FileBytes(), bytes);
    }
    g_busy = false;
    EXPECT_EQ(list_.AddChosen(true, "C:\\d.exe"), ListEdit::Done);
    EXPECT_EQ(Stored(4), Quoted("C:\\d.exe"));
}

TEST_F(FailingFileTest, AWriteThatFailsFirstChangesNothing) {
    const std::string bytes = FileBytes();
    g_writesBeforeFailing = 0;
    view_.selected = 0;
    EXPECT_EQ(list_.RemoveSelected(), ListEdit::Failed);
    flaky_.ClearFault();
    view_.selected = 1;
    EXPECT_EQ(list_.MoveUp(), ListEdit::Failed);
    flaky_.ClearFault();
    EXPECT_EQ(list_.AddChosen(true, "C:\\d.exe"), ListEdit::Failed);
    EXPECT_EQ(FileBytes(), bytes);
    EXPECT_EQ(view_.rows, QuotedAll({"C:\\a.exe", "C:\\b.exe", "C:\\c.exe"}));
}

// A delete cut short by a failing write is told as unsettled; after the
// report a reload shows what the file holds.
TEST_F(FailingFileTest, ADeleteCutShortIsUnsettledAndAReloadShowsTheFile) {
    g_writesBeforeFailing = 1;
    view_.selected = 0;
    EXPECT_EQ(list_.RemoveSelected(), ListEdit::Unsettled);
    EXPECT_EQ(flaky_.Fault(), SettingsFault::Write);
    flaky_.ClearFault();
    g_writesBeforeFailing = -1;
    list_.Reload();
    ASSERT_EQ(list_.EntryCount(), static_cast<int>(view_.rows.size()));
    for (std::size_t r = 0; r < view_.rows.size(); ++r) {
        EXPECT_EQ(Stored(static_cast<int>(r) + 1), view_.rows[r]) << "row " << r;
    }
    // b reached key 1 before the write of c to key 2 failed: b stands twice,
    // and nothing but the deleted entry is gone.
    EXPECT_EQ(view_.rows, QuotedAll({"C:\\b.exe", "C:\\b.exe", "C:\\c.exe"}));
}

}  // namespace

namespace {

// ---- entries that cannot move whole ----

// The platform's profile functions without the calls of whole sections: the
// store then reads and writes key by key.
const ProfileBackend& KeyByKeyProfile() {
    static const ProfileBackend backend = KeyByKey(PlatformProfile());
    return backend;
}

// Key by key, an entry that a read gives cut (longer than 511 bytes) or, in
// a Unicode file, with characters code page 932 lacks, would land elsewhere
// as its mangled read: an edit that would move one writes nothing and says
// so. Deleting such an entry moves nothing of it, and goes ahead. (A read of
// the whole section gives such entries whole: open_with_section_test.cpp.)
struct UnmovableCase {
    const char* name;
    int row;  // selected
    ListEdit (OpenWithList::*edit)();
    ListEdit result;
};

class UnmovableEntryTest : public OpenWithListTest {
protected:
    void Run(const std::string& file, const std::vector<std::string>& rowsAfterDelete) {
        const UnmovableCase cases[] = {
            {"delete before it", 0, &OpenWithList::RemoveSelected, ListEdit::Unmovable},
            {"move it up", 1, &OpenWithList::MoveUp, ListEdit::Unmovable},
            {"move it down", 1, &OpenWithList::MoveDown, ListEdit::Unmovable},
            {"move the one above down onto it", 0, &OpenWithList::MoveDown, ListEdit::Unmovable},
            {"delete it", 1, &OpenWithList::RemoveSelected, ListEdit::Done},
        };
        for (const UnmovableCase& c : cases) {
            RecordingView view;
            SettingsFile settings(KeyByKeyProfile());
            settings.UseFile(path_);
            OpenWithList list(settings, view);
            WriteFile(file);
            list.LoadList();
            std::vector<std::string> rows = view.rows;
            view.selected = c.row;
            EXPECT_EQ((list.*c.edit)(), c.result) << c.name;
            if (c.result == ListEdit::Unmovable) {
                EXPECT_EQ(FileBytes(), file) << c.name << ": nothing written";
                EXPECT_EQ(view.rows, rows) << c.name;
            } else {
                EXPECT_EQ(view.rows, rowsAfterDelete) << c.name;
            }
            EXPECT_FALSE(settings.Faulted()) << c.name;
        }
    }
};

TEST_F(UnmovableEntryTest, ACutEntryIsNeverMoved) {
    const std::string longPath = "C:\\" + std::string(70000, 'x') + ".exe";
    Run("[OpenWith]\r\n1=\"\"C:\\a.exe\"\"\r\n2=\"\"" + longPath +
            "\"\"\r\n3=\"\"C:\\c.exe\"\"\r\n",
        {Quoted("C:\\a.exe"), Quoted("C:\\c.exe")});
}

TEST_F(UnmovableEntryTest, AUnicodeEntryCodePage932CannotHoldIsNeverMoved) {
    Run(Utf16File(u"[OpenWith]\r\n1=\"\"C:\\a.exe\"\"\r\n2=\"\"C:\\Jos\u00e9\\b.exe\"\"\r\n"
                  u"3=\"\"C:\\c.exe\"\"\r\n"),
        {Quoted("C:\\a.exe"), Quoted("C:\\c.exe")});
}

// ---- another program between the look and the write ----

std::function<void()> g_beforeWrite;
bool WriteAfterAnother(const char* section, const char* key, const char* value, const char* file) {
    if (g_beforeWrite) std::exchange(g_beforeWrite, nullptr)();
    return PlatformProfile().write(section, key, value, file);
}
constexpr ProfileBackend kInterleaved{PassRead, WriteAfterAnother};

class InterleavedTest : public TwoEditorsTest {
protected:
    void TearDown() override { g_beforeWrite = nullptr; }
    void Another(const char* key, const char* value) {
        SettingsFile other;
        other.UseFile(path_);
        other.SetSection(section::OpenWith);
        other.WriteValue(key, value);
    }
};

// Window B appends key 4 while window A is moving its entries down: A's
// removal of its old last key would leave B's entry after a gap.
TEST_F(InterleavedTest, ADeleteMovesAnEntryAppendedMeanwhileDownToTheList) {
    SettingsFile settings(kInterleaved);
    settings.UseFile(path_);
    RecordingView view;
    OpenWithList list(settings, view);
    list.LoadList();
    g_beforeWrite = [&] { Another("4", Quoted("C:\\d.exe").c_str()); };
    view.selected = 0;
    EXPECT_EQ(list.RemoveSelected(), ListEdit::Done);
    EXPECT_EQ(FileList(), QuotedAll({"C:\\b.exe", "C:\\c.exe", "C:\\d.exe"}));
    EXPECT_EQ(view.rows, FileList()) << "the entry it moved is shown";
}

// Another window's add lands while a delete runs, at any point between the
// delete's writes, however many it makes: the other window's rows are the
// list from before the delete, so its entry goes after the file's last key
// at that moment, the key after the delete's old end until the delete has
// removed that end. The list afterwards holds every entry but the deleted
// one, the new one last, and no gap. The deleting window shows the file's
// list; only an add after the delete's last write may be missing from its
// rows, as an add another window makes after any edit is, and its next
// edit goes on from the file's list.
int g_writesMade = 0;
int g_addLandsAfter = -1;  // this many writes of the delete made; -1: no add
std::function<void()> g_add;
void AddMeanwhile() {
    if (g_add) std::exchange(g_add, nullptr)();
}
bool WriteCountedWithAnAdd(const char* section, const char* key, const char* value,
                           const char* file) {
    if (g_writesMade == 0 && g_addLandsAfter == 0) AddMeanwhile();
    bool written = PlatformProfile().write(section, key, value, file);
    if (++g_writesMade == g_addLandsAfter) AddMeanwhile();
    return written;
}
constexpr ProfileBackend kAddMeanwhile{PassRead, WriteCountedWithAnAdd};

TEST_F(InterleavedTest, AnAddThatLandsDuringADeleteStaysInTheList) {
    const std::vector<std::string> entries = {"C:\\a.exe", "C:\\b.exe", "C:\\c.exe", "C:\\d.exe",
                                              "C:\\e.exe"};
    for (int selected : {0, 2, 4}) {
        // The writes a delete of this entry makes when nothing comes between.
        WriteFile(Entries(entries));
        {
            SettingsFile settings(kAddMeanwhile);
            settings.UseFile(path_);
            RecordingView view;
            OpenWithList list(settings, view);
            list.LoadList();
            view.selected = selected;
            g_writesMade = 0;
            g_addLandsAfter = -1;
            ASSERT_EQ(list.RemoveSelected(), ListEdit::Done);
        }
        const int writes = g_writesMade;
        ASSERT_GE(writes, 1);
        std::vector<std::string> expected = QuotedAll(entries);
        expected.erase(expected.begin() + selected);
        expected.push_back(Quoted("C:\\new.exe"));
        for (int after = 0; after <= writes; ++after) {
            SCOPED_TRACE("delete of row " + std::to_string(selected) + ", the add after " +
                         std::to_string(after) + " of " + std::to_string(writes) + " writes");
            WriteFile(Entries(entries));
            Editor other(path_);  // its rows: the list before the delete
            SettingsFile settings(kAddMeanwhile);
            settings.UseFile(path_);
            RecordingView view;
            OpenWithList list(settings, view);
            list.LoadList();
            view.selected = selected;
            ListEdit added = ListEdit::Failed;
            g_add = [&] { added = other.list.AddChosen(true, "C:\\new.exe"); };
            g_writesMade = 0;
            g_addLandsAfter = after;
            EXPECT_EQ(list.RemoveSelected(), ListEdit::Done);
            g_addLandsAfter = -1;
            EXPECT_EQ(g_add, nullptr) << "the add never came";
            EXPECT_EQ(added, ListEdit::Done);
            EXPECT_EQ(FileList(), expected);
            const std::vector<std::string> beforeTheAdd(expected.begin(), expected.end() - 1);
            if (after < writes || view.rows != beforeTheAdd) {
                EXPECT_EQ(view.rows, expected) << "the deleting window's rows";
            }
            EXPECT_EQ(list.EntryCount(), static_cast<int>(view.rows.size()));
            EXPECT_EQ(list.AddChosen(true, "C:\\late.exe"), ListEdit::Done);
            std::vector<std::string> later = expected;
            later.push_back(Quoted("C:\\late.exe"));
            EXPECT_EQ(FileList(), later);
            EXPECT_EQ(view.rows, later);
        }
    }
}

// Another program removes the last entry between the add's look and its
// write: the new entry would stand after a gap, out of the launcher's reach.
TEST_F(InterleavedTest, AnAddBehindAGapMadeMeanwhileMovesDownToTheList) {
    SettingsFile settings(kInterleaved);
    settings.UseFile(path_);
    RecordingView view;
    OpenWithList list(settings, view);
    list.LoadList();
    g_beforeWrite = [&] { Another("3", nullptr); };
    EXPECT_EQ(list.AddChosen(true, "C:\\d.exe"), ListEdit::Done);
    EXPECT_EQ(FileList(), QuotedAll({"C:\\a.exe", "C:\\b.exe", "C:\\d.exe"}));
    EXPECT_EQ(view.rows, FileList());
}

// The entry appended meanwhile cannot be read whole: moving it down would
// store it cut, so it stays where it is, and the delete says so.
TEST_F(InterleavedTest, AnEntryAppendedMeanwhileThatCannotMoveWholeStaysAndIsTold) {
    SettingsFile settings(kInterleaved);
    settings.UseFile(path_);
    RecordingView view;
    OpenWithList list(settings, view);
    list.LoadList();
    const std::string longEntry = Quoted("C:\\" + std::string(70000, 'x') + ".exe");
    // Past what a write of the store takes: the line goes into the file as
    // another program writes it ([OpenWith] is the file's last section).
    g_beforeWrite = [&] { WriteFile(FileBytes() + "4=\"" + longEntry + "\"\r\n"); };
    view.selected = 0;
    EXPECT_EQ(list.RemoveSelected(), ListEdit::Stranded);
    EXPECT_EQ(Stored(1), Quoted("C:\\b.exe"));
    EXPECT_EQ(Stored(2), Quoted("C:\\c.exe"));
    EXPECT_EQ(Stored(3), kAbsent);
    EXPECT_EQ(Stored(4).size(), 511u) << "still there, read cut as ever";
    EXPECT_NE(FileBytes().find(longEntry), std::string::npos) << "kept whole";
    EXPECT_EQ(view.rows, QuotedAll({"C:\\b.exe", "C:\\c.exe"}));
}

}  // namespace
