// The open-with list of the real fileropt, end to end, as its edits land in
// Sidebin.ini: a delete ended at any moment by a kill leaves the old list or
// the new one, entries a read of one key cannot give whole (a Unicode file's
// Hangul) move whole, and a list of 2,000 entries opens and is edited in
// time that grows with the file, not with its square.
#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "fileropt/fileropt_ids.h"
#include "tests/support/fileropt_driver.h"
#include "tests/support/printable.h"
#include "tests/support/utf16_file.h"
#include "tests/support/win_support.h"

namespace {

using namespace fileropt_ids;

class ListEditTest : public ::testing::Test {
protected:
    std::unique_ptr<ToolProcess> Start(const std::string& settings) {
        WriteFileBytes(install_.settingsPath, settings);
        std::string path = install_.InstallTool("fileropt.exe");
        auto tool = std::make_unique<ToolProcess>(path, "\"" + path + "\"");
        EXPECT_TRUE(tool->Started());
        return tool;
    }
    HWND ListOf(HWND main) const { return GetDlgItem(main, IdOpenWithList); }

    // The file's list as the launcher reads it: keys 1, 2, ... up to the
    // first missing one; an entry in the few keys after that gap fails.
    std::vector<std::string> ListInFile() const {
        std::vector<std::string> entries;
        for (int key = 1;; ++key) {
            std::string value =
                ReadSetting(install_.settingsPath, "OpenWith", std::to_string(key).c_str(), "\n");
            if (value != "\n") {
                entries.push_back(value);
                continue;
            }
            for (int after = key + 1; after < key + 4; ++after) {
                EXPECT_EQ(ReadSetting(install_.settingsPath, "OpenWith",
                                      std::to_string(after).c_str(), "\n"),
                          "\n")
                    << "an entry after the gap at " << key;
            }
            return entries;
        }
    }
    // A value through the wide reader, which keeps what code page 932 lacks.
    std::wstring WideSetting(const wchar_t* section, const wchar_t* key) const {
        wchar_t value[1024] = {};
        GetPrivateProfileStringW(section, key, L"(absent)", value, 1024,
                                 Wide(install_.settingsPath).c_str());
        return value;
    }

    TempFolder temp_{"list-edit"};
    InstallLayout install_{temp_.Path()};
};

std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

// A path of about 40 bytes, as the programs users keep in the list.
std::string Program(int n) {
    char path[64];
    std::snprintf(path, sizeof path, "C:\\Program Files\\Vendor %04d\\app.exe", n);
    return path;
}

std::string Settings(int entries) {
    std::string file =
        "[Window]\r\nSkinPath=\"C:\\Sidebin\\skin\\\"\r\n"
        "[Filer]\r\nRootFolder=\"C:\\\"\r\n[OpenWith]\r\n";
    for (int i = 1; i <= entries; ++i) {
        file += std::to_string(i) + "=\"\"" + Program(i) + "\"\"\r\n";
    }
    return file + "[Launcher]\r\nCount=3\r\n";
}

// The values of keys 1, 2, ... in the [OpenWith] section of a file of CR LF
// lines "key=value", as the file holds them, up to the first missing key: a
// look at 2,000 entries without 2,000 reads of the file.
std::vector<std::string> ValuesOfTheList(const std::string& bytes) {
    std::vector<std::string> values;
    std::size_t at = bytes.find("[OpenWith]\r\n");
    if (at == std::string::npos) return values;
    at += 12;
    while (at < bytes.size() && bytes[at] != '[') {
        std::size_t end = bytes.find("\r\n", at);
        std::string line = bytes.substr(at, end - at);
        std::string key = std::to_string(values.size() + 1) + "=";
        if (!line.starts_with(key)) break;
        values.push_back(line.substr(key.size()));
        at = end + 2;
    }
    return values;
}

// ---- whole or not at all ----

// fileropt is killed at a random moment after 削除 on the first of 50
// entries, round after round: the file holds the list before the delete or
// the list after it, never an entry twice or one lost. Only the platform's
// own rewrite of the file lies out of reach: Wine empties the file and then
// writes it, and a kill in between leaves it empty or cut short, which a
// round tells apart (a beginning of the new file) and counts.
TEST_F(ListEditTest, AKillInTheMiddleOfADeleteLeavesTheOldListOrTheNew) {
    constexpr int kEntries = 50;
    std::vector<std::string> before, after;
    for (int i = 1; i <= kEntries; ++i) before.push_back(Quoted(Program(i)));
    after.assign(before.begin() + 1, before.end());

    // The delete left to land, for the bytes it leaves.
    auto tool = Start(Settings(kEntries));
    HWND main = tool->WaitForWindow();
    ASSERT_NE(main, nullptr);
    FileroptList list(main, tool->ProcessId());
    list.Select(0);
    DWORD start = GetTickCount();
    ASSERT_TRUE(ClickAndWait(main, IdRemoveEntry));
    DWORD took = GetTickCount() - start;
    tool->Kill();
    ASSERT_EQ(ListInFile(), after);
    const std::string landedBytes = ReadFileBytes(install_.settingsPath);

    // Kills spread over the time the delete takes.
    std::mt19937 random(26);
    std::uniform_int_distribution<DWORD> delay(0, took);
    int old = 0, landed = 0, cut = 0;
    for (int round = 0; round < 12; ++round) {
        tool = Start(Settings(kEntries));
        main = tool->WaitForWindow();
        ASSERT_NE(main, nullptr);
        FileroptList rows(main, tool->ProcessId());
        rows.Select(0);
        DWORD wait = delay(random);
        PostClick(main, IdRemoveEntry);
        Sleep(wait);
        tool->Kill();
        const std::string bytes = ReadFileBytes(install_.settingsPath);
        if (bytes == Settings(kEntries)) {
            ++old;
        } else if (bytes == landedBytes) {
            ++landed;
        } else if (landedBytes.starts_with(bytes)) {
            ++cut;
        } else {
            ADD_FAILURE() << "round " << round << ", killed after " << wait
                          << " ms: neither list: " << Printable(bytes);
        }
    }
    std::printf(
        "delete took %lu ms; of 12 kills, %d before the write, %d after, %d inside "
        "the platform's rewrite\n",
        took, old, landed, cut);
}

// ---- what a read of one key cannot give whole ----

// A Unicode file whose list holds Hangul and an accented name, which code
// page 932 lacks: a move and a delete write the section through the wide
// functions, so each entry lands as the file held it; the rows show the
// entries as an ANSI read gives them.
TEST_F(ListEditTest, AMoveAndADeleteInAUnicodeFileLandWhole) {
    const std::u16string hangul = u"C:\\\uD55C\uAE00\\\uB3C4\uAD6C.exe";
    const std::u16string accented = u"C:\\Jos\u00e9\\b.exe";
    const std::string settings = Utf16File(
        u"[ItemName]\r\n7=\"\uD55C\uAE00 \u30E1\u30E2\"\r\n"
        u"[OpenWith]\r\n1=\"\"C:\\a.exe\"\"\r\n2=\"\"" +
        hangul + u"\"\"\r\n3=\"\"" + accented +
        u"\"\"\r\n4=\"\"C:\\d.exe\"\"\r\n[Other]\r\nKeep=\"\u00e9t\u00e9\"\r\n");
    auto tool = Start(settings);
    HWND main = tool->WaitForWindow();
    ASSERT_NE(main, nullptr);
    FileroptList list(main, tool->ProcessId());
    ASSERT_EQ(list.Count(), 4);

    list.Select(1);  // the Hangul entry, down one place
    ASSERT_TRUE(ClickAndWait(main, IdMoveDown));
    list.Select(0);
    ASSERT_TRUE(ClickAndWait(main, IdRemoveEntry));
    EXPECT_EQ(WaitForDialog(tool->ProcessId(), nullptr, 300), nullptr) << "a box";
    EXPECT_EQ(list.Count(), 3);

    auto quoted = [](const std::u16string& path) {
        return L"\"" + std::wstring(path.begin(), path.end()) + L"\"";
    };
    EXPECT_TRUE(WideSetting(L"OpenWith", L"1") == quoted(accented));
    EXPECT_TRUE(WideSetting(L"OpenWith", L"2") == quoted(hangul));
    EXPECT_TRUE(WideSetting(L"OpenWith", L"3") == L"\"C:\\d.exe\"");
    EXPECT_TRUE(WideSetting(L"OpenWith", L"4") == L"(absent)");
    EXPECT_TRUE(WideSetting(L"ItemName", L"7") == L"\uD55C\uAE00 \u30E1\u30E2");
    EXPECT_TRUE(WideSetting(L"Other", L"Keep") == L"\u00e9t\u00e9");
    EXPECT_EQ(ReadFileBytes(install_.settingsPath).substr(0, 2), "\xFF\xFE") << "still Unicode";
    // The rows are what a read of one key gives: "?" (or a look-alike) for
    // what code page 932 lacks.
    std::vector<std::string> rows = list.Rows();
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0], ReadSetting(install_.settingsPath, "OpenWith", "1"));
    EXPECT_EQ(rows[1], ReadSetting(install_.settingsPath, "OpenWith", "2"));
    EXPECT_EQ(rows[1], "\"C:\\??\\??.exe\"");

    PostClick(main, IdOk);
    EXPECT_EQ(tool->WaitForExit(), 0u);
}

// ---- 2,000 entries ----

struct Timings {
    DWORD window = 0, remove = 0, move = 0, add = 0;  // milliseconds
};

// The window comes and each edit lands in time that grows with the file, not
// with its square. Read and written key by key, a list of 2,000 entries took
// under Wine 3 to 5 s to open, 6 to 11 s to delete from and over 2 s to add
// to, some twenty times what 100 entries took and more; read and written by
// the section, it takes a few hundred milliseconds, a few times what 100
// entries take. The machine a test runs on may be busy, and busy alike for
// both sizes measured in turn: the times are compared with those of 100
// entries, the least of a few tries each, and bounded loosely besides.
class ListTimingTest : public ListEditTest {
protected:
    Timings Measure(int entries) {
        const std::string program = temp_.Path() + "added.exe";
        WriteFileBytes(program, "MZ");
        Timings least{~0ul, ~0ul, ~0ul, ~0ul};
        for (int start = 0; start < 2; ++start) {
            DWORD began = GetTickCount();
            auto tool = Start(Settings(entries));
            HWND main = tool->WaitForWindow();
            least.window = std::min(least.window, GetTickCount() - began);
            EXPECT_NE(main, nullptr);
            if (!main) return least;
            FileroptList list(main, tool->ProcessId());
            EXPECT_EQ(list.Count(), entries);
            for (int edit = 0; edit < 3; ++edit) {
                list.Select(0);
                began = GetTickCount();
                EXPECT_TRUE(ClickAndWait(main, IdRemoveEntry));
                least.remove = std::min(least.remove, GetTickCount() - began);
                list.Select(list.Count() - 1);
                began = GetTickCount();
                EXPECT_TRUE(ClickAndWait(main, IdMoveUp));
                least.move = std::min(least.move, GetTickCount() - began);
            }
            // From the dialog's OK to the row: the list's own part of an add.
            int rows = list.Count();
            PostClick(main, IdAddProgram);
            HWND dialog = WaitForTopWindow(tool->ProcessId(), "実行ファイルを選択");
            HWND field = dialog ? FileDialogNameField(dialog) : nullptr;
            EXPECT_NE(field, nullptr) << "no file dialog";
            if (!field) return least;
            SendMessageA(field, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(program.c_str()));
            began = GetTickCount();
            PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED),
                         reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDOK)));
            EXPECT_TRUE(WaitUntil([&] { return list.Count() == rows + 1; }, 20000));
            least.add = std::min(least.add, GetTickCount() - began);
            EXPECT_EQ(WaitForDialog(tool->ProcessId(), nullptr, 0), nullptr) << "a box";

            // Three deletes of the first entry, each followed by a move of
            // the last up: the last two swapped an odd number of times.
            std::vector<std::string> expected;
            for (int i = 4; i <= entries; ++i) expected.push_back("\"" + Quoted(Program(i)) + "\"");
            std::swap(expected[expected.size() - 2], expected.back());
            expected.push_back("\"" + Quoted(program) + "\"");
            EXPECT_EQ(ValuesOfTheList(ReadFileBytes(install_.settingsPath)), expected);
            EXPECT_EQ(ReadSetting(install_.settingsPath, "Launcher", "Count"), "3");
            PostClick(main, IdOk);
            EXPECT_EQ(tool->WaitForExit(), 0u);
        }
        return least;
    }
};

TEST_F(ListTimingTest, AListOf2000EntriesOpensAndIsEditedInTimeLinearInItsSize) {
    const Timings small = Measure(100);
    const Timings large = Measure(2000);
    std::printf(
        "100 entries: window %lu ms, delete %lu ms, move %lu ms, add %lu ms\n"
        "2,000 entries: window %lu ms, delete %lu ms, move %lu ms, add %lu ms\n",
        small.window, small.remove, small.move, small.add, large.window, large.remove, large.move,
        large.add);
    // A floor of 20 ms keeps a few milliseconds' noise from counting as growth.
    auto ratio = [](DWORD big, DWORD little) {
        return static_cast<double>(big) / std::max<DWORD>(little, 20);
    };
    EXPECT_LT(ratio(large.window, small.window), 6.0);
    EXPECT_LT(ratio(large.remove, small.remove), 12.0);
    EXPECT_LT(ratio(large.move, small.move), 12.0);
    EXPECT_LT(ratio(large.add, small.add), 12.0);
    EXPECT_LT(large.window, 10000u);
    for (DWORD edit : {large.remove, large.move, large.add}) EXPECT_LT(edit, 5000u);
}

}  // namespace
