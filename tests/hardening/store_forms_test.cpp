// Every form of Sidebin.ini the platform reads, end to end: the real
// programs in temporary installs, started as the launcher starts them,
// against the file saved as big-endian UTF-16 or as UTF-8 (each after its
// mark), holding text code page 932 lacks; and against a file the platform
// would garble: UTF-16 without its mark, which no tool may write at all.
//
// Where nothing may be written the file's bytes are compared. Where a tool
// writes, the file is written in the form Wine writes it back (no blank
// lines, CR LF), so the whole file is compared byte for byte too: Wine
// rewrites the whole file, and every key the tool does not own must come out
// as it went in.
#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>

#include "additem/additem_ids.h"
#include "fileropt/fileropt_ids.h"
#include "itemprop/itemprop_ids.h"
#include "tests/support/printable.h"
#include "tests/support/unicode_forms.h"
#include "tests/support/utf16_file.h"
#include "tests/support/win_support.h"

namespace {

// A name, a command line, the filer's folder and an open-with entry that
// code page 932 cannot hold (한), and a key no tool owns.
const std::u16string kText =
    u"[ItemPath]\r\n7=\"C:\\Windows\\notepad.exe\"\r\n"
    u"[ItemName]\r\n7=\"\uD55C メモ\"\r\n"
    u"[ItemCommandLine]\r\n7=\"/k \uD55C\uAE00\"\r\n"
    u"[Filer]\r\nRootFolder=\"C:\\\uD55C\\\"\r\n"
    u"[OpenWith]\r\n1=\"\"C:\\a.exe\"\"\r\n2=\"\"C:\\\uD55C\\b.exe\"\"\r\n3=\"\"C:\\c.exe\"\"\r\n"
    u"[Other]\r\nk=\"v\"\r\n";

struct Form {
    const char* name;
    std::string (*file)(std::u16string_view text);
    bool utf16;
};
const Form kForms[] = {{"UTF-16BE", Utf16BeFile, true}, {"UTF-8", Utf8File, false}};
// With the form Windows writes itself, for the cases where every form is
// meant to end alike.
const Form kEveryForm[] = {{"UTF-16LE", Utf16File, true}, kForms[0], kForms[1]};

// Wine reads both forms as Unicode, and the cases below are its. Where the
// platform reads one as code page 932 bytes (Windows, as reported), a UTF-16
// file is one it would garble: the tool says so and ends, the file as it
// was; a UTF-8 file's values are its bytes, and what a tool writes there is
// code page 932 text (checked by hand, docs/windows.md).
bool ReadAsUnicode(const Form& form) {
    bool unicode = PlatformReadsAsUnicode(form.file);
    if (!unicode) std::printf("note: the platform reads %s as code page 932 bytes\n", form.name);
    return unicode;
}

class StoreFormsTest : public ::testing::Test {
protected:
    std::unique_ptr<ToolProcess> Start(const char* exe, const std::string& argument,
                                       const std::string& settings) {
        return StartInInstall(install_, exe, argument, settings);
    }
    std::string File() const { return ReadFileBytes(install_.settingsPath); }

    TempFolder temp_{"forms"};
    InstallLayout install_{temp_.Path()};
};

// Closed untouched, neither tool writes back a value it could read only as
// "?": the name and the command line with 한 stay whole, and so does the
// filer's folder; nothing is written at all.
TEST_F(StoreFormsTest, ToolsClosedUntouchedLeaveEachUnicodeFormAsItWas) {
    struct {
        const char* exe;
        const char* argument;
        WORD ok;
    } const tools[] = {
        {"itemprop.exe", "7", itemprop_ids::IdOk},
        {"fileropt.exe", "", fileropt_ids::IdOk},
    };
    for (const Form& form : kEveryForm) {
        const std::string settings = form.file(kText);
        const bool garbled = form.utf16 && !ReadAsUnicode(form);
        for (const auto& tool : tools) {
            SCOPED_TRACE(std::string(form.name) + ", " + tool.exe);
            auto process = Start(tool.exe, tool.argument, settings);
            if (garbled) {
                std::string told = AnswerMessageBox(process->ProcessId());
                EXPECT_NE(told.find("テキストとして読めない"), std::string::npos)
                    << Printable(told);
                EXPECT_EQ(process->WaitForExit(), 0u);
                EXPECT_EQ(Printable(File()), Printable(settings));
                continue;
            }
            HWND main = process->WaitForWindow();
            ASSERT_NE(main, nullptr);
            PostClick(main, tool.ok);
            EXPECT_EQ(process->WaitForExit(), 0u);
            EXPECT_EQ(WaitForDialog(process->ProcessId(), nullptr, 300), nullptr) << "a box";
            EXPECT_EQ(Printable(File()), Printable(settings));
        }
    }
}

// The name typed is written, in the file's own form; the command line, left
// alone and readable only as "?", stays as the file holds it, and so does
// every other line.
TEST_F(StoreFormsTest, ATypedNameKeepsTheFormAndEveryOtherValueWhole) {
    for (const Form& form : kForms) {
        SCOPED_TRACE(form.name);
        if (!ReadAsUnicode(form)) continue;
        auto process = Start("itemprop.exe", "7", form.file(kText));
        HWND main = process->WaitForWindow();
        ASSERT_NE(main, nullptr);
        SendMessageA(GetDlgItem(main, itemprop_ids::IdNameField), WM_SETTEXT, 0,
                     reinterpret_cast<LPARAM>("メモ"));
        PostClick(main, itemprop_ids::IdOk);
        EXPECT_EQ(process->WaitForExit(), 0u);
        std::u16string want = kText;
        want.replace(want.find(u"\uD55C メモ"), 4, u"メモ");
        EXPECT_EQ(Printable(File()), Printable(form.file(want)));
    }
}

// Deleting the first entry would move the second, which the list shows with
// "?" for 한: the delete is refused and told, and nothing is written.
TEST_F(StoreFormsTest, ADeleteThatWouldMoveANonCp932EntryIsRefusedInEachForm) {
    for (const Form& form : kForms) {
        SCOPED_TRACE(form.name);
        if (!ReadAsUnicode(form)) continue;
        const std::string settings = form.file(kText);
        auto process = Start("fileropt.exe", "", settings);
        HWND main = process->WaitForWindow();
        ASSERT_NE(main, nullptr);
        HWND list = GetDlgItem(main, fileropt_ids::IdOpenWithList);
        RemoteMemory memory(process->ProcessId());
        LVITEMA select{};
        select.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
        select.state = LVIS_SELECTED | LVIS_FOCUSED;
        memory.Write(0, &select, sizeof select);
        SendMessageA(list, LVM_SETITEMSTATE, 0, reinterpret_cast<LPARAM>(memory.At(0)));
        PostClick(main, fileropt_ids::IdRemoveEntry);
        std::string told = AnswerMessageBox(process->ProcessId());
        EXPECT_NE(told.find("Sidebin.ini に保存できない文字"), std::string::npos)
            << Printable(told);
        EXPECT_EQ(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0), 3);
        PostClick(main, fileropt_ids::IdOk);
        EXPECT_EQ(process->WaitForExit(), 0u);
        EXPECT_EQ(Printable(File()), Printable(settings));
    }
}

// ---- a file the platform would garble ----

// UTF-16 without its mark reads as code page 932 text full of NUL bytes, and
// any write would leave only the key written. The tools that show what they
// read end at once, as for a file that cannot be read: one box names the
// file and why, and the file keeps every byte.
TEST_F(StoreFormsTest, UnicodeWithoutItsMarkIsToldAndNeverWritten) {
    const std::string settings = Utf16Bytes(kText);
    for (const char* exe : {"itemprop.exe", "fileropt.exe"}) {
        SCOPED_TRACE(exe);
        auto process = Start(exe, "7", settings);
        MessageBoxSeen box = ReadAndAnswerMessageBox(process->ProcessId());
        ASSERT_TRUE(box.found);
        EXPECT_NE(box.text.find("テキストとして読めない"), std::string::npos)
            << Printable(box.text);
        EXPECT_NE(box.text.find("NUL"), std::string::npos) << Printable(box.text);
        EXPECT_NE(box.text.find(install_.settingsPath), std::string::npos) << Printable(box.text);
        EXPECT_NE(box.text.find("何も変更せずに"), std::string::npos) << Printable(box.text);
        EXPECT_EQ(process->WaitForExit(), 0u);
        EXPECT_EQ(WaitForDialog(process->ProcessId(), nullptr, 300), nullptr) << "told twice";
        EXPECT_EQ(Printable(File()), Printable(settings));
    }
}

// additem reads nothing it shows, and opens as it does when the file cannot
// be read: the box at its start says the earlier hand-off could not be
// cleared, キャンセル tries once more and says so again, and nothing is
// written.
TEST_F(StoreFormsTest, AdditemOnAFileThatIsNoTextOpensButWritesNothing) {
    const std::string settings =
        Utf16Bytes(kText) + Utf16Bytes(u"[Launcher]\r\ntmpAddItemNum=x\r\n");
    auto process = Start("additem.exe", "", settings);
    std::string first = AnswerMessageBox(process->ProcessId());
    EXPECT_NE(first.find("テキストとして読めない"), std::string::npos) << Printable(first);
    HWND main = process->WaitForWindow();
    ASSERT_NE(main, nullptr);
    PostClick(main, additem_ids::IdCancel);
    std::string second = AnswerMessageBox(process->ProcessId());
    EXPECT_NE(second.find("テキストとして読めない"), std::string::npos) << Printable(second);
    EXPECT_EQ(process->WaitForExit(), 0u);
    EXPECT_EQ(Printable(File()), Printable(settings));
}

}  // namespace
