// The item record over a settings store held in memory, so the rules run
// natively as well as under Wine.
#include "itemprop/item_record.h"

#include <gtest/gtest.h>

#include <cctype>
#include <climits>
#include <map>
#include <optional>
#include <string>

namespace {

// ---- a profile in memory: what the logic relies on of the profile functions ----
// Names match ignoring case, one enclosing pair of quotes is removed on
// reading, a read is cut to the buffer, a null value removes the key.
std::map<std::string, std::string> g_profile;

std::string Folded(const char* section, const char* key) {
    std::string name = std::string(section) + '\n' + key;
    for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return name;
}

ProfileRead MemoryRead(const char* section, const char* key, const char* fallback, char* out,
                       unsigned size, const char*) {
    auto found = g_profile.find(Folded(section, key));
    std::string value = found == g_profile.end() ? fallback : found->second;
    if (found != g_profile.end() && value.size() >= 2 && value.front() == '"' &&
        value.back() == '"') {
        value = value.substr(1, value.size() - 2);
    }
    if (value.size() > size - 1) value.resize(size - 1);
    value.copy(out, value.size());
    out[value.size()] = '\0';
    return {static_cast<unsigned>(value.size()), false};
}

int g_failWritesAfter = -1;  // writes that land before every later one fails; -1: none fails
int g_writesLanded = 0;

bool MemoryWrite(const char* section, const char* key, const char* value, const char*) {
    if (g_failWritesAfter == 0) return false;
    ++g_writesLanded;
    if (g_failWritesAfter > 0) --g_failWritesAfter;
    if (value) g_profile[Folded(section, key)] = value;
    else g_profile.erase(Folded(section, key));
    return true;
}

constexpr ProfileBackend kMemoryProfile{MemoryRead, MemoryWrite};

// The raw stored text (quotes included), or nothing for an absent key.
std::optional<std::string> Stored(const char* section, const char* key) {
    auto found = g_profile.find(Folded(section, key));
    if (found == g_profile.end()) return std::nullopt;
    return found->second;
}

void Store(const char* section, const char* key, const std::string& raw) {
    g_profile[Folded(section, key)] = raw;
}

class ItemRecordTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_profile.clear();
        g_failWritesAfter = -1;
    }
    void TearDown() override { g_failWritesAfter = -1; }
    // Item 5, notepad named "Editor" with the command line "/p", as loaded.
    LoadedItem LoadEditorItem() {
        g_profile.clear();
        Store("ItemPath", "5", "\"C:\\Windows\\notepad.exe\"");
        Store("ItemName", "5", "\"Editor\"");
        Store("ItemCommandLine", "5", "\"/p\"");
        return LoadItem(settings, 5);
    }
    SettingsFile settings{kMemoryProfile};
};

// ---- the number reading rule ----
struct NumberCase {
    const char* text;
    std::int32_t number;
};

TEST(ItemNumberFromTextTest, ReadsByTheNumberRule) {
    // clang-format off
    const NumberCase cases[] = {
        {"3", 3},       {"", 0},          {"-2", -2},     {"+4", 4},
        {"2.9", 2},     {"-2.9", -2},     {"-0.5", 0},    {"3.", 3},
        {".5", 0},      {" 5", 5},        {"\t \t5", 5},  {"12abc", 12},
        {"007", 7},     {"abc", 0},       {"\"7\"", 0},   {"-", 0},
        {"- 5", 0},     {"1e3", 1},       {"5 6", 5},     {"\n5", 0},
        {"&H1F", 31},   {"&h1f", 31},     {"&hFfz", 255}, {"&O17", 15},
        {"&o78", 7},    {"&O8", 0},       {"&X1", 0},     {"&", 0},
        {"&H", 0},      {"& H1", 0},      {"&H-1", 0},    {" &H10", 16},
    };
    // clang-format on
    for (const NumberCase& c : cases) {
        EXPECT_EQ(ItemNumberFromText(c.text), c.number) << "text: [" << c.text << "]";
    }
}

// Out of the 32-bit range the number is held at the nearest end of it: a
// definite item, and no overflow on the way (UBSan watches natively).
TEST(ItemNumberFromTextTest, HoldsNumbersOutsideTheRangeAtItsEnds) {
    const NumberCase cases[] = {
        {"2147483647", INT32_MAX},
        {"2147483648", INT32_MAX},
        {"-2147483648", INT32_MIN},
        {"-2147483649", INT32_MIN},
        {"4294967296", INT32_MAX},  // 2^32 must not wrap to 0
        {"4294967303", INT32_MAX},  // nor to 7
        {"-4294967297", INT32_MIN},
        {"99999999999999999999999999999999", INT32_MAX},
        {"-99999999999999999999999999999999.9", INT32_MIN},
        {"&H7FFFFFFF", INT32_MAX},
        {"&HFFFFFFFF", INT32_MAX},
        {"&H100000007", INT32_MAX},
        {"&O77777777777777777777777", INT32_MAX},
        {"2147483647.99", INT32_MAX},
    };
    for (const NumberCase& c : cases) {
        EXPECT_EQ(ItemNumberFromText(c.text), c.number) << "text: [" << c.text << "]";
    }
}

TEST(ItemNumberFromTextTest, ReadsOnlyTheGivenLength) {
    // The argument is a view into the command line; what follows it is not read.
    std::string_view line("12345", 2);
    EXPECT_EQ(ItemNumberFromText(line), 12);
}

TEST(ItemKeyOfTest, WritesPlainDecimal) {
    EXPECT_STREQ(ItemKeyOf(7).c_str(), "7");
    EXPECT_STREQ(ItemKeyOf(0).c_str(), "0");
    EXPECT_STREQ(ItemKeyOf(-2).c_str(), "-2");
    EXPECT_STREQ(ItemKeyOf(INT32_MAX).c_str(), "2147483647");
    EXPECT_STREQ(ItemKeyOf(INT32_MIN).c_str(), "-2147483648");
    EXPECT_STREQ(ItemKeyOf(ItemNumberFromText("007")).c_str(), "7");
}

// ---- special items and names ----
TEST(SpecialItemKindTest, MatchesWholeTokensIgnoringCase) {
    struct Case {
        const char* path;
        ItemKind kind;
    } const cases[] = {
        {"$$MYDOCUMENTS", ItemKind::MyDocuments},
        {"$$MyDocuments", ItemKind::MyDocuments},
        {"$$shutdown", ItemKind::Shutdown},
        {"$$SHUTDOWN", ItemKind::Shutdown},
        {"$$Reboot", ItemKind::Reboot},
        {"$$REBOOTX", ItemKind::Ordinary},
        {" $$REBOOT", ItemKind::Ordinary},
        {"$$REBOO", ItemKind::Ordinary},
        {"C:\\Windows\\notepad.exe", ItemKind::Ordinary},
        {"", ItemKind::Ordinary},
        {"Error", ItemKind::Ordinary},
    };
    for (const Case& c : cases) EXPECT_EQ(SpecialItemKind(c.path), c.kind) << c.path;
}

TEST(DefaultDisplayNameTest, IsTheSpecialNameOrTheFileNameWithoutItsExtension) {
    struct Case {
        const char* path;
        const char* name;
    } const cases[] = {
        {"C:\\Windows\\notepad.exe", "notepad"},
        {"C:\\Data\\Reports", "Reports"},
        {"C:\\Archive\\backup.tar.gz", "backup.tar"},
        {"C:\\a.b\\c", "c"},
        {"C:\\", ""},
        {"\\\\server\\share\\tool.exe", ""},
        {"Error", ""},
        {"", ""},
        {"$$shutdown", "電源を切る"},
        {"$$MYDOCUMENTS", "マイドキュメント"},
        {"$$reboot", "再起動"},
        // ソ ends in the byte 0x5C and 表 likewise: neither ends a folder name.
        {"C:\\表\\ソフト.exe", "ソフト"},
        {"C:\\tools\\表", "表"},
    };
    for (const Case& c : cases) EXPECT_EQ(DefaultDisplayName(c.path).View(), c.name) << c.path;
}

TEST(SkinIconPathTest, AppendsTheIconFileWithoutASeparator) {
    EXPECT_EQ(SkinIconPath("C:\\Skins\\Blue\\", ItemKind::Shutdown).View(),
              "C:\\Skins\\Blue\\shutdown.ico");
    EXPECT_EQ(SkinIconPath("C:\\Skins\\Blue\\", ItemKind::MyDocuments).View(),
              "C:\\Skins\\Blue\\mydocuments.ico");
    EXPECT_EQ(SkinIconPath("C:\\Skins\\Blue\\", ItemKind::Reboot).View(),
              "C:\\Skins\\Blue\\reboot.ico");
    // No "SkinPath": the read default is used as it is, a name that is not found.
    EXPECT_EQ(SkinIconPath("NULL", ItemKind::Reboot).View(), "NULLreboot.ico");
    EXPECT_EQ(SkinIconPath("C:\\Skins\\Blue", ItemKind::Reboot).View(),
              "C:\\Skins\\Bluereboot.ico");
}

// ---- LoadItem ----
TEST_F(ItemRecordTest, LoadsDefaultsFromAnEmptyFile) {
    LoadedItem item = LoadItem(settings, 7);
    EXPECT_EQ(item.skinFolder.View(), "NULL");
    EXPECT_EQ(item.path.View(), "Error");
    EXPECT_EQ(item.displayName.View(), "");
    EXPECT_EQ(item.iconLocation.View(), "");
    EXPECT_EQ(item.commandLine.View(), "");
    EXPECT_EQ(item.workingFolder.View(), "");
}

TEST_F(ItemRecordTest, LoadsEveryValueUnderTheItemKey) {
    Store("Window", "SkinPath", "\"C:\\Skins\\Blue\\\"");
    Store("ItemPath", "-2", "\"C:\\Windows\\notepad.exe\"");
    Store("ItemName", "-2", "\" メモ帳 \"");
    Store("ItemIcon", "-2", "\"C:\\Windows\\system32\\shell32.dll,3\"");
    Store("ItemCommandLine", "-2", "\"/a \"\"b\"\"\"");
    Store("ItemWorkingFolder", "-2", "\"C:\\Work\"");
    Store("ItemName", "2", "\"other item\"");
    LoadedItem item = LoadItem(settings, -2);
    EXPECT_EQ(item.skinFolder.View(), "C:\\Skins\\Blue\\");
    EXPECT_EQ(item.path.View(), "C:\\Windows\\notepad.exe");
    EXPECT_EQ(item.displayName.View(), " メモ帳 ");  // quoted on writing: blanks survive
    EXPECT_EQ(item.iconLocation.View(), "C:\\Windows\\system32\\shell32.dll,3");
    EXPECT_EQ(item.commandLine.View(), "/a \"\"b\"\"");
    EXPECT_EQ(item.workingFolder.View(), "C:\\Work");
}

TEST_F(ItemRecordTest, TakesAStoredErrorNameInAnyCaseAsAbsent) {
    Store("ItemPath", "3", "\"C:\\Windows\\notepad.exe\"");
    for (const char* stored : {"\"Error\"", "\"error\"", "\"ERROR\"", "Error"}) {
        Store("ItemName", "3", stored);
        EXPECT_EQ(LoadItem(settings, 3).displayName.View(), "notepad") << stored;
    }
    Store("ItemName", "3", "\"Errors\"");
    EXPECT_EQ(LoadItem(settings, 3).displayName.View(), "Errors");
    Store("ItemName", "3", "\"\"");  // an empty stored name is a name
    EXPECT_EQ(LoadItem(settings, 3).displayName.View(), "");
}

TEST_F(ItemRecordTest, SpecialItemWithoutNameShowsItsDefaultName) {
    Store("ItemPath", "0", "\"$$shutdown\"");
    EXPECT_EQ(LoadItem(settings, 0).displayName.View(), "電源を切る");
}

// ---- saving on closing ----
struct SaveCase {
    const char* itemPath;
    const char* nameField;
    const char* commandLineField;
    std::optional<std::string> storedName;  // raw, quotes included; nullopt: removed
    std::optional<std::string> storedCommandLine;
};

TEST_F(ItemRecordTest, SavesNameAndCommandLineByTheirRules) {
    const char* notepad = "C:\\Windows\\notepad.exe";
    const SaveCase cases[] = {
        {notepad, "notepad", "", std::nullopt, std::nullopt},
        {notepad, "NOTEPAD", "", std::nullopt, std::nullopt},  // differs only in case
        {notepad, "Editor", "/p x.txt", "\"Editor\"", "\"/p x.txt\""},
        {notepad, "", "", "\"\"", std::nullopt},  // emptied: shows no name
        {notepad, " notepad", " ", "\" notepad\"", "\" \""},
        {"Error", "", "", std::nullopt, std::nullopt},  // no item: default name is empty
        {"Error", "x", "", "\"x\"", std::nullopt},
        {"$$SHUTDOWN", "電源を切る", "", std::nullopt, std::nullopt},
        {"$$shutdown", "Power off", "-s", "\"Power off\"", "\"-s\""},
        {"C:\\Data\\Reports", "reports", "", std::nullopt, std::nullopt},
    };
    for (const SaveCase& c : cases) {
        SCOPED_TRACE(std::string(c.itemPath) + " / [" + c.nameField + "] / [" + c.commandLineField +
                     "]");
        g_profile.clear();
        // "Error" is what an absent item path reads as.
        if (std::string(c.itemPath) != "Error") {
            Store("ItemPath", "5", '"' + std::string(c.itemPath) + '"');
        }
        Store("ItemName", "5", "\"old\"");
        Store("ItemCommandLine", "5", "\"old\"");
        LoadedItem atStart = LoadItem(settings, 5);
        SaveItemOnClose(settings, 5, atStart, c.nameField, c.commandLineField);
        EXPECT_EQ(Stored("ItemName", "5"), c.storedName);
        EXPECT_EQ(Stored("ItemCommandLine", "5"), c.storedCommandLine);
    }
}

TEST_F(ItemRecordTest, SavesNothingButNameAndCommandLine) {
    Store("ItemPath", "8", "\"C:\\a.exe\"");
    Store("ItemIcon", "8", "\"C:\\a.exe,1\"");
    Store("ItemWorkingFolder", "8", "\"C:\\w\"");
    Store("ItemName", "9", "\"neighbour\"");
    auto before = g_profile;
    SaveItemOnClose(settings, 8, LoadItem(settings, 8), "b", "c");
    before[Folded("ItemName", "8")] = "\"b\"";
    before[Folded("ItemCommandLine", "8")] = "\"c\"";
    EXPECT_EQ(g_profile, before);
}

TEST_F(ItemRecordTest, EmptiedNameReadsBackEmptyAtTheNextStart) {
    Store("ItemPath", "4", "\"C:\\Windows\\notepad.exe\"");
    SaveItemOnClose(settings, 4, LoadItem(settings, 4), "", "");
    EXPECT_EQ(LoadItem(settings, 4).displayName.View(), "");
}

// Opening and closing the window must never shorten what is stored: values
// are held whole up to the 511 characters the store reads back.
TEST_F(ItemRecordTest, LongValuesSurviveALoadAndSaveUnchanged) {
    const std::string longName(400, 'n');
    const std::string longLine = std::string(300, 'c') + "表示" + std::string(150, 'd');
    Store("ItemPath", "1", "\"C:\\a.exe\"");
    Store("ItemName", "1", '"' + longName + '"');
    Store("ItemCommandLine", "1", '"' + longLine + '"');
    LoadedItem item = LoadItem(settings, 1);
    EXPECT_EQ(item.displayName.View(), longName);
    EXPECT_EQ(item.commandLine.View(), longLine);
    SaveItemOnClose(settings, 1, item, item.displayName, item.commandLine);
    EXPECT_EQ(Stored("ItemName", "1"), '"' + longName + '"');
    EXPECT_EQ(Stored("ItemCommandLine", "1"), '"' + longLine + '"');

    // Beyond what the store reads back, the value is cut to 511 bytes.
    Store("ItemCommandLine", "1", '"' + std::string(600, 'x') + '"');
    EXPECT_EQ(LoadItem(settings, 1).commandLine.Size(), 511u);
}

// ---- closing, when another program may have changed the item meanwhile ----

// What happens between the start and the closing: the fields as the user
// leaves them, and what another program stored meanwhile (nullopt: nothing).
struct CloseCase {
    const char* what;
    const char* nameField;                        // nullptr: as shown
    const char* commandLineField;                 // nullptr: as shown
    std::optional<std::string> otherName;         // raw, quotes included; "-" removes
    std::optional<std::string> otherCommandLine;  // raw; "-" removes
    std::optional<std::string> storedName;        // raw after closing; nullopt: absent
    std::optional<std::string> storedCommandLine;
};

TEST_F(ItemRecordTest, ClosingKeepsWhatAnotherProgramChangedUnlessTheUserChangedIt) {
    const CloseCase cases[] = {
        // Nobody else touched the file: the values shown are written back.
        {"untouched", nullptr, nullptr, {}, {}, "\"Editor\"", "\"/p\""},
        {"both edited", "New", "", {}, {}, "\"New\"", std::nullopt},
        {"name set back to the default", "notepad", nullptr, {}, {}, std::nullopt, "\"/p\""},
        // Another program changed a value the user left alone: it stays.
        {"other name kept", nullptr, nullptr, "\"Theirs\"", {}, "\"Theirs\"", "\"/p\""},
        {"other line kept", nullptr, nullptr, {}, "\"-x\"", "\"Editor\"", "\"-x\""},
        {"other removal kept", nullptr, nullptr, "-", "-", std::nullopt, std::nullopt},
        // The user's own change wins over the other program's.
        {"user's name wins", "Mine", nullptr, "\"Theirs\"", "\"-x\"", "\"Mine\"", "\"-x\""},
        {"user's emptied line wins", nullptr, "", {}, "\"-x\"", "\"Editor\"", std::nullopt},
    };
    for (const CloseCase& c : cases) {
        SCOPED_TRACE(c.what);
        LoadedItem atStart = LoadEditorItem();
        auto other = [](const char* section, const std::optional<std::string>& raw) {
            if (!raw) return;
            if (*raw == "-") g_profile.erase(Folded(section, "5"));
            else Store(section, "5", *raw);
        };
        other("ItemName", c.otherName);
        other("ItemCommandLine", c.otherCommandLine);
        ItemSaveLoss loss = SaveItemOnClose(
            settings, 5, atStart, c.nameField ? c.nameField : atStart.displayName.View(),
            c.commandLineField ? c.commandLineField : atStart.commandLine.View());
        EXPECT_FALSE(loss.name || loss.commandLine);
        EXPECT_FALSE(settings.Faulted());
        EXPECT_EQ(Stored("ItemName", "5"), c.storedName);
        EXPECT_EQ(Stored("ItemCommandLine", "5"), c.storedCommandLine);
    }
}

// A stored "Error" or a name equal to the default is removed on closing, as
// ever; that is no change of another program's to keep.
TEST_F(ItemRecordTest, ClosingUntouchedStillTidiesANameEqualToTheDefault) {
    for (const char* stored : {"\"Error\"", "\"NOTEPAD\""}) {
        g_profile.clear();
        Store("ItemPath", "5", "\"C:\\Windows\\notepad.exe\"");
        Store("ItemName", "5", stored);
        LoadedItem atStart = LoadItem(settings, 5);
        SaveItemOnClose(settings, 5, atStart, atStart.displayName, atStart.commandLine);
        EXPECT_EQ(Stored("ItemName", "5"), std::nullopt) << stored;
    }
}

// What could not be saved is what the user changed; a value the user left
// alone is no loss.
TEST_F(ItemRecordTest, ClosingReportsWhatTheUserChangedAndCouldNotSave) {
    struct LossCase {
        int writesThatLand;
        const char* nameField;
        const char* commandLineField;
        bool nameLost, commandLineLost;
    } const cases[] = {
        {0, "New", "-n", true, true},
        {0, nullptr, "-n", false, true},
        {0, nullptr, nullptr, false, false},
        {1, "New", "-n", false, true},
    };
    for (const LossCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.writesThatLand) + " " + (c.nameField ? c.nameField : "-") +
                     " " + (c.commandLineField ? c.commandLineField : "-"));
        g_profile.clear();
        settings.ClearFault();
        Store("ItemPath", "5", "\"C:\\a.exe\"");
        Store("ItemName", "5", "\"Editor\"");
        LoadedItem atStart = LoadItem(settings, 5);
        g_failWritesAfter = c.writesThatLand;
        ItemSaveLoss loss = SaveItemOnClose(
            settings, 5, atStart, c.nameField ? c.nameField : atStart.displayName.View(),
            c.commandLineField ? c.commandLineField : atStart.commandLine.View());
        g_failWritesAfter = -1;
        EXPECT_EQ(loss.name, c.nameLost);
        EXPECT_EQ(loss.commandLine, c.commandLineLost);
        EXPECT_EQ(settings.Fault(), SettingsFault::Write);
    }
}

// Closing runs a second time when the session ends while the first one's
// box is open: it tries what the first could not store of the user's
// changes, and nothing that the first did store, which another program may
// have changed since.
TEST_F(ItemRecordTest, ASecondClosingTriesOnlyWhatTheFirstCouldNotStore) {
    struct RetryCase {
        int writesThatLand;  // in the first closing
        const char* nameField;
        const char* commandLineField;
        int writesOfTheSecond;
    } const cases[] = {
        {0, "New", "-n", 2},   {1, "New", "-n", 1},
        {0, nullptr, "-n", 1}, {0, nullptr, nullptr, 0},  // nothing of the user's was lost
        {2, "New", "-n", 0},                              // the first stored everything
    };
    for (const RetryCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.writesThatLand) + " " + (c.nameField ? c.nameField : "-") +
                     " " + (c.commandLineField ? c.commandLineField : "-"));
        g_profile.clear();
        settings.ClearFault();
        Store("ItemPath", "5", "\"C:\\a.exe\"");
        Store("ItemName", "5", "\"Editor\"");
        LoadedItem atStart = LoadItem(settings, 5);
        std::string_view name = c.nameField ? c.nameField : atStart.displayName.View();
        std::string_view line =
            c.commandLineField ? c.commandLineField : atStart.commandLine.View();
        g_failWritesAfter = c.writesThatLand;
        ItemSaveLoss first = SaveItemOnClose(settings, 5, atStart, name, line);
        g_failWritesAfter = -1;
        settings.ClearFault();  // told by the first closing's box
        // Another program, meanwhile, over what the first closing stored.
        if (!first.name) Store("ItemName", "5", "\"Other\"");
        if (!first.commandLine) Store("ItemCommandLine", "5", "\"/other\"");
        g_writesLanded = 0;
        ItemSaveLoss second = SaveItemOnClose(settings, 5, atStart, name, line, &first);
        EXPECT_EQ(g_writesLanded, c.writesOfTheSecond);
        EXPECT_FALSE(second.name || second.commandLine || second.itemChanged);
        EXPECT_FALSE(settings.Faulted());
        EXPECT_EQ(Stored("ItemName", "5"), first.name ? "\"New\"" : "\"Other\"");
        EXPECT_EQ(Stored("ItemCommandLine", "5"), first.commandLine ? "\"-n\"" : "\"/other\"");
    }
}

// ---- the item number, and the item it names ----

TEST(ItemNumberInRangeTest, OnlyNumbersInsideSignedThirtyTwoBitsNameAnItem) {
    const struct {
        const char* text;
        bool inRange;
    } cases[] = {
        {"7", true},
        {"", true},
        {"abc", true},  // read as 0
        {"2147483647", true},
        {"2147483648", false},
        {"-2147483648", true},
        {"-2147483649", false},
        {"2147483647.9", true},
        {"-2147483648.9", true},
        {"99999999999999999999", false},
        {"&H7FFFFFFF", true},
        {"&H80000000", false},
        {" \t2147483648", false},
        {"12abc", true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ItemNumberInRange(c.text), c.inRange) << "text: [" << c.text << "]";
    }
}

// The launcher deletes or reorders items while the window is open: the
// number then names another item or none, and closing writes nothing into it.
TEST_F(ItemRecordTest, ClosingWritesNothingWhenTheNumberNamesAnotherItemNow) {
    const struct {
        const char* what;
        std::optional<std::string> pathNow;  // raw; nullopt: removed
        bool same;
    } cases[] = {
        {"unchanged", "\"C:\\Windows\\notepad.exe\"", true},
        {"another item", "\"C:\\Tools\\calc.exe\"", false},
        {"removed", std::nullopt, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        LoadedItem atStart = LoadEditorItem();
        if (c.pathNow) Store("ItemPath", "5", *c.pathNow);
        else g_profile.erase(Folded("ItemPath", "5"));
        // The other item's own values, which must stay as they are.
        Store("ItemName", "5", "\"Theirs\"");
        EXPECT_EQ(StillTheItem(settings, 5, atStart), std::optional<bool>(c.same));
        ItemSaveLoss loss = SaveItemOnClose(settings, 5, atStart, "Mine", "/q");
        EXPECT_EQ(loss.itemChanged, !c.same);
        EXPECT_EQ(loss.name, !c.same) << "the user's name was not saved";
        EXPECT_EQ(Stored("ItemName", "5"), c.same ? "\"Mine\"" : "\"Theirs\"");
        EXPECT_EQ(Stored("ItemCommandLine", "5"), c.same ? "\"/q\"" : "\"/p\"");
    }
}

// A name or command line longer than a read returns shows cut: closing
// untouched would store the cut text over the whole one.
TEST_F(ItemRecordTest, ClosingUntouchedLeavesAValueThatWasReadCut) {
    const std::string longName = "\"" + std::string(600, 'n') + "\"";
    const std::string longLine = "\"" + std::string(700, 'l') + "\"";
    Store("ItemPath", "5", "\"C:\\Windows\\notepad.exe\"");
    Store("ItemName", "5", longName);
    Store("ItemCommandLine", "5", longLine);
    LoadedItem atStart = LoadItem(settings, 5);
    EXPECT_EQ(atStart.storedName.loss, ValueLoss::Cut);
    EXPECT_EQ(atStart.storedCommandLine.loss, ValueLoss::Cut);
    SaveItemOnClose(settings, 5, atStart, atStart.displayName, atStart.commandLine);
    EXPECT_EQ(Stored("ItemName", "5"), longName);
    EXPECT_EQ(Stored("ItemCommandLine", "5"), longLine);
    // What the user typed is stored, cut values or not.
    SaveItemOnClose(settings, 5, atStart, "Short", "");
    EXPECT_EQ(Stored("ItemName", "5"), "\"Short\"");
    EXPECT_EQ(Stored("ItemCommandLine", "5"), std::nullopt);
}

}  // namespace
