// Sidebin.ini busy or changed by another program, end to end: the real
// programs in temporary installs, driven from this process, which holds the
// file open without sharing (as the launcher saving it, a virus scanner or a
// sync client do), writes it with the profile functions while a window is
// open, or runs two fileropt windows on one file.
//
// After each case every key no program owns must read as before. Keys are
// compared through the platform's profile reader, since Wine rewrites the
// whole file on every write; where nothing may have been written, the file's
// bytes are compared.
//
// A file held beyond the store's bound (2 s of tries) costs 2 s each time, so
// every case runs its programs side by side, each in an install of its own,
// and answers their boxes in turn.
#include <windows.h>
#include <shlobj.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <optional>
#include <source_location>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "common/settings_file.h"
#include "fileropt/fileropt_ids.h"
#include "itemprop/itemprop_ids.h"
#include "setupinfo/setupinfo_ids.h"
#include "tests/support/caller_trace.h"
#include "tests/support/fileropt_driver.h"
#include "tests/support/printable.h"
#include "tests/support/real_folder_browser.h"
#include "tests/support/win_support.h"

namespace {

// A program as the launcher starts it: its argument, its window's title and
// the button that closes it the normal way.
struct ToolKind {
    const char* exe;
    const char* argument;
    const char* title;
    WORD ok;
};
constexpr ToolKind kItemprop7{"itemprop.exe", "7", "プロパティ", itemprop_ids::IdOk};
constexpr ToolKind kItemprop8{"itemprop.exe", "8", "プロパティ", itemprop_ids::IdOk};
constexpr ToolKind kFileropt{"fileropt.exe", "", kFileroptTitle, fileropt_ids::IdOk};
constexpr ToolKind kAddItem{"additem.exe", "", "新規アイテム追加", 0};

// The open-with entries as the file holds them (each in its own quotes) and
// as the rows and the reader show them (with the outer pair taken off).
const std::string kViewerA = "\"C:\\Tools\\a.exe\"";
const std::string kViewerB = "\"C:\\Tools\\b.exe\"";
const std::string kViewerC = "\"C:\\Tools\\c.exe\"";

const std::string kSettings =
    "[Window]\r\nSkinPath=\"C:\\Sidebin\\skin\\\"\r\n"
    "[ItemPath]\r\n7=\"C:\\Windows\\notepad.exe\"\r\n8=\"C:\\Tools\\x.exe\"\r\n"
    "[ItemName]\r\n7=\"メモ帳\"\r\n8=\"エックス\"\r\n"
    "[ItemIcon]\r\n7=\"C:\\Windows\\system32\\shell32.dll,3\"\r\n"
    "[ItemCommandLine]\r\n7=\"/a b\"\r\n8=\"/x\"\r\n"
    "[ItemWorkingFolder]\r\n7=\"C:\\\"\r\n"
    "[Filer]\r\nRootFolder=\"C:\\データ\\\"\r\n"
    "[OpenWith]\r\n1=\"" +
    kViewerA + "\"\r\n2=\"" + kViewerB + "\"\r\n3=\"" + kViewerC +
    "\"\r\n"
    "[Launcher]\r\nCount=3\r\ntmpAddItemNum=\"$$REBOOT\"\r\n"
    "[Other]\r\nKeep=\" spaces kept \"\r\n";

const SettingName kRootFolderKey{"FILER", "ROOTFOLDER"};
const SettingName kHandOffKey{"LAUNCHER", "TMPADDITEMNUM"};
SettingName NameKey(const char* item) { return {"ITEMNAME", item}; }
SettingName CommandLineKey(const char* item) { return {"ITEMCOMMANDLINE", item}; }
SettingName OpenWithKey(int number) { return {"OPENWITH", std::to_string(number)}; }

// What a case expects of keys the tool owns: a value, or absent (nullopt).
// Every key not named must read exactly as before.
using Changes = std::map<SettingName, std::optional<std::string>>;

// The open-with keys of `entries` replacing keys 1..`was` of the list.
Changes OpenWithChanges(const std::vector<std::string>& entries, int was) {
    Changes changes;
    for (int key = 1; key <= std::max<int>(was, static_cast<int>(entries.size())); ++key) {
        changes[OpenWithKey(key)] =
            key <= static_cast<int>(entries.size())
                ? std::optional<std::string>(entries[static_cast<std::size_t>(key - 1)])
                : std::nullopt;
    }
    return changes;
}

void ExpectKeys(const std::string& file, const SettingsSnapshot& before, const Changes& changes,
                std::source_location caller = std::source_location::current()) {
    CallerTrace trace(caller);
    SettingsSnapshot expected = before;
    for (const auto& [name, value] : changes) {
        if (value) expected[name] = *value;
        else expected.erase(name);
    }
    const SettingsSnapshot now = ReadAllSettings(file);
    auto shown = [](const SettingsSnapshot& s, const SettingName& name) {
        auto it = s.find(name);
        return it == s.end() ? std::string("<absent>") : "[" + Printable(it->second) + "]";
    };
    for (const SettingsSnapshot* side : {&std::as_const(expected), &now}) {
        for (const auto& [name, value] : *side) {
            if (shown(expected, name) == shown(now, name)) continue;
            if (side == &now && expected.count(name)) continue;  // told once
            ADD_FAILURE() << "[" << name.first << "] " << Printable(name.second) << " should be "
                          << shown(expected, name) << ", is " << shown(now, name);
        }
    }
}

// A program in an install of its own (or a second one in the same install).
struct Running {
    std::unique_ptr<ToolProcess> process;
    HWND main = nullptr;
    DWORD Id() const { return process->ProcessId(); }
    std::string Field(WORD id) const { return WindowTextOf(GetDlgItem(main, id)); }
    void SetField(WORD id, const std::string& text) const {
        SendMessageA(GetDlgItem(main, id), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
    }
};

// One edit of the open-with list, as a user makes it: a button clicked with
// a row selected.
struct ListClick {
    WORD button;               // IdAddProgram, IdRemoveEntry, IdMoveUp, IdMoveDown
    int row;                   // the row selected first (-1: none)
    std::string program = {};  // for IdAddProgram: typed into the real file dialog
};
ListClick Add(const std::string& program) { return {fileropt_ids::IdAddProgram, -1, program}; }
ListClick Remove(int row) { return {fileropt_ids::IdRemoveEntry, row}; }
ListClick Up(int row) { return {fileropt_ids::IdMoveUp, row}; }
ListClick Down(int row) { return {fileropt_ids::IdMoveDown, row}; }

// What the window tells about an edit.
enum class Told { Nothing, Notice, Fault };

struct Fileropt : FileroptWindow {
    // Selects the row and clicks. The click is posted: its handler may open
    // a dialog or a box.
    void Click(const ListClick& edit) const {
        if (edit.row >= 0) list->Select(edit.row);
        PostClick(main, edit.button);
    }
    // For 追加, chooses the program in the real file dialog that the click
    // opened.
    void Choose(const ListClick& edit) const {
        if (edit.button == fileropt_ids::IdAddProgram) ChooseProgram(Id(), edit.program);
    }

    // A delete or a move that tells nothing, done when this returns: the
    // click is sent, and the send returns once the handler has run.
    void Do(const ListClick& edit) const {
        if (edit.row >= 0) list->Select(edit.row);
        DWORD_PTR result = 0;
        EXPECT_NE(SendMessageTimeoutA(main, WM_COMMAND, MAKEWPARAM(edit.button, BN_CLICKED),
                                      reinterpret_cast<LPARAM>(GetDlgItem(main, edit.button)),
                                      SMTO_NORMAL, 10000, &result),
                  0)
            << "the click was not handled in time (a box?)";
    }

    // The edit's end: the box it shows (answered), then the rows. A list
    // query is answered only while the tool takes messages (in its loop or
    // a box's), so rows that match were left by a finished handler.
    void Finish(Told told, const std::vector<std::string>& rows, const std::string& file,
                std::source_location caller = std::source_location::current()) const {
        CallerTrace trace(caller);
        if (told != Told::Nothing) {
            MessageBoxSeen box = ReadAndAnswerMessageBox(Id());
            ASSERT_TRUE(box.found) << "no box";
            EXPECT_EQ(box.caption, kFileroptTitle);
            EXPECT_EQ(box.ownerCaption, kFileroptTitle);
            if (told == Told::Fault) {
                EXPECT_NE(box.text.find(file), std::string::npos) << Printable(box.text);
            } else {
                EXPECT_NE(box.text.find("読み込み直しました"), std::string::npos)
                    << Printable(box.text);
            }
        }
        EXPECT_TRUE(WaitUntil([&] { return Rows() == rows; }, 5000))
            << "rows: " << Printable(Joined(Rows()));
        if (told == Told::Nothing) {
            EXPECT_EQ(WaitForDialog(Id(), nullptr, 300), nullptr) << "a box nobody expected";
        }
    }

    static std::string Joined(const std::vector<std::string>& rows) {
        std::string text;
        for (const std::string& row : rows) text += row + " | ";
        return text;
    }
};

// Starts an edit in each window: every click first, then every file dialog,
// so that the dialogs open side by side.
void StartAll(const std::vector<std::pair<const Fileropt*, ListClick>>& edits) {
    for (const auto& [tool, edit] : edits) tool->Click(edit);
    for (const auto& [tool, edit] : edits) tool->Choose(edit);
}

// One case's program (or programs) in an install of its own. The cases of a
// test run side by side, so that the bounds of held files run out together.
template <class Case, class Tool = Running>
struct CaseRun {
    const Case* c = {};
    InstallLayout* install = {};
    Tool tool = {};
    std::unique_ptr<FileHold> hold = {};
    DWORD started = 0;  // when its program was started
};

class BusyFileTest : public ::testing::Test {
protected:
    // A run for each case, each in a fresh install.
    template <class Tool = Running, class Case>
    std::vector<CaseRun<Case, Tool>> RunsFor(const std::vector<Case>& cases) {
        std::vector<CaseRun<Case, Tool>> runs;
        for (const Case& c : cases) runs.push_back({.c = &c, .install = &NewInstall()});
        return runs;
    }
    // Starts each run's program (the case's `tool`), its file held first
    // when `held`; false when a file could not be held.
    template <class Case>
    static bool StartEach(std::vector<CaseRun<Case>>& runs, bool held) {
        for (CaseRun<Case>& run : runs) {
            if (held) {
                run.hold = std::make_unique<FileHold>(run.install->settingsPath);
                if (!run.hold->Held()) return false;
            }
            run.started = GetTickCount();
            run.tool.process = Start(*run.install, run.c->tool);
        }
        return true;
    }
    // A fresh install holding kSettings, every program of these cases copied
    // in.
    InstallLayout& NewInstall() {
        std::string root = temp_.Path() + std::to_string(installs_.size()) + "\\";
        installs_.push_back(std::make_unique<InstallLayout>(root));
        InstallLayout& install = *installs_.back();
        for (const char* exe : {"itemprop.exe", "fileropt.exe", "additem.exe", "setupinfo.exe"}) {
            EXPECT_TRUE(FileExists(install.InstallTool(exe))) << exe << " not built";
        }
        WriteFileBytes(install.settingsPath, kSettings);
        return install;
    }
    static std::unique_ptr<ToolProcess> Start(const InstallLayout& install, const ToolKind& tool) {
        std::string path = install.toolsFolder + tool.exe;
        auto process = std::make_unique<ToolProcess>(path, "\"" + path + "\" " + tool.argument);
        EXPECT_TRUE(process->Started()) << tool.exe;
        return process;
    }
    static Fileropt OpenFileropt(const InstallLayout& install) {
        return {::OpenFileropt(install.toolsFolder + kFileropt.exe)};
    }
    // A program for the file dialog to find (it takes existing files only).
    std::string Program(const char* name) {
        std::string path = temp_.Path() + name;
        if (!FileExists(path)) WriteFileBytes(path, "MZ");
        return path;
    }
    static void Close(HWND main, const ToolKind& kind, bool closeBox) {
        if (closeBox || !kind.ok) {
            PostMessageA(main, WM_CLOSE, 0, 0);
        } else {
            PostClick(main, kind.ok);
        }
    }

    TempFolder temp_{"busy"};
    std::vector<std::unique_ptr<InstallLayout>> installs_;
    const SettingsSnapshot before_ = [] {
        TempFolder scratch("busy-before");
        WriteFileBytes(scratch.Path() + "Sidebin.ini", kSettings);
        return ReadAllSettings(scratch.Path() + "Sidebin.ini");
    }();
};

// ---- 1. the file held while a tool starts ----

struct StartCase {
    const char* name;
    ToolKind tool;
    // What the window shows once it may read: fields by identifier, and the
    // rows of fileropt's list.
    std::vector<std::pair<WORD, std::string>> shown;
    std::vector<std::string> rows;
    // What opening the window leaves of the keys the tool owns (additem
    // removes the old hand-off), and closing it by its close box.
    Changes afterOpen;
};

const std::vector<StartCase> kStartCases = {
    {"itemprop",
     kItemprop7,
     {{itemprop_ids::IdNameField, "メモ帳"}, {itemprop_ids::IdCommandLine, "/a b"}},
     {},
     {}},
    {"fileropt",
     kFileropt,
     {{fileropt_ids::IdRootFolder, "C:\\データ\\"}},
     {kViewerA, kViewerB, kViewerC},
     {}},
    {"additem", kAddItem, {}, {}, {{kHandOffKey, std::nullopt}}},
};

TEST_F(BusyFileTest, FileHeldBeyondTheBoundAtStartIsToldAndTheToolEndsWritingNothing) {
    // additem stays open on a file held at start (ending would leave the
    // earlier hand-off all the same): tests/additem/hand_off_test.cpp.
    std::vector<StartCase> cases;
    for (const StartCase& c : kStartCases) {
        if (std::string_view(c.tool.exe) != kAddItem.exe) cases.push_back(c);
    }
    auto runs = RunsFor(cases);
    ASSERT_TRUE(StartEach(runs, true));
    // When each box appears, so that each tool's wait is measured from its
    // own start (a box read only after an earlier one was answered would
    // pass the bound whenever it came).
    std::vector<std::optional<DWORD>> toldAt(runs.size());
    EXPECT_TRUE(WaitUntil([&] {
        bool all = true;
        for (std::size_t i = 0; i < runs.size(); ++i) {
            if (!toldAt[i] && WaitForDialog(runs[i].tool.Id(), nullptr, 0)) {
                toldAt[i] = GetTickCount();
            }
            all = all && toldAt[i];
        }
        return all;
    })) << "a tool told nothing";
    for (std::size_t i = 0; i < runs.size(); ++i) {
        CaseRun<StartCase>& run = runs[i];
        SCOPED_TRACE(run.c->name);
        MessageBoxSeen box = ReadAndAnswerMessageBox(run.tool.Id());
        ASSERT_TRUE(box.found) << "no box";
        ASSERT_TRUE(toldAt[i]);
        EXPECT_GE(*toldAt[i] - run.started, SettingsFile::kRetryTimeMs) << "told before the bound";
        EXPECT_NE(box.text.find(run.install->settingsPath), std::string::npos)
            << Printable(box.text);
        EXPECT_EQ(box.caption, run.c->tool.title);
        EXPECT_EQ(box.ownerClass, "NORMAL0");
        EXPECT_EQ(box.ownerCaption, run.c->tool.title);
        EXPECT_FALSE(box.ownerVisible);
        // The main window is never shown: the tool ends from the box.
        bool shown = false;
        WaitUntil([&] {
            shown = shown || run.tool.process->WaitForWindow(0) != nullptr;
            return run.tool.process->WaitForExit(0) != STILL_ACTIVE;
        });
        EXPECT_FALSE(shown) << "the window was shown";
        EXPECT_EQ(run.tool.process->WaitForExit(), 0u);
        run.hold->Release();
        EXPECT_EQ(ReadFileBytes(run.install->settingsPath), kSettings) << "the file changed";
    }
}

TEST_F(BusyFileTest, FileHeldBrieflyAtStartIsWaitedForAndTheRealValuesShown) {
    auto runs = RunsFor(kStartCases);
    ASSERT_TRUE(StartEach(runs, true));
    // Each tool is in its load routine, on the held file; 400 ms later it
    // still waits there, and then the file is let go.
    for (auto& run : runs) {
        SCOPED_TRACE(run.c->name);
        EXPECT_NE(run.tool.process->WaitForCreatedWindow(), nullptr);
    }
    Sleep(400);
    for (auto& run : runs) {
        SCOPED_TRACE(run.c->name);
        EXPECT_EQ(run.tool.process->WaitForWindow(0), nullptr) << "shown while the file was held";
        run.hold->Release();
    }
    for (auto& run : runs) {
        SCOPED_TRACE(run.c->name);
        run.tool.main = run.tool.process->WaitForWindow();
        ASSERT_NE(run.tool.main, nullptr) << "no window";
        EXPECT_EQ(WaitForDialog(run.tool.Id(), nullptr, 0), nullptr) << "a box";
        for (const auto& [id, text] : run.c->shown) EXPECT_EQ(run.tool.Field(id), text) << id;
        if (!run.c->rows.empty()) {
            EXPECT_EQ(FileroptList(run.tool.main, run.tool.Id()).Rows(), run.c->rows);
        }
        ExpectKeys(run.install->settingsPath, before_, run.c->afterOpen);
        Close(run.tool.main, run.c->tool, true);
    }
    for (auto& run : runs) {
        SCOPED_TRACE(run.c->name);
        EXPECT_EQ(run.tool.process->WaitForExit(), 0u);
        ExpectKeys(run.install->settingsPath, before_, run.c->afterOpen);
    }
}

// ---- 2. the file held while the open-with list is edited ----

struct HeldEditCase {
    const char* name;
    ListClick click;
};

TEST_F(BusyFileTest, ListEditWhileTheFileIsHeldIsToldAndChangesNeitherRowsNorFile) {
    const std::vector<std::string> rows = {kViewerA, kViewerB, kViewerC};
    const std::string later = Program("later.exe");
    const std::vector<HeldEditCase> cases = {
        {"delete", Remove(0)},
        {"up", Up(2)},
        {"down", Down(0)},
        {"add", Add(Program("held.exe"))},
    };
    auto runs = RunsFor<Fileropt>(cases);
    for (auto& run : runs) run.tool = OpenFileropt(*run.install);
    // Every edit is started on its held file first, so that the bounds run
    // out side by side.
    std::vector<std::pair<const Fileropt*, ListClick>> edits;
    for (auto& run : runs) {
        SCOPED_TRACE(run.c->name);
        ASSERT_NE(run.tool.main, nullptr);
        run.hold = std::make_unique<FileHold>(run.install->settingsPath);
        ASSERT_TRUE(run.hold->Held());
        edits.push_back({&run.tool, run.c->click});
    }
    StartAll(edits);
    for (auto& run : runs) {
        SCOPED_TRACE(run.c->name);
        run.tool.Finish(Told::Fault, rows, run.install->settingsPath);
        run.hold->Release();
        EXPECT_EQ(ReadFileBytes(run.install->settingsPath), kSettings) << "the file changed";
    }
    // Once the file is free, an add goes after the last entry: the held
    // click neither emptied the list nor made the next add start over.
    const std::string added = "\"" + later + "\"";
    edits.clear();
    for (auto& run : runs) edits.push_back({&run.tool, Add(later)});
    StartAll(edits);
    for (auto& run : runs) {
        SCOPED_TRACE(run.c->name);
        run.tool.Finish(Told::Nothing, {kViewerA, kViewerB, kViewerC, added},
                        run.install->settingsPath);
        Close(run.tool.main, kFileropt, false);
        EXPECT_EQ(run.tool.process->WaitForExit(), 0u);
        ExpectKeys(run.install->settingsPath, before_, {{OpenWithKey(4), added}});
    }
}

// ---- 3. two fileropt windows on one file ----

struct TwoEditorsCase {
    const char* name;
    ListClick first;   // in window A
    ListClick second;  // then in window B, whose rows are still those from before A's edit
    Told told;         // what B tells
    std::vector<std::string> list;  // the file's list afterwards
    std::vector<std::string> rows;  // B's rows afterwards, when not the file's list
};

// Window A edits the list, then window B, whose rows are still the file's
// list from before A's edit. Afterwards the file's list is as expected, with
// no gap, and B's rows show the file's list unless B's own edit stood.
class TwoEditorsTest : public BusyFileTest {
protected:
    struct TwoFileropts {
        Fileropt first, second;  // windows A and B
    };
    const std::string x = "\"" + Program("x.exe") + "\"";
    const std::string y = "\"" + Program("y.exe") + "\"";
    const std::string a = kViewerA, b = kViewerB, c = kViewerC;
    static std::string Unquoted(const std::string& entry) {
        return entry.substr(1, entry.size() - 2);
    }

    void RunAll(const std::vector<TwoEditorsCase>& cases) {
        auto runs = RunsFor<TwoFileropts>(cases);
        for (auto& run : runs) {
            run.tool.first = OpenFileropt(*run.install);
            run.tool.second = OpenFileropt(*run.install);
        }
        // A's edits, the adds' dialogs side by side; each is finished once
        // it is done (a sent click), or once a list query is answered after
        // its dialog has gone.
        std::vector<std::pair<const Fileropt*, ListClick>> adds;
        for (auto& run : runs) {
            ASSERT_NE(run.tool.first.main, nullptr);
            ASSERT_NE(run.tool.second.main, nullptr);
            if (run.c->first.button == fileropt_ids::IdAddProgram)
                adds.push_back({&run.tool.first, run.c->first});
        }
        StartAll(adds);
        std::vector<std::string> bytes;
        for (auto& run : runs) {
            SCOPED_TRACE(run.c->name);
            if (run.c->first.button != fileropt_ids::IdAddProgram) run.tool.first.Do(run.c->first);
            // The rows first: their query is answered only once A's handler has
            // run, and the file may be read only then (the two arguments of one
            // call may be evaluated in either order).
            const std::vector<std::string> rows = run.tool.first.Rows();
            EXPECT_EQ(rows, OpenWithInFile(run.install->settingsPath)) << "A's rows";
            EXPECT_EQ(WaitForDialog(run.tool.first.Id(), nullptr, 0), nullptr)
                << "A told something";
            bytes.push_back(ReadFileBytes(run.install->settingsPath));
        }
        std::vector<std::pair<const Fileropt*, ListClick>> seconds;
        for (auto& run : runs) seconds.push_back({&run.tool.second, run.c->second});
        StartAll(seconds);
        for (std::size_t i = 0; i < runs.size(); ++i) {
            auto& run = runs[i];
            SCOPED_TRACE(run.c->name);
            const std::string& file = run.install->settingsPath;
            run.tool.second.Finish(run.c->told, run.c->rows.empty() ? run.c->list : run.c->rows,
                                   file);
            EXPECT_EQ(OpenWithInFile(file), run.c->list);
            // A reload writes nothing.
            if (run.c->told == Told::Notice) {
                EXPECT_EQ(ReadFileBytes(file), bytes[i]);
            }
            for (Fileropt* tool : {&run.tool.first, &run.tool.second}) {
                Close(tool->main, kFileropt, false);
                EXPECT_EQ(tool->process->WaitForExit(), 0u);
            }
            ExpectKeys(file, before_, OpenWithChanges(run.c->list, 3));
        }
    }
};

// An add goes after the file's last entry, wherever B's rows end; the rows
// are then read afresh without a word.
TEST_F(TwoEditorsTest, AddGoesAfterTheFilesLastEntry) {
    RunAll({
        {"both add", Add(Unquoted(x)), Add(Unquoted(y)), Told::Nothing, {a, b, c, x, y}, {}},
        {"A deletes, B adds", Remove(0), Add(Unquoted(y)), Told::Nothing, {b, c, y}, {}},
        // The two entries B swaps are what its rows show: the swap stands.
        {"A adds, B moves down", Add(Unquoted(x)), Down(0), Told::Nothing, {b, a, c, x}, {b, a, c}},
    });
}

// A delete or a move whose rows no longer match the file writes nothing,
// reloads the rows and says so.
TEST_F(TwoEditorsTest, EditOnStaleRowsReloadsThemAndTells) {
    RunAll({
        {"A adds, B deletes", Add(Unquoted(x)), Remove(0), Told::Notice, {a, b, c, x}, {}},
        {"A deletes the last, B moves it up", Remove(2), Up(2), Told::Notice, {a, b}, {}},
        {"A moves, B deletes", Up(1), Remove(0), Told::Notice, {b, a, c}, {}},
        {"both delete the first", Remove(0), Remove(0), Told::Notice, {b, c}, {}},
    });
}

// ---- 3b. a drop on one window during another's long delete ----

// A drop as the shell delivers it: the DROPFILES block in the tool's own
// memory, sent from a thread of its own (a drop posted from another process
// is not delivered under Wine), so that this one can watch meanwhile.
class DropSent {
public:
    DropSent(const Fileropt& tool, const std::string& file) : memory_(tool.Id()) {
        std::vector<char> block(sizeof(DROPFILES) + file.size() + 2, '\0');
        reinterpret_cast<DROPFILES*>(block.data())->pFiles = sizeof(DROPFILES);
        std::copy(file.begin(), file.end(), block.begin() + sizeof(DROPFILES));
        memory_.Write(0, block.data(), block.size());
        sender_ = std::thread([target = tool.main, drop = memory_.At(0)] {
            DWORD_PTR result = 0;
            SendMessageTimeoutA(target, WM_DROPFILES, reinterpret_cast<WPARAM>(drop), 0,
                                SMTO_NORMAL, 60000, &result);
        });
    }
    ~DropSent() { Handled(); }
    void Handled() {
        if (sender_.joinable()) sender_.join();
    }

private:
    RemoteMemory memory_;
    std::thread sender_;
};

FILETIME WrittenAt(const std::string& file) {
    WIN32_FILE_ATTRIBUTE_DATA data{};
    GetFileAttributesExA(file.c_str(), GetFileExInfoStandard, &data);
    return data.ftLastWriteTime;
}

// Window A deletes the first of 50 entries in a file of 2 MB, where every
// write rewrites the whole file; window B, whose rows are the 50, takes a
// drop in the middle of it. B's program ends in the list after the 49, with
// no gap, whichever of A's writes it came between.
TEST_F(BusyFileTest, ADropDuringAnotherWindowsLongDeleteStaysInTheList) {
    InstallLayout& install = NewInstall();
    std::string file = "[Filler]\r\n";
    for (int i = 0; file.size() < 2 * 1024 * 1024; ++i) {
        file += "F" + std::to_string(i) + "=\"" + std::string(8 * 1024, 'x') + "\"\r\n";
    }
    std::vector<std::string> entries;
    file += "[OpenWith]\r\n";
    for (int i = 1; i <= 50; ++i) {
        entries.push_back("\"C:\\Tools\\p" + std::to_string(i) + ".exe\"");
        file += std::to_string(i) + "=\"" + entries.back() + "\"\r\n";
    }
    WriteFileBytes(install.settingsPath, file);
    Fileropt a = OpenFileropt(install);
    Fileropt b = OpenFileropt(install);
    ASSERT_NE(a.main, nullptr);
    ASSERT_NE(b.main, nullptr);
    ASSERT_EQ(b.Rows().size(), 50u);
    const std::string dropped = Program("dropped.exe");

    const FILETIME before = WrittenAt(install.settingsPath);
    a.list->Select(0);
    PostClick(a.main, fileropt_ids::IdRemoveEntry);
    // A's first write has landed: the drop comes in the middle of the delete.
    ASSERT_TRUE(WaitUntil([&] {
        FILETIME now = WrittenAt(install.settingsPath);
        return CompareFileTime(&now, &before) != 0;
    }));
    DropSent drop(b, dropped);
    drop.Handled();
    // Answered once A's handler is done.
    const std::vector<std::string> rowsA = a.Rows();
    const std::vector<std::string> beforeTheDrop(entries.begin() + 1, entries.end());
    std::vector<std::string> expected = beforeTheDrop;
    expected.push_back("\"" + dropped + "\"");
    // A's rows are the file's list, or (when the drop came after A's last
    // write) the list as it was before it, as after any add elsewhere.
    EXPECT_TRUE(rowsA == expected || rowsA == beforeTheDrop) << rowsA.size() << " rows in A";
    EXPECT_EQ(OpenWithInFile(install.settingsPath, 60), expected);
    EXPECT_EQ(WaitForDialog(a.Id(), nullptr, 0), nullptr) << "A told something";
    EXPECT_EQ(WaitForDialog(b.Id(), nullptr, 0), nullptr) << "B told something";
    for (Fileropt* tool : {&a, &b}) {
        Close(tool->main, kFileropt, false);
        EXPECT_EQ(tool->process->WaitForExit(), 0u);
    }
}

// ---- 4. another program changes a value while the window is open ----

struct ChangedMeanwhileCase {
    const char* name;
    ToolKind tool;
    // The other program's write (a null value removes the key).
    const char* section;
    const char* key;
    const char* otherValue;
    // The user's edit of a field (id 0: none).
    WORD field;
    std::string typed;
    bool closeBox;  // the close box rather than OK
    Changes expected;
};

TEST_F(BusyFileTest, ClosingKeepsWhatAnotherProgramChangedUnlessTheUserChangedIt) {
    const WORD root = fileropt_ids::IdRootFolder;
    // clang-format off
    const std::vector<ChangedMeanwhileCase> cases = {
        {"fileropt, folder changed", kFileropt, "Filer", "RootFolder", "D:\\他\\", 0, "", false,
         {{kRootFolderKey, "D:\\他\\"}}},
        {"fileropt, folder removed", kFileropt, "Filer", "RootFolder", nullptr, 0, "", true,
         {{kRootFolderKey, std::nullopt}}},
        {"fileropt, folder changed by both", kFileropt, "Filer", "RootFolder", "D:\\他\\", root,
         "E:\\自分\\", false, {{kRootFolderKey, "E:\\自分\\"}}},
        {"fileropt, another key changed", kFileropt, "Other", "Keep", "別", 0, "", true,
         {{{"OTHER", "KEEP"}, "別"}}},
        {"itemprop, name changed", kItemprop7, "ItemName", "7", "他の名前", 0, "", true,
         {{NameKey("7"), "他の名前"}}},
        {"itemprop, command line changed", kItemprop7, "ItemCommandLine", "7", "/other", 0, "",
         false, {{CommandLineKey("7"), "/other"}}},
        {"itemprop, name removed", kItemprop7, "ItemName", "7", nullptr, 0, "", false,
         {{NameKey("7"), std::nullopt}}},
        {"itemprop, name changed by both", kItemprop7, "ItemName", "7", "他の名前",
         itemprop_ids::IdNameField, "自分の名前", true, {{NameKey("7"), "自分の名前"}}},
        {"itemprop, the user's name, the other's command line", kItemprop8, "ItemCommandLine",
         "8", "/other", itemprop_ids::IdNameField, "ノート", false,
         {{NameKey("8"), "ノート"}, {CommandLineKey("8"), "/other"}}},
        {"itemprop, another item changed", kItemprop7, "ItemName", "8", "別",
         itemprop_ids::IdCommandLine, "/new", true, {{NameKey("8"), "別"}, {CommandLineKey("7"), "/new"}}},
    };
    // clang-format on
    auto runs = RunsFor(cases);
    ASSERT_TRUE(StartEach(runs, false));
    for (auto& run : runs) {
        SCOPED_TRACE(run.c->name);
        const ChangedMeanwhileCase& c = *run.c;
        run.tool.main = run.tool.process->WaitForWindow();
        ASSERT_NE(run.tool.main, nullptr);
        std::string quoted = c.otherValue ? "\"" + std::string(c.otherValue) + "\"" : "";
        ASSERT_TRUE(WritePrivateProfileStringA(c.section, c.key,
                                               c.otherValue ? quoted.c_str() : nullptr,
                                               run.install->settingsPath.c_str()));
        if (c.field) run.tool.SetField(c.field, c.typed);
        Close(run.tool.main, c.tool, c.closeBox);
    }
    for (auto& run : runs) {
        SCOPED_TRACE(run.c->name);
        EXPECT_EQ(run.tool.process->WaitForExit(), 0u);
        EXPECT_EQ(WaitForDialog(run.tool.Id(), nullptr, 0), nullptr) << "a box";
        ExpectKeys(run.install->settingsPath, before_, run.c->expected);
    }
}

// ---- 5. the file held while the window closes ----

struct FailedCloseCase {
    const char* name;
    ToolKind tool;
    std::vector<std::pair<WORD, std::string>> typed;
    const char* lost;  // what the box says was not saved (null: the user changed nothing)
    bool closeBox;
};

TEST_F(BusyFileTest, WriteThatFailsOnClosingIsToldAndTheFileStaysAsItWas) {
    // clang-format off
    const std::vector<FailedCloseCase> cases = {
        {"itemprop, name", kItemprop7, {{itemprop_ids::IdNameField, "ノート"}}, "表示名", false},
        {"itemprop, command line", kItemprop7, {{itemprop_ids::IdCommandLine, "/new"}},
         "コマンドライン", true},
        {"itemprop, both", kItemprop7,
         {{itemprop_ids::IdNameField, "ノート"}, {itemprop_ids::IdCommandLine, "/new"}},
         "表示名とコマンドライン", false},
        {"itemprop, untouched", kItemprop7, {}, nullptr, true},
        {"fileropt, folder", kFileropt, {{fileropt_ids::IdRootFolder, "E:\\自分\\"}},
         "初期表示フォルダ", true},
        {"fileropt, untouched", kFileropt, {}, nullptr, false},
    };
    // clang-format on
    auto runs = RunsFor(cases);
    ASSERT_TRUE(StartEach(runs, false));
    for (auto& run : runs) {
        SCOPED_TRACE(run.c->name);
        run.tool.main = run.tool.process->WaitForWindow();
        ASSERT_NE(run.tool.main, nullptr);
        for (const auto& [id, text] : run.c->typed) run.tool.SetField(id, text);
        run.hold = std::make_unique<FileHold>(run.install->settingsPath);
        ASSERT_TRUE(run.hold->Held());
        Close(run.tool.main, run.c->tool, run.c->closeBox);
    }
    for (auto& run : runs) {
        SCOPED_TRACE(run.c->name);
        MessageBoxSeen box = ReadAndAnswerMessageBox(run.tool.Id());
        ASSERT_TRUE(box.found) << "no box";
        EXPECT_EQ(box.caption, run.c->tool.title);
        EXPECT_NE(box.text.find(run.install->settingsPath), std::string::npos)
            << Printable(box.text);
        if (run.c->lost) {
            EXPECT_NE(box.text.find(std::string(run.c->lost) + "は保存されていません"),
                      std::string::npos)
                << Printable(box.text);
        } else {
            EXPECT_EQ(box.text.find("保存されていません"), std::string::npos)
                << Printable(box.text);
        }
        EXPECT_EQ(run.tool.process->WaitForExit(), 0u);
        run.hold->Release();
        EXPECT_EQ(ReadFileBytes(run.install->settingsPath), kSettings) << "the file changed";
    }
}

// ---- 6. setupinfo: the folder chosen while the file is held ----

// setupinfo reads nothing at start; the folder it writes on 選択 is told
// when the file does not take it, and setup cannot be finished without it.
TEST_F(BusyFileTest, SetupFolderThatCannotBeWrittenIsToldAndDoneStaysDisabled) {
    const DesktopFolder folder("zzbusy-pick");
    const std::string& picked = folder.Path();
    constexpr ToolKind kSetup{"setupinfo.exe", "1.00F", "初期設定", setupinfo_ids::IdDone};
    InstallLayout& install = NewInstall();
    FileHold hold(install.settingsPath);
    ASSERT_TRUE(hold.Held());
    Running tool{Start(install, kSetup)};
    tool.main = tool.process->WaitForWindow();
    ASSERT_NE(tool.main, nullptr);
    EXPECT_EQ(WaitForDialog(tool.Id(), nullptr, 0), nullptr) << "a box at start";

    auto choose = [&] {
        PostClick(tool.main, setupinfo_ids::IdChoose);
        HWND picker = WaitForDialog(tool.Id());
        ASSERT_NE(picker, nullptr);
        ASSERT_TRUE(ChooseInFolderBrowser(picker, folder));
    };
    choose();
    MessageBoxSeen box = ReadAndAnswerMessageBox(tool.Id());
    ASSERT_TRUE(box.found) << "no box";
    EXPECT_EQ(box.caption, kSetup.title);
    EXPECT_NE(box.text.find(install.settingsPath), std::string::npos) << Printable(box.text);
    EXPECT_NE(box.text.find("初期表示フォルダは保存されていません"), std::string::npos)
        << Printable(box.text);
    ASSERT_TRUE(WaitUntil([&] { return IsWindowEnabled(tool.main) != FALSE; }));
    EXPECT_EQ(tool.Field(setupinfo_ids::IdRootFolder), "");
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(tool.main, setupinfo_ids::IdDone)));
    hold.Release();
    EXPECT_EQ(ReadFileBytes(install.settingsPath), kSettings) << "the file changed";

    // Once the file is free the same choice is stored, and setup may end.
    choose();
    ASSERT_TRUE(WaitUntil(
        [&] { return IsWindowEnabled(GetDlgItem(tool.main, setupinfo_ids::IdDone)) != FALSE; }));
    EXPECT_EQ(tool.Field(setupinfo_ids::IdRootFolder), picked + "\\");
    Close(tool.main, kSetup, false);
    EXPECT_EQ(tool.process->WaitForExit(), 0u);
    ExpectKeys(install.settingsPath, before_, {{kRootFolderKey, picked + "\\"}});
}

}  // namespace
