// Bad input end to end: every real program, installed in a temporary install
// and started the way the launcher starts it, against settings files and
// command lines that no launcher writes on purpose. Each program must end by
// its normal close with exit code 0 (restart, with no Sidebin.exe in these
// installs, with its code for a missing target), change nothing but the keys
// it owns, and leave every other key reading exactly as before.
//
// Keys are compared through the platform's own profile reader (every section
// and key the file lists, before and after): Wine rewrites the whole file on
// every write, so only a program that writes nothing can be held to the
// file's bytes. Where the write cannot succeed (a read-only file, a file held
// open) every program is held to the bytes.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <source_location>
#include <string>
#include <utility>
#include <vector>

#include "restart/restart_core.h"
#include "tests/support/caller_trace.h"
#include "tests/support/printable.h"
#include "tests/support/win_support.h"

namespace {

// ---- what a file reads as ----

using Name = SettingName;  // section, key (upper case)
using Snapshot = SettingsSnapshot;

// A key's value in a failure message: its bytes in brackets, so blanks at
// either end show, written as Printable writes them, and their number.
std::string Shown(const std::string* text) {
    if (!text) return "<absent>";
    return "[" + Printable(*text) + "] (" + std::to_string(text->size()) + " bytes)";
}

// A value read back after a program wrote it: as it was, or cut. Wine's
// ANSI reader, cutting a double-byte text at 511 bytes, leaves a stray byte
// in the last place, so a full 511 bytes need only agree up to that byte.
bool SameOrCut(const std::string& was, const std::string& now) {
    if (now.empty() != was.empty()) return false;
    if (was.starts_with(now)) return true;
    return now.size() == 511 && was.starts_with(now.substr(0, 510));
}

const std::string* Find(const Snapshot& snapshot, const Name& name) {
    auto it = snapshot.find(name);
    return it == snapshot.end() ? nullptr : &it->second;
}

// ---- the programs and what each owns ----

// What a plain start and close may do to a key the program owns.
enum class Owned {
    Kept,            // read at start, written back on closing: as before, at most cut
    WrittenOnClose,  // written on closing even when absent (then as an empty value)
    RemovedOnOpen,   // removed when the window opens
};

struct ToolRun {
    const char* exe;
    std::string argument;
    std::vector<std::pair<Name, Owned>> owned;
    bool gui = true;
    bool writes = true;  // false: a plain start and close writes nothing
    // What the program does when it cannot write the file: it says so in a
    // message box, at start (a key it removes when it opens) or on closing;
    // or both, when it stays open after the first box and tries again on
    // closing (additem's earlier hand-off).
    enum class Box { None, AtStart, OnClose, AtStartAndOnClose } boxWhenUnwritable = Box::OnClose;
    // The same for a file that is no text (NUL bytes in its first bytes, no
    // byte order mark), which no program reads or writes: a program that
    // shows what it reads says so at start and ends.
    Box boxWhenNoText = Box::AtStart;
    // When set, the argument is filled with `fill` and ended with `tail` so
    // that the whole command line has this length.
    std::size_t lineLength = 0;
    char fill = ' ';
    std::string tail = {};
    DWORD exitCode = 0;
};

ToolRun Itemprop(const std::string& argument = "7", const std::string& key = "7") {
    return {.exe = "itemprop.exe",
            .argument = argument,
            .owned = {{{"ITEMNAME", key}, Owned::Kept}, {{"ITEMCOMMANDLINE", key}, Owned::Kept}}};
}
ToolRun Fileropt(const std::string& argument = "") {
    return {.exe = "fileropt.exe",
            .argument = argument,
            .owned = {{{"FILER", "ROOTFOLDER"}, Owned::WrittenOnClose}}};
}
ToolRun Setupinfo(const std::string& argument = "1.00") {
    return {.exe = "setupinfo.exe",
            .argument = argument,
            .owned = {},
            .writes = false,
            .boxWhenUnwritable = ToolRun::Box::None,
            .boxWhenNoText = ToolRun::Box::None};
}
ToolRun Additem(const std::string& argument = "") {
    return {.exe = "additem.exe",
            .argument = argument,
            .owned = {{{"LAUNCHER", "TMPADDITEMNUM"}, Owned::RemovedOnOpen}},
            .boxWhenUnwritable = ToolRun::Box::AtStartAndOnClose,
            .boxWhenNoText = ToolRun::Box::AtStartAndOnClose};
}
ToolRun Restart(const std::string& argument = "-standby") {
    // No Sidebin.exe in these installs: it starts nothing and says so.
    return {.exe = "restart.exe",
            .argument = argument,
            .owned = {},
            .gui = false,
            .writes = false,
            .boxWhenUnwritable = ToolRun::Box::None,
            .boxWhenNoText = ToolRun::Box::None,
            .exitCode = static_cast<DWORD>(RestartExitCode(RestartOutcome::Missing))};
}

std::vector<ToolRun> EveryProgram() {
    return {Itemprop(), Fileropt(), Setupinfo(), Additem(), Restart()};
}

// NoText: bytes that are no text (see ToolRun::boxWhenNoText).
enum class FileState { Plain, ReadOnly, HeldOpen, ReadOnlyIgnored, NoText };

// One program in an install of its own, so that all of a case run side by side.
struct Started {
    ToolRun run;
    std::unique_ptr<InstallLayout> install;
    std::unique_ptr<ToolProcess> process;
    HANDLE held = INVALID_HANDLE_VALUE;
};

// ---- fixtures ----

const std::string kSettings =
    "[Window]\r\nSkinPath=\"C:\\Sidebin\\skin\\\"\r\n"
    "[ItemPath]\r\n7=\"C:\\Windows\\notepad.exe\"\r\n"
    "[ItemName]\r\n7=\"メモ帳\"\r\n"
    "[ItemIcon]\r\n7=\"C:\\Windows\\system32\\shell32.dll,3\"\r\n"
    "[ItemCommandLine]\r\n7=\"/a b\"\r\n"
    "[ItemWorkingFolder]\r\n7=\"C:\\\"\r\n"
    "[Filer]\r\nRootFolder=\"C:\\データ\\\"\r\n"
    "[OpenWith]\r\n1=\"\"C:\\Tools\\viewer.exe\"\"\r\n2=\"\"C:\\x.exe\"\"\r\n"
    "[Launcher]\r\nCount=3\r\ntmpAddItemNum=\"$$REBOOT\"\r\n"
    "[Other]\r\nKeep=\" spaces kept \"\r\n";

// Bytes of every kind, the ones that mean something to the format often.
std::string Garbage(std::size_t size, std::uint32_t seed) {
    static const char kFavoured[] = "[]=\"\r\n\x81\x83\x5c\x00;, \t\x1a";
    std::string bytes(size, '\0');
    std::uint32_t state = seed;
    for (char& c : bytes) {
        state = state * 1664525u + 1013904223u;
        std::uint32_t r = state >> 8;
        c = (r & 3) == 0 ? kFavoured[(r >> 2) % (sizeof kFavoured - 1)]
                         : static_cast<char>(r >> 12);
    }
    return bytes;
}

// The same bytes with no NUL among them: junk, but text to the platform.
std::string WithoutNul(std::string bytes) {
    for (char& c : bytes) c = c == '\0' ? '\x01' : c;
    return bytes;
}

// A double-byte text of exactly `bytes` bytes (ASCII at the end if odd).
std::string Long(std::size_t bytes, const std::string& unit = "あ") {
    std::string text;
    while (text.size() + unit.size() <= bytes) text += unit;
    while (text.size() < bytes) text += 'x';
    return text;
}

// ---- the run ----

class BadInputTest : public ::testing::Test {
protected:
    // Starts every run against the settings bytes, closes each window the
    // normal way and checks what was left.
    void RunAll(const std::string& settings, std::vector<ToolRun> runs,
                FileState state = FileState::Plain) {
        ++rounds_;
        const std::string beforePath = temp_.Path() + "before" + std::to_string(rounds_) + ".ini";
        WriteFileBytes(beforePath, settings);
        const Snapshot before = ReadAllSettings(beforePath);
        // The same file after the platform's writer has rewritten it once for
        // a key of no program: what a write of the program's own key makes of
        // every other key under Wine, where each write rewrites the whole file.
        const std::string rewrittenPath =
            temp_.Path() + "rewritten" + std::to_string(rounds_) + ".ini";
        WriteFileBytes(rewrittenPath, settings);
        WritePrivateProfileStringA("NoProgramSection", "NoProgramKey", "1", rewrittenPath.c_str());
        WritePrivateProfileStringA("NoProgramSection", "NoProgramKey", nullptr,
                                   rewrittenPath.c_str());
        const Snapshot rewritten = ReadAllSettings(rewrittenPath);
        if (state == FileState::ReadOnly && !ReadOnlyHolds()) {
            // Wine run by root writes read-only files all the same; the
            // programs then meet a writable file and are held to the keys.
            std::printf("note: read-only files are writable here; checked as a plain file\n");
            state = FileState::ReadOnlyIgnored;
        }

        std::vector<Started> started;
        for (std::size_t i = 0; i < runs.size(); ++i) {
            Started s;
            s.run = runs[i];
            s.install = std::make_unique<InstallLayout>(temp_.Path() + std::to_string(rounds_) +
                                                        "-" + std::to_string(i) + "\\");
            std::string exe = s.install->InstallTool(s.run.exe);
            ASSERT_TRUE(FileExists(exe)) << s.run.exe << " not built";
            WriteFileBytes(s.install->settingsPath, settings);
            if (state == FileState::ReadOnly || state == FileState::ReadOnlyIgnored) {
                ASSERT_TRUE(
                    SetFileAttributesA(s.install->settingsPath.c_str(), FILE_ATTRIBUTE_READONLY));
            }
            if (state == FileState::HeldOpen) {
                // Readers may open it; no one may write it.
                s.held = CreateFileA(s.install->settingsPath.c_str(), GENERIC_READ, FILE_SHARE_READ,
                                     nullptr, OPEN_EXISTING, 0, nullptr);
                ASSERT_NE(s.held, INVALID_HANDLE_VALUE);
            }
            std::string commandLine = "\"" + exe + "\" " + s.run.argument;
            if (s.run.lineLength) {
                commandLine.append(s.run.lineLength - commandLine.size() - s.run.tail.size(),
                                   s.run.fill);
                commandLine += s.run.tail;
                ASSERT_EQ(commandLine.size(), s.run.lineLength);
            }
            s.process = std::make_unique<ToolProcess>(exe, commandLine);
            ASSERT_TRUE(s.process->Started()) << s.run.exe;
            started.push_back(std::move(s));
        }

        for (Started& s : started) {
            SCOPED_TRACE(s.run.exe);
            // A write that cannot land is told, naming the file, never passed
            // over in silence.
            ToolRun::Box box = state == FileState::HeldOpen ? s.run.boxWhenUnwritable
                               : state == FileState::NoText ? s.run.boxWhenNoText
                                                            : ToolRun::Box::None;
            auto answerBox = [&] {
                std::string text = AnswerMessageBox(s.process->ProcessId());
                EXPECT_NE(text.find(s.install->settingsPath), std::string::npos)
                    << "message: " << text;
            };
            if (box == ToolRun::Box::AtStart) {
                answerBox();
            } else if (s.run.gui) {
                if (box == ToolRun::Box::AtStartAndOnClose) answerBox();
                HWND window = s.process->WaitForWindow();
                EXPECT_NE(window, nullptr) << "no window";
                if (window) PostMessageA(window, WM_CLOSE, 0, 0);
                if (box == ToolRun::Box::OnClose || box == ToolRun::Box::AtStartAndOnClose) {
                    answerBox();
                }
            }
            EXPECT_EQ(s.process->WaitForExit(), s.run.exitCode);
        }

        for (Started& s : started) {
            SCOPED_TRACE(s.run.exe);
            if (s.held != INVALID_HANDLE_VALUE) CloseHandle(s.held);
            const std::string& path = s.install->settingsPath;
            SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
            bool writable = state == FileState::Plain || state == FileState::ReadOnlyIgnored;
            if (!writable || !s.run.writes) {
                EXPECT_TRUE(ReadFileBytes(path) == settings) << "the file's bytes changed";
            }
            if (writable) CheckKeys(before, rewritten, ReadAllSettings(path), s.run);
        }
    }

    // True when a write to a read-only file fails, as it does on Windows.
    bool ReadOnlyHolds() {
        const std::string probe = temp_.Path() + "read-only-probe.ini";
        WriteFileBytes(probe, "[S]\r\nK=1\r\n");
        SetFileAttributesA(probe.c_str(), FILE_ATTRIBUTE_READONLY);
        WritePrivateProfileStringA("S", "K", "2", probe.c_str());
        SetFileAttributesA(probe.c_str(), FILE_ATTRIBUTE_NORMAL);
        return ReadFileBytes(probe) == "[S]\r\nK=1\r\n";
    }

    static void CheckKeys(const Snapshot& before, const Snapshot& rewritten, const Snapshot& after,
                          const ToolRun& run,
                          std::source_location caller = std::source_location::current()) {
        CallerTrace trace(caller);
        auto owned = [&](const Name& name) -> const Owned* {
            for (const auto& [n, how] : run.owned) {
                if (n == name) return &how;
            }
            return nullptr;
        };
        // Every key no program owns reads as before, or as the platform's
        // rewrite of the file reads (when the program wrote its own key).
        auto kept = [&](const Name& name) {
            const std::string* now = Find(after, name);
            const std::string* was = Find(before, name);
            const std::string* redone = Find(rewritten, name);
            auto same = [](const std::string* x, const std::string* y) {
                return x ? y && *x == *y : !y;
            };
            return same(now, was) || same(now, redone);
        };
        for (const Snapshot* snapshot : {&before, &rewritten, &after}) {
            for (const auto& [name, value] : *snapshot) {
                if (owned(name) || kept(name)) continue;
                ADD_FAILURE() << "[" << Shown(&name.first) << "] " << Shown(&name.second) << " was "
                              << Shown(Find(before, name)) << ", is " << Shown(Find(after, name));
            }
        }
        for (const auto& [name, how] : run.owned) {
            const std::string* was = Find(before, name);
            const std::string* now = Find(after, name);
            std::string where = "[" + name.first + "] " + name.second;
            switch (how) {
            case Owned::Kept:
                if (!was) {
                    EXPECT_FALSE(now) << where << " appeared";
                } else {
                    // A value longer than the window holds may come back cut.
                    EXPECT_TRUE(now && SameOrCut(*was, *now))
                        << where << " was " << Shown(was) << ", is " << Shown(now);
                }
                break;
            case Owned::WrittenOnClose:
                EXPECT_TRUE(now && (was ? SameOrCut(*was, *now) : now->empty()))
                    << where << " was " << Shown(was) << ", is " << Shown(now);
                break;
            case Owned::RemovedOnOpen:
                EXPECT_FALSE(now) << where << " is still there";
                break;
            }
        }
    }

    TempFolder temp_{"bad-input"};
    int rounds_ = 0;
};

// NUL bytes from the start: no text, so nothing is read or written.
TEST_F(BadInputTest, FileOfBinaryGarbage) {
    RunAll(Garbage(64 * 1024, 1), EveryProgram(), FileState::NoText);
}

TEST_F(BadInputTest, GarbageInFrontOfTheSettings) {
    RunAll(WithoutNul(Garbage(16 * 1024, 2)) + "\r\n" + kSettings, EveryProgram());
}

TEST_F(BadInputTest, GarbageWithNulBytesInFrontOfTheSettings) {
    RunAll(Garbage(16 * 1024, 2) + "\r\n" + kSettings, EveryProgram(), FileState::NoText);
}

TEST_F(BadInputTest, FileOfFiveMegabytes) {
    // Keys of 8 KB in front of the tools' sections, and one more section
    // after them, five megabytes in all.
    std::string big = "[Filler]\r\n";
    for (int i = 0; big.size() < 5 * 1024 * 1024; ++i) {
        big +=
            "F" + std::to_string(i) + "=\"" + Long(8 * 1024, i % 2 ? "x" : "\x88\x9F") + "\"\r\n";
    }
    big += kSettings + "[After]\r\nLast=\"end\"\r\n";
    RunAll(big, EveryProgram());
}

TEST_F(BadInputTest, ReadOnlyFile) { RunAll(kSettings, EveryProgram(), FileState::ReadOnly); }

TEST_F(BadInputTest, FileHeldOpenByAnotherProcess) {
    RunAll(kSettings, EveryProgram(), FileState::HeldOpen);
}

TEST_F(BadInputTest, CommandLineOf32000Characters) {
    // Windows allows 32,767 characters; each line is filled up to 32,000.
    auto filled = [](ToolRun run, char fill, const std::string& tail) {
        run.lineLength = 32000;
        run.fill = fill;
        run.tail = tail;
        return run;
    };
    std::vector<ToolRun> runs = {
        // The number rule reads 7 and a fraction of thousands of digits.
        filled(Itemprop("7."), '0', ""),     filled(Fileropt(), 'x', ""),
        filled(Setupinfo("1.00"), 'v', "F"), filled(Additem(), 'x', ""),
        filled(Restart(), 'r', ""),
    };
    RunAll(kSettings, runs);
}

TEST_F(BadInputTest, ValuesOf600Characters) {
    const std::string path = "C:\\" + Long(597);
    std::string settings = "[Window]\r\nSkinPath=\"" + Long(600) +
                           "\"\r\n"
                           "[ItemPath]\r\n7=\"" +
                           path + "\"\r\n8=\"" + Long(600, "x") +
                           "\"\r\n"
                           "[ItemName]\r\n7=\"" +
                           Long(600) + "\"\r\n8=\"" + Long(600, "x") +
                           "\"\r\n"
                           "[ItemIcon]\r\n7=\"" +
                           Long(596) +
                           ",3\"\r\n"
                           "[ItemCommandLine]\r\n7=\"" +
                           Long(600) + "\"\r\n8=\"" + Long(600, "x") +
                           "\"\r\n"
                           "[ItemWorkingFolder]\r\n7=\"C:\\" +
                           Long(597) +
                           "\"\r\n"
                           "[Filer]\r\nRootFolder=\"C:\\" +
                           Long(596) +
                           "\\\"\r\n"
                           "[OpenWith]\r\n1=\"\"C:\\" +
                           Long(594) +
                           ".exe\"\"\r\n2=\"\"C:\\x.exe\"\"\r\n"
                           "[Launcher]\r\ntmpAddItemNum=\"" +
                           path + "\"\r\n";
    std::vector<ToolRun> runs = EveryProgram();
    runs.push_back(Itemprop("8", "8"));
    RunAll(settings, runs);
}

TEST_F(BadInputTest, OpenWithListOf2000Entries) {
    // The first section of a name is the one read: the long list comes first.
    std::string settings = "[OpenWith]\r\n";
    for (int i = 1; i <= 2000; ++i) {
        settings +=
            std::to_string(i) + "=\"\"C:\\Tools\\プログラム" + std::to_string(i) + ".exe\"\"\r\n";
    }
    settings += kSettings.substr(0, kSettings.find("[OpenWith]")) +
                kSettings.substr(kSettings.find("[Launcher]"));
    RunAll(settings, {Fileropt(), Itemprop(), Additem()});
}

TEST_F(BadInputTest, LeadByteAsTheLastByteOfValues) {
    const std::string lead = "\x83";
    std::string settings = "[Window]\r\nSkinPath=\"C:\\skin" + lead +
                           "\"\r\n"
                           "[ItemPath]\r\n7=\"C:\\a" +
                           lead + "\"\r\n8=$$SHUTDOWN" + lead +
                           "\r\n"
                           "[ItemName]\r\n7=\"name" +
                           lead + "\"\r\n8=name" + lead +
                           "\r\n"
                           "[ItemIcon]\r\n7=\"C:\\a.dll,1" +
                           lead + "\"\r\n8=C:\\a.ico" + lead +
                           "\r\n"
                           "[ItemCommandLine]\r\n7=\"" +
                           lead + "\"\r\n8=/x" + lead +
                           "\r\n"
                           "[ItemWorkingFolder]\r\n7=\"C:\\" +
                           lead +
                           "\"\r\n"
                           "[Filer]\r\nRootFolder=\"C:\\" +
                           lead +
                           "\"\r\n"
                           "[OpenWith]\r\n1=\"\"C:\\a" +
                           lead + "\"\"\r\n2=C:\\b.exe" + lead +
                           "\r\n"
                           "[Launcher]\r\ntmpAddItemNum=\"" +
                           lead + "\"\r\n" +
                           "[Last]\r\nEnd=" + lead;  // and the file's very last byte
    std::vector<ToolRun> runs = EveryProgram();
    runs.push_back(Itemprop("8", "8"));
    runs.push_back(Setupinfo(lead));
    runs.push_back(Restart("a" + lead));
    RunAll(settings, runs);
}

TEST_F(BadInputTest, SkinFolderAndIconModulesThatAreMissingOrNoIcons) {
    const std::string root = temp_.Path();
    MakeFolders(root + "skin");
    // A skin folder whose icon file holds text, a text file named as an icon
    // and as a library, and an empty library.
    WriteFileBytes(root + "skin\\shutdown.ico", "not an icon\r\n");
    WriteFileBytes(root + "text.ico", "not an icon either\r\n");
    WriteFileBytes(root + "text.dll", "MZ but nothing more");
    WriteFileBytes(root + "empty.dll", "");
    std::string settings =
        "[Window]\r\nSkinPath=\"" + root +
        "skin\\\"\r\n"
        "[ItemPath]\r\n1=\"$$SHUTDOWN\"\r\n2=\"$$REBOOT\"\r\n3=\"C:\\nowhere\\app.exe\"\r\n"
        "4=\"C:\\nowhere\\app.exe\"\r\n5=\"C:\\nowhere\\app.exe\"\r\n6=\"$$MYDOCUMENTS\"\r\n"
        "[ItemIcon]\r\n1=\"C:\\nowhere\\icons.dll,2\"\r\n2=\"" +
        root +
        "text.ico,0\"\r\n"
        "3=\"" +
        root + "text.dll,-101\"\r\n4=\"" + root +
        "empty.dll,0\"\r\n"
        "5=\"" +
        root + "skin\\,7\"\r\n";
    // The skin folder of item 6 does not exist at all.
    std::string missingSkin =
        "[Window]\r\nSkinPath=\"C:\\nowhere\\skin\\\"\r\n[ItemPath]\r\n6=\"$$MYDOCUMENTS\"\r\n";
    std::vector<ToolRun> runs;
    for (int item = 1; item <= 6; ++item) {
        runs.push_back(Itemprop(std::to_string(item), std::to_string(item)));
    }
    RunAll(settings, runs);
    RunAll(missingSkin, {Itemprop("6", "6")});
}

}  // namespace
