// Nothing mangled, nothing written into the wrong item, end to end: the real
// programs in temporary installs, started as the launcher starts them, against
// a Unicode Sidebin.ini holding text code page 932 lacks, an item renumbered
// by another program while itemprop is open, an item number outside 32 bits,
// and a file that another program deletes and writes anew meanwhile.
//
// Where nothing may be written the file's bytes are compared (Wine rewrites
// the whole file on every write); elsewhere every key the tool does not own
// must read as before through the platform's reader.
#include <windows.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "fileropt/fileropt_ids.h"
#include "itemprop/itemprop_ids.h"
#include "tests/support/fileropt_driver.h"
#include "tests/support/printable.h"
#include "tests/support/utf16_file.h"
#include "tests/support/win_support.h"

namespace {

// A Unicode file as Windows keeps one: an accented Latin name, Korean, and
// an entry in the open-with list that code page 932 cannot hold.
const std::string kUnicodeSettings = Utf16File(
    u"[ItemPath]\r\n7=\"C:\\Windows\\notepad.exe\"\r\n"
    u"[ItemName]\r\n7=\"Jos\u00e9 メモ\"\r\n"
    u"[ItemCommandLine]\r\n7=\"/k \uD55C\uAE00\"\r\n"
    u"[Filer]\r\nRootFolder=\"C:\\\uD55C\\\"\r\n"
    u"[OpenWith]\r\n1=\"\"C:\\a.exe\"\"\r\n2=\"\"C:\\Jos\u00e9\\b.exe\"\"\r\n"
    u"3=\"\"C:\\c.exe\"\"\r\n"
    u"[Other]\r\nKeep=\"\u00e9t\u00e9\"\r\n");

const std::string kSettings =
    "[ItemPath]\r\n7=\"C:\\Windows\\notepad.exe\"\r\n8=\"C:\\Tools\\x.exe\"\r\n"
    "[ItemName]\r\n7=\"メモ帳\"\r\n"
    "[ItemCommandLine]\r\n7=\"/a b\"\r\n"
    "[ItemWorkingFolder]\r\n7=\"C:\\\"\r\n"
    "[Other]\r\nKeep=\" spaces kept \"\r\n";

class StoreIntegrityTest : public ::testing::Test {
protected:
    std::unique_ptr<ToolProcess> Start(const char* exe, const std::string& argument,
                                       const std::string& settings) {
        return StartInInstall(install_, exe, argument, settings);
    }
    std::string File() const { return ReadFileBytes(install_.settingsPath); }

    FileroptWindow OpenFileropt(const std::string& settings) {
        WriteFileBytes(install_.settingsPath, settings);
        return ::OpenFileropt(install_.InstallTool("fileropt.exe"));
    }
    std::vector<std::string> OpenWithInFile() const {
        return ::OpenWithInFile(install_.settingsPath, 12);
    }
    std::string Program(const char* name) const {
        std::string path = temp_.Path() + name;
        WriteFileBytes(path, "MZ");
        return path;
    }

    // Every key as before, but those named with their new values.
    void ExpectKeys(const SettingsSnapshot& before, const SettingsSnapshot& changes) {
        SettingsSnapshot expected = before;
        for (const auto& [name, value] : changes) expected[name] = value;
        SettingsSnapshot now = ReadAllSettings(install_.settingsPath);
        for (const auto& [name, value] : expected) {
            EXPECT_EQ(Printable(now[name]), Printable(value))
                << "[" << name.first << "] " << name.second;
        }
        EXPECT_EQ(now.size(), expected.size());
    }

    TempFolder temp_{"integrity"};
    InstallLayout install_{temp_.Path()};
};

// ---- a Unicode file ----

// The name typed is written; the command line, left alone and readable only
// as "?", stays as the file holds it, and so does every other value.
TEST_F(StoreIntegrityTest, ATypedNameInAUnicodeFileLeavesTheUntouchedValuesWhole) {
    auto tool = Start("itemprop.exe", "7", kUnicodeSettings);
    HWND main = tool->WaitForWindow();
    ASSERT_NE(main, nullptr);
    SendMessageA(GetDlgItem(main, itemprop_ids::IdNameField), WM_SETTEXT, 0,
                 reinterpret_cast<LPARAM>("メモ"));
    PostClick(main, itemprop_ids::IdOk);
    EXPECT_EQ(tool->WaitForExit(), 0u);
    auto wide = [&](const wchar_t* section, const wchar_t* key) {
        wchar_t path[MAX_PATH] = {};
        MultiByteToWideChar(CP_ACP, 0, install_.settingsPath.c_str(), -1, path, MAX_PATH);
        wchar_t value[512] = {};
        GetPrivateProfileStringW(section, key, L"(absent)", value, 512, path);
        return std::wstring(value);
    };
    EXPECT_EQ(wide(L"ItemName", L"7"), L"メモ");
    EXPECT_TRUE(wide(L"ItemCommandLine", L"7") == L"/k \uD55C\uAE00");
    EXPECT_TRUE(wide(L"Filer", L"RootFolder") == L"C:\\\uD55C\\");
    EXPECT_TRUE(wide(L"OpenWith", L"2") == L"\"C:\\Jos\u00e9\\b.exe\"");
    EXPECT_TRUE(wide(L"Other", L"Keep") == L"\u00e9t\u00e9");
    EXPECT_EQ(File().substr(0, 2), "\xFF\xFE") << "still Unicode";
}

// Deleting the first entry moves the second, which the list shows with "?"
// for é: the section is read and written through the wide functions, so the
// entry lands under key 1 as the file held it, and every other value stays.
TEST_F(StoreIntegrityTest, ADeleteMovesAnEntryCodePage932LacksWhole) {
    FileroptWindow tool = OpenFileropt(kUnicodeSettings);
    ASSERT_NE(tool.main, nullptr);
    tool.Select(0);
    ASSERT_TRUE(ClickAndWait(tool.main, fileropt_ids::IdRemoveEntry));
    EXPECT_EQ(WaitForDialog(tool.Id(), nullptr, 300), nullptr) << "a box";
    EXPECT_EQ(tool.Count(), 2);
    PostClick(tool.main, fileropt_ids::IdOk);
    EXPECT_EQ(tool.process->WaitForExit(), 0u);
    auto wide = [&](const wchar_t* section, const wchar_t* key) {
        wchar_t value[512] = {};
        GetPrivateProfileStringW(section, key, L"(absent)", value, 512,
                                 Wide(install_.settingsPath).c_str());
        return std::wstring(value);
    };
    EXPECT_TRUE(wide(L"OpenWith", L"1") == L"\"C:\\Jos\u00e9\\b.exe\"");
    EXPECT_TRUE(wide(L"OpenWith", L"2") == L"\"C:\\c.exe\"");
    EXPECT_TRUE(wide(L"OpenWith", L"3") == L"(absent)");
    EXPECT_TRUE(wide(L"ItemName", L"7") == L"Jos\u00e9 メモ");
    EXPECT_TRUE(wide(L"ItemCommandLine", L"7") == L"/k \uD55C\uAE00");
    EXPECT_TRUE(wide(L"Filer", L"RootFolder") == L"C:\\\uD55C\\");
    EXPECT_TRUE(wide(L"Other", L"Keep") == L"\u00e9t\u00e9");
    EXPECT_EQ(File().substr(0, 2), "\xFF\xFE") << "still Unicode";
}

// An entry longer than a read of one key returns is moved whole: the read of
// the whole section gives it whole, and the file holds it whole under key 1.
TEST_F(StoreIntegrityTest, ADeleteMovesAnEntryLongerThanAReadOfOneKeyWhole) {
    const std::string longEntry = "\"\"C:\\" + std::string(70000, 'x') + ".exe\"\"";
    const std::string settings = "[OpenWith]\r\n1=\"\"C:\\a.exe\"\"\r\n2=" + longEntry +
                                 "\r\n3=\"\"C:\\c.exe\"\"\r\n[Other]\r\nKeep=\"1\"\r\n";
    FileroptWindow tool = OpenFileropt(settings);
    ASSERT_NE(tool.main, nullptr);
    tool.Select(0);
    ASSERT_TRUE(ClickAndWait(tool.main, fileropt_ids::IdRemoveEntry));
    EXPECT_EQ(WaitForDialog(tool.Id(), nullptr, 300), nullptr) << "a box";
    EXPECT_EQ(tool.Count(), 2);
    EXPECT_EQ(File(), "[OpenWith]\r\n1=" + longEntry +
                          "\r\n2=\"\"C:\\c.exe\"\"\r\n[Other]\r\nKeep=\"1\"\r\n");
    PostClick(tool.main, fileropt_ids::IdOk);
    EXPECT_EQ(tool.process->WaitForExit(), 0u);
}

// Keys 1, 2 and 4: the add fills key 3, which brings key 4 into the list;
// the window shows it at once, and the next delete goes ahead.
TEST_F(StoreIntegrityTest, AnAddIntoAGapShowsTheEntriesItJoined) {
    FileroptWindow tool = OpenFileropt(
        "[OpenWith]\r\n1=\"\"C:\\a.exe\"\"\r\n2=\"\"C:\\b.exe\"\"\r\n4=\"\"C:\\d.exe\"\"\r\n");
    ASSERT_NE(tool.main, nullptr);
    ASSERT_EQ(tool.Count(), 2);
    const std::string program = Program("new.exe");
    tool.Add(program);
    EXPECT_TRUE(WaitUntil([&] { return tool.Count() == 4; }, 5000)) << tool.Count();
    EXPECT_EQ(OpenWithInFile(), (std::vector<std::string>{"\"C:\\a.exe\"", "\"C:\\b.exe\"",
                                                          "\"" + program + "\"", "\"C:\\d.exe\""}));
    tool.Select(0);
    PostClick(tool.main, fileropt_ids::IdRemoveEntry);
    EXPECT_TRUE(WaitUntil([&] { return tool.Count() == 3; }, 5000)) << tool.Count();
    EXPECT_EQ(WaitForDialog(tool.Id(), nullptr, 300), nullptr) << "a box";
    EXPECT_EQ(OpenWithInFile(),
              (std::vector<std::string>{"\"C:\\b.exe\"", "\"" + program + "\"", "\"C:\\d.exe\""}));
    PostClick(tool.main, fileropt_ids::IdOk);
    EXPECT_EQ(tool.process->WaitForExit(), 0u);
}

// Another program saves the file the plain way while an add is chosen: the
// add waits for the file written anew and lands after its last entry.
TEST_F(StoreIntegrityTest, AnAddWhileTheFileIsWrittenAnewLandsAfterItsLastEntry) {
    const std::string settings =
        "[Filer]\r\nRootFolder=\"C:\\\"\r\n"
        "[OpenWith]\r\n1=\"\"C:\\a.exe\"\"\r\n2=\"\"C:\\b.exe\"\"\r\n"
        "[Other]\r\nKeep=\" spaces kept \"\r\n";
    FileroptWindow tool = OpenFileropt(settings);
    ASSERT_NE(tool.main, nullptr);
    const std::string program = Program("new.exe");
    tool.Add(program, [&] { ASSERT_TRUE(DeleteFileA(install_.settingsPath.c_str())); });
    Sleep(500);
    ASSERT_TRUE(WriteFileBytes(install_.settingsPath, settings));
    EXPECT_TRUE(WaitUntil([&] { return tool.Count() == 3; }, 5000)) << tool.Count();
    EXPECT_EQ(WaitForDialog(tool.Id(), nullptr, 300), nullptr) << "a box";
    EXPECT_EQ(OpenWithInFile(),
              (std::vector<std::string>{"\"C:\\a.exe\"", "\"C:\\b.exe\"", "\"" + program + "\""}));
    EXPECT_EQ(ReadSetting(install_.settingsPath, "Other", "Keep"), " spaces kept ");
    EXPECT_EQ(ReadSetting(install_.settingsPath, "Filer", "RootFolder"), "C:\\");
    PostClick(tool.main, fileropt_ids::IdOk);
    EXPECT_EQ(tool.process->WaitForExit(), 0u);
}

// ---- the item number ----

TEST_F(StoreIntegrityTest, AnItemNumberOutside32BitsIsToldAndNothingWritten) {
    for (const char* argument : {"2147483648", "-2147483649", "&H80000000"}) {
        SCOPED_TRACE(argument);
        auto tool = Start("itemprop.exe", argument, kSettings);
        std::string told = AnswerMessageBox(tool->ProcessId());
        EXPECT_NE(told.find("範囲外"), std::string::npos) << Printable(told);
        EXPECT_NE(told.find(argument), std::string::npos) << Printable(told);
        EXPECT_EQ(tool->WaitForExit(), 0u);
        EXPECT_EQ(File(), kSettings);
    }
}

// The launcher gives number 7 to another item, or removes it, while the
// window is open: closing with a typed name writes nothing into that item
// and says so once; the other item's keys stay.
TEST_F(StoreIntegrityTest, AnItemRenumberedWhileOpenGetsNothingWritten) {
    struct {
        const char* what;
        const char* newPath;  // null: removed
    } const cases[] = {{"renumbered", "\"C:\\Tools\\calc.exe\""}, {"removed", nullptr}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto tool = Start("itemprop.exe", "7", kSettings);
        HWND main = tool->WaitForWindow();
        ASSERT_NE(main, nullptr);
        SettingsSnapshot before = ReadAllSettings(install_.settingsPath);
        WritePrivateProfileStringA("ItemPath", "7", c.newPath, install_.settingsPath.c_str());
        SendMessageA(GetDlgItem(main, itemprop_ids::IdNameField), WM_SETTEXT, 0,
                     reinterpret_cast<LPARAM>("打ち込んだ名前"));
        PostClick(main, itemprop_ids::IdOk);
        std::string told = AnswerMessageBox(tool->ProcessId());
        EXPECT_NE(told.find("変更または削除"), std::string::npos) << Printable(told);
        EXPECT_EQ(tool->WaitForExit(), 0u);
        EXPECT_EQ(WaitForDialog(tool->ProcessId(), nullptr, 300), nullptr) << "told twice";
        SettingsSnapshot changed;
        if (c.newPath) {
            changed[{"ITEMPATH", "7"}] = "C:\\Tools\\calc.exe";
        } else {
            before.erase({"ITEMPATH", "7"});
        }
        ExpectKeys(before, changed);
    }
}

// ---- a file written anew ----

// Another program saves the file the plain way: delete, then write the same
// content half a second later. The name typed and closed with OK in that gap
// lands in the file written anew, not in a new file of one key that the
// other program's write would replace.
TEST_F(StoreIntegrityTest, ANameSavedWhileTheFileIsWrittenAnewLandsInTheNewFile) {
    auto tool = Start("itemprop.exe", "7", kSettings);
    HWND main = tool->WaitForWindow();
    ASSERT_NE(main, nullptr);
    SettingsSnapshot before = ReadAllSettings(install_.settingsPath);
    SendMessageA(GetDlgItem(main, itemprop_ids::IdNameField), WM_SETTEXT, 0,
                 reinterpret_cast<LPARAM>("新しい名前"));
    ASSERT_TRUE(DeleteFileA(install_.settingsPath.c_str()));
    PostClick(main, itemprop_ids::IdOk);
    Sleep(500);
    ASSERT_TRUE(WriteFileBytes(install_.settingsPath, kSettings));
    EXPECT_EQ(tool->WaitForExit(), 0u);
    EXPECT_EQ(WaitForDialog(tool->ProcessId(), nullptr, 300), nullptr);
    ExpectKeys(before, {{{"ITEMNAME", "7"}, "新しい名前"}});
}

}  // namespace
