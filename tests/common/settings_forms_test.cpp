// The forms of Sidebin.ini the store tells at its first look: the three
// Unicode marks, plain code page 932 text, and files the profile functions
// would garble (UTF-16 without its mark, any file of binary bytes), which
// the store neither reads nor writes. The rule over the first bytes alone,
// then the look and the store on real files, in both builds (natively our
// own reader and writer, under Wine the real profile functions as well).
#include "common/settings_file.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <optional>
#include <string>

#include "common/native/ini_profile.h"
#include "tests/support/files.h"
#include "tests/support/printable.h"
#include "tests/support/utf16_file.h"

#ifdef _WIN32
#include <windows.h>

#include "tests/support/unicode_forms.h"
#include "tests/support/win_support.h"
#endif

namespace {

// A settings file as a user may keep it: a comment first (a UTF-8 mark on
// the header's own line would hide that header from Windows, which reads
// such a file as code page 932 bytes), a name code page 932 lacks (한), one
// it holds, and a key no tool owns.
const std::u16string kText =
    u"; Sidebin\r\n[ItemName]\r\n1=\"\uD55C メモ\"\r\n2=\"メモ帳\"\r\n[Other]\r\nk=\"v\"\r\n";

struct FormCase {
    const char* what;
    std::string bytes;
    TextForm form;
};

// clang-format off
const FormCase kForms[] = {
    {"empty", "", TextForm::Ansi},
    {"code page 932 text", "[S]\r\nk=\"表\"\r\n", TextForm::Ansi},
    {"UTF-16LE", Utf16File(kText), TextForm::Utf16LE},
    {"UTF-16LE mark alone", "\xFF\xFE", TextForm::Utf16LE},
    {"UTF-16BE", Utf16BeFile(kText), TextForm::Utf16BE},
    {"UTF-8", Utf8File(kText), TextForm::Utf8},
    {"UTF-8 mark alone", "\xEF\xBB\xBF", TextForm::Utf8},
    {"half a UTF-8 mark", "\xEF\xBB[S]\r\n", TextForm::Ansi},
    {"half a UTF-16 mark", "\xFF[S]\r\n", TextForm::Ansi},
    {"UTF-16LE without its mark", Utf16Bytes(kText), TextForm::NotText},
    {"UTF-16BE without its mark", Utf16BeBytes(kText), TextForm::NotText},
    {"a NUL first", std::string(1, '\0') + "[S]\r\nk=v\r\n", TextForm::NotText},
    {"a NUL as the last byte looked at", std::string(kFirstLookBytes - 1, ';') + '\0',
     TextForm::NotText},
    {"a NUL past the bytes looked at", std::string(kFirstLookBytes, ';') + '\0', TextForm::Ansi},
    {"the zeros a crash leaves", std::string(4096, '\0'), TextForm::NotText},
};
// clang-format on

TEST(FormOfFirstBytes, TellsEachMarkAndAFileThatIsNoText) {
    for (const FormCase& c : kForms) {
        EXPECT_EQ(FormOfFirstBytes(c.bytes), c.form) << c.what;
    }
}

// ---- real files ----

class FormsOnDisk : public ::testing::Test {
protected:
    TempFolder folder_{"forms"};
    std::string path_ = folder_.Path() + "Sidebin.ini";
};

// The first look of either backend tells what the rule over the bytes says:
// each of the three marks is Unicode, and a file that is no text is told.
// (A big-endian file the platform reads as code page 932 text, as Windows is
// reported to, is one it would garble.)
TEST_F(FormsOnDisk, BothBackendsLookAtEachForm) {
#ifdef _WIN32
    const bool bigEndianRead = PlatformReadsAsUnicode(Utf16BeFile);
#else
    const bool bigEndianRead = true;
#endif
    for (const FormCase& c : kForms) {
        ASSERT_TRUE(WriteFileBytes(path_, c.bytes));
        for (const ProfileBackend* backend : {&OwnProfile(), &PlatformProfile()}) {
            FileFacts facts = backend->probe(path_.c_str(), true);
            const char* which = backend == &OwnProfile() ? " (own)" : " (platform)";
            bool garbled = c.form == TextForm::NotText ||
                           (c.form == TextForm::Utf16BE && !bigEndianRead &&
                            backend == &PlatformProfile() && c.bytes.size() > 2);
            EXPECT_TRUE(facts.exists) << c.what << which;
            EXPECT_EQ(facts.unicode, c.form != TextForm::Ansi && !garbled) << c.what << which;
            EXPECT_EQ(facts.notText, garbled) << c.what << which;
        }
    }
}

// Nothing of a file the platform would garble is read or written, at once
// (no retries: waiting changes nothing), and after the tool has told the
// user the file is still one: each step that would touch it is refused
// again, and the file keeps every byte.
TEST_F(FormsOnDisk, AFileThatIsNoTextIsNeitherReadNorWritten) {
    std::string garbage;
    for (int i = 0; i < 2048; ++i) garbage += static_cast<char>(i * 7 % 256);
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"UTF-16 without its mark", Utf16Bytes(kText)},
        {"binary bytes before a section", garbage + "\r\n[ItemName]\r\n2=\"x\"\r\n"},
        {"zeros", std::string(4096, '\0')},
    };
    static int pauses = 0;
    for (const auto& c : cases) {
        for (const ProfileBackend* backend : {&OwnProfile(), &PlatformProfile()}) {
            SCOPED_TRACE(std::string(c.what) +
                         (backend == &OwnProfile() ? " (own)" : " (platform)"));
            ASSERT_TRUE(WriteFileBytes(path_, c.bytes));
            ProfileBackend counted = *backend;
            pauses = 0;
            counted.pause = [](unsigned) { ++pauses; };
            SettingsFile store(counted);
            store.UseFile(path_);
            store.SetSection("ItemName");
            EXPECT_EQ(store.ReadValue("2", "Error"), "Error");
            EXPECT_EQ(store.Fault(), SettingsFault::NotText);
            store.ClearFault();
            EXPECT_EQ(store.ReadStored("2"), std::nullopt) << "not taken for an absent key";
            EXPECT_EQ(store.Fault(), SettingsFault::NotText);
            store.ClearFault();
            EXPECT_FALSE(store.WriteValue("2", "名前"));
            EXPECT_EQ(store.Fault(), SettingsFault::NotText);
            store.ClearFault();
            EXPECT_FALSE(store.WriteValue("2", nullptr));
            EXPECT_EQ(store.Fault(), SettingsFault::NotText);
            EXPECT_EQ(pauses, 0);
            EXPECT_EQ(Printable(ReadFileBytes(path_)), Printable(c.bytes));
            // What is told of one file is not carried to another.
            store.ClearFault();
            const std::string other = folder_.Path() + "other.ini";
            ASSERT_TRUE(WriteFileBytes(other, "[ItemName]\r\n2=\"x\"\r\n"));
            store.UseFile(other);
            EXPECT_EQ(store.ReadValue("2", "Error"), "x");
            EXPECT_TRUE(store.WriteValue("2", "y"));
        }
    }
}

TEST(SettingsFaultMessage, AFileThatIsNoTextIsToldWithItsCause) {
    std::string text(
        SettingsFaultMessage(SettingsFault::NotText, "D:\\S\\Sidebin.ini", "閉じます。").View());
    EXPECT_EQ(text.rfind("設定ファイルをテキストとして読めないため", 0), 0u) << text;
    EXPECT_NE(text.find("NUL"), std::string::npos) << text;
    EXPECT_NE(text.find("BOM のない UTF-16"), std::string::npos) << text;
    EXPECT_EQ(text.find("ほかのプログラム"), std::string::npos) << "not the busy file's cause";
    EXPECT_NE(text.find("\n\nD:\\S\\Sidebin.ini\n\n"), std::string::npos) << text;
    EXPECT_TRUE(text.ends_with("閉じます。"));
}

// In each Unicode form a value code page 932 lacks is told, so that it is
// never written back or moved as its "?" form. Our own reader reads a UTF-8
// file as its bytes, as Windows does: its values are then whole as read.
TEST_F(FormsOnDisk, EachUnicodeFormTellsAValueCodePage932CannotHold) {
    const struct {
        const char* what;
        std::string (*make)(std::u16string_view text);
        std::string bytes;
        bool ownReadsBytes;
    } forms[] = {
        {"UTF-16LE", Utf16File, Utf16File(kText), false},
        {"UTF-16BE", Utf16BeFile, Utf16BeFile(kText), false},
        {"UTF-8", Utf8File, Utf8File(kText), true},
    };
    for (const auto& form : forms) {
        ASSERT_TRUE(WriteFileBytes(path_, form.bytes));
        for (const ProfileBackend* backend : {&OwnProfile(), &PlatformProfile()}) {
            bool own = backend == &OwnProfile();
            SCOPED_TRACE(std::string(form.what) + (own ? " (own)" : " (platform)"));
            SettingsFile store(*backend);
            store.UseFile(path_);
            store.SetSection("ItemName");
            ValueLoss loss = ValueLoss::None;
#ifdef _WIN32
            if (!own && !PlatformReadsAsUnicode(form.make)) {
                // Read as code page 932 bytes: a UTF-8 file's values are its
                // bytes, which written back lose nothing; a UTF-16 file is
                // one the platform would garble, and is not read.
                std::optional<StoredValue> raw = store.ReadStored("2", &loss);
                if (form.ownReadsBytes) {
                    ASSERT_TRUE(raw && *raw);
                    EXPECT_EQ((*raw)->View(), Utf8Bytes(u"メモ帳"));
                } else {
                    EXPECT_EQ(store.Fault(), SettingsFault::NotText);
                }
                continue;
            }
#endif
            ASSERT_TRUE(store.ReadStored("1", &loss).has_value());
            EXPECT_EQ(loss, own && form.ownReadsBytes ? ValueLoss::None : ValueLoss::NotCp932);
            std::optional<StoredValue> kept = store.ReadStored("2", &loss);
            ASSERT_TRUE(kept && *kept);
            EXPECT_EQ(loss, ValueLoss::None);
            if (!(own && form.ownReadsBytes)) {
                EXPECT_EQ((*kept)->View(), "メモ帳");
            }
        }
    }
}

// A write into a big-endian file keeps it big-endian, with every other
// character as it was, in our own writer byte for byte.
TEST_F(FormsOnDisk, AWriteKeepsABigEndianFileBigEndian) {
    ASSERT_TRUE(WriteFileBytes(path_, Utf16BeFile(kText)));
    SettingsFile store(OwnProfile());
    store.UseFile(path_);
    store.SetSection("ItemName");
    EXPECT_TRUE(store.WriteValue("2", "新しい名前"));
    std::u16string want = kText;
    want.replace(want.find(u"メモ帳"), 3, u"新しい名前");
    EXPECT_EQ(Printable(ReadFileBytes(path_)), Printable(Utf16BeFile(want)));
}

#ifdef _WIN32
std::wstring WideRead(const std::string& file, const wchar_t* section, const wchar_t* key) {
    wchar_t value[512] = {};
    GetPrivateProfileStringW(section, key, L"(absent)", value, 512, Wide(file).c_str());
    return value;
}

// Where the platform reads a form as code page 932 bytes instead, a UTF-8
// file takes the write as such and keeps its other lines' bytes; a UTF-16
// one is not written.
TEST_F(FormsOnDisk, ThePlatformKeepsEachFormAndEveryOtherCharacter) {
    const struct {
        const char* what;
        std::string (*make)(std::u16string_view text);
        std::string mark;
    } forms[] = {
        {"UTF-16LE", Utf16File, "\xFF\xFE"},
        {"UTF-16BE", Utf16BeFile, "\xFE\xFF"},
        {"UTF-8", Utf8File, "\xEF\xBB\xBF"},
    };
    for (const auto& form : forms) {
        SCOPED_TRACE(form.what);
        const std::string bytes = form.make(kText);
        ASSERT_TRUE(WriteFileBytes(path_, bytes));
        SettingsFile store(PlatformProfile());
        store.UseFile(path_);
        store.SetSection("ItemName");
        if (!PlatformReadsAsUnicode(form.make)) {
            std::printf("note: the platform reads %s as code page 932 bytes\n", form.what);
            if (form.mark.size() == 2) {
                EXPECT_FALSE(store.WriteValue("2", "新しい名前"));
                EXPECT_EQ(store.Fault(), SettingsFault::NotText);
                EXPECT_EQ(ReadFileBytes(path_), bytes);
            } else {
                EXPECT_TRUE(store.WriteValue("2", "新しい名前"));
                EXPECT_EQ(ReadFileBytes(path_).substr(0, 3), form.mark);
                EXPECT_NE(ReadFileBytes(path_).find(Utf8Bytes(u"1=\"\uD55C メモ\"")),
                          std::string::npos);
            }
            continue;
        }
        EXPECT_TRUE(store.WriteValue("2", "新しい名前"));
        EXPECT_EQ(ReadFileBytes(path_).substr(0, form.mark.size()), form.mark);
        EXPECT_TRUE(WideRead(path_, L"ItemName", L"1") == L"\uD55C メモ");
        EXPECT_TRUE(WideRead(path_, L"ItemName", L"2") == L"新しい名前");
        EXPECT_TRUE(WideRead(path_, L"Other", L"k") == L"v");
    }
}

// Which forms the platform reads as Unicode: all three under Wine; Windows
// documents the Unicode file without naming a form, and the run prints what
// it does (docs/windows.md). UTF-16LE, the form Windows writes itself, is
// read so everywhere.
TEST(PlatformForms, WhichFormsThePlatformReadsAsUnicode) {
    const struct {
        const char* what;
        std::string (*make)(std::u16string_view text);
    } forms[] = {{"UTF-16LE", Utf16File}, {"UTF-16BE", Utf16BeFile}, {"UTF-8", Utf8File}};
    for (const auto& form : forms) {
        bool unicode = PlatformReadsAsUnicode(form.make);
        std::printf("the platform reads %-8s as %s\n", form.what,
                    unicode ? "Unicode" : "code page 932 bytes");
        if (RunningUnderWine() || form.make == Utf16File) {
            EXPECT_TRUE(unicode) << form.what;
        }
    }
}

// A big-endian file is Unicode to the tools only while the platform reads it
// so: read as code page 932 text (as Windows is reported to read it) it would
// list no section, and its writer would garble it. One with no section at
// all cannot tell, and is not risked either.
DWORD WINAPI ListingNoSection(LPCSTR section, LPCSTR key, LPCSTR fallback, LPSTR out, DWORD size,
                              LPCSTR file) {
    if (!section) {
        if (size > 1) out[0] = out[1] = '\0';
        return 0;
    }
    return GetPrivateProfileStringA(section, key, fallback, out, size, file);
}

TEST_F(FormsOnDisk, ABigEndianFileThePlatformDoesNotReadAsUnicodeIsNoText) {
    ASSERT_TRUE(WriteFileBytes(path_, Utf16BeFile(kText)));
    {
        ScopedPlatformCalls calls;
        calls->getPrivateProfileString = ListingNoSection;
        FileFacts facts = PlatformProfile().probe(path_.c_str(), true);
        EXPECT_FALSE(facts.unicode);
        EXPECT_TRUE(facts.notText);
        SettingsFile store(PlatformProfile());
        store.UseFile(path_);
        store.SetSection("ItemName");
        EXPECT_FALSE(store.WriteValue("2", "x"));
        EXPECT_EQ(store.Fault(), SettingsFault::NotText);
    }
    EXPECT_EQ(ReadFileBytes(path_), Utf16BeFile(kText));
    EXPECT_TRUE(PlatformProfile().probe(path_.c_str(), true).unicode) << "read by Wine as Unicode";

    ASSERT_TRUE(WriteFileBytes(path_, Utf16BeFile(u"; no section yet\r\n")));
    EXPECT_TRUE(PlatformProfile().probe(path_.c_str(), true).notText);
}
#endif

}  // namespace
