// The icons of itemprop under Wine: loading from icon files and from the icon
// groups of a library, the custom icon of a stored location, the item icon,
// the icon chooser driven through a script, and the Windows folder put in for
// the chooser's placeholders. What the window does with them is tested with
// the window (itemprop_window_test.cpp).
#include "itemprop/item_icons.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

#include "common/win32/platform_calls.h"
#include "tests/itemprop/icon_test_support.h"
#include "tests/support/win_support.h"

namespace {

using namespace icon_test;

// ---- the fixture: icon files, a library, a skin, an owner window ----
class ItemIconsTest : public ::testing::Test {
protected:
    ScopedPlatformCalls platform_;
    void SetUp() override {
        library = FixturePath("three_groups.dll");
        ASSERT_TRUE(FileExists(library)) << library;
        commaLibrary = temp.Path() + "My,Folder\\three_groups.dll";
        MakeFolders(temp.Path() + "My,Folder");
        CopyFileA(library.c_str(), commaLibrary.c_str(), FALSE);
        star = temp.Path() + "star.ico";
        CopyFileA(FixturePath("star.ico").c_str(), star.c_str(), FALSE);
        // The same icon file under an upper-case name, in a folder of its own
        // (Wine's file names ignore case).
        upperStar = temp.Path() + "upper\\STAR.ICO";
        MakeFolders(temp.Path() + "upper");
        CopyFileA(FixturePath("star.ico").c_str(), upperStar.c_str(), FALSE);
        skin = temp.Path() + "skin\\";
        MakeFolders(skin);
        CopyFileA(FixturePath("shutdown.ico").c_str(), (skin + "shutdown.ico").c_str(), FALSE);
        notModule = temp.Path() + "Sidebin.ini";
        WriteFileBytes(notModule, "[ItemIcon]\r\n");

        owner = CreateWindowExA(0, "STATIC", "icons", WS_OVERLAPPED | WS_VISIBLE, 0, 0, 360, 410,
                                nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
        ASSERT_NE(owner, nullptr);

        g_chooser = {};
        ShownBoxes().clear();
        platform_->pickIcon = ScriptedChooser;
        platform_->messageBox = RecordBox;
    }

    void TearDown() override {
        if (owner) DestroyWindow(owner);
        EXPECT_TRUE(ShownBoxes().empty()) << "the icon functions show no box";
    }

    IconChoice Choose(BOOL result, const std::wstring& path, int index, std::int32_t start = 0) {
        ScriptChooser(result, path, index);
        return ChooseIconLocation(owner, start);
    }

    TempFolder temp{"icons"};
    std::string library, commaLibrary, star, upperStar, skin, notModule;
    HWND owner = nullptr;
};

// ---- loading from a location ----
TEST_F(ItemIconsTest, ModuleIconGroupsByPositionAndByIdentifier) {
    const struct {
        std::int32_t index;
        long colour;
    } cases[] = {
        // Positions count the groups in the order the module reports them.
        {0, kGroup101},
        {1, kGroup102},
        {2, kGroup103},
        {3, kNoIcon},
        {7, kNoIcon},
        {std::numeric_limits<std::int32_t>::max(), kNoIcon},
        // Negative: the identifier.
        {-101, kGroup101},
        {-102, kGroup102},
        {-103, kGroup103},
        {-104, kNoIcon},
        {-1, kNoIcon},
        // Beyond the 16-bit identifiers: cut to its low word, -65637 would
        // name group 101.
        {-65637, kNoIcon},
        {std::numeric_limits<std::int32_t>::min(), kNoIcon},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.index);
        LocationIcon loaded = LoadLocationIcon(library.c_str(), c.index);
        EXPECT_EQ(MiddleColour(loaded.icon.Get()), c.colour);
        if (loaded.icon) {
            SIZE size = IconSize(loaded.icon.Get());
            EXPECT_EQ(size.cx, 32);
            EXPECT_EQ(size.cy, 32);
        }
        EXPECT_EQ(loaded.chooserIndex, 0);  // every load from a module resets it
    }
}

TEST_F(ItemIconsTest, IconFilesByTheirExactEnding) {
    LocationIcon loaded = LoadLocationIcon(star.c_str(), 5);
    EXPECT_EQ(MiddleColour(loaded.icon.Get()), kStar);  // the 5 is not used
    EXPECT_EQ(IconSize(loaded.icon.Get()).cx, 32);
    EXPECT_EQ(loaded.chooserIndex, 5);  // an icon file leaves the chooser's index alone

    // The same file named in upper case is opened as a module and is none.
    EXPECT_FALSE(LoadLocationIcon(upperStar.c_str(), 0).icon);
}

TEST_F(ItemIconsTest, LocationsThatGiveNoIcon) {
    std::string noGroups(MAX_PATH, '\0');  // this test program has no icon groups
    noGroups.resize(GetModuleFileNameA(nullptr, noGroups.data(), MAX_PATH));
    const std::string missing[] = {
        temp.Path() + "missing.dll",
        temp.Path() + "missing.ico",
        noGroups,
        notModule,  // a file that is not a module
        "",
        // Longer than the platform's paths: refused, not overrun.
        temp.Path() + std::string(400, 'p') + ".dll",
        temp.Path() + std::string(400, 'p') + ".ico",
    };
    for (const std::string& path : missing) {
        SCOPED_TRACE(path);
        for (std::int32_t index : {0, -101}) {
            EXPECT_FALSE(LoadLocationIcon(path.c_str(), index).icon);
        }
    }
}

// ---- the custom icon of a stored location ----
TEST_F(ItemIconsTest, StoredLocations) {
    for (const StoredIconCase& c :
         StoredIconCases(library, commaLibrary, star, upperStar, temp.Path())) {
        SCOPED_TRACE(c.location);
        LocationIcon loaded = LoadStoredIcon(c.location);
        EXPECT_EQ(MiddleColour(loaded.icon.Get()), c.colour);
        EXPECT_EQ(loaded.chooserIndex, c.chooserIndex);
    }
}

// ---- the icon chooser ----
TEST_F(ItemIconsTest, ChooserAnswersThePathAndTheIndex) {
    for (int index : {2, -101, 7}) {
        SCOPED_TRACE(index);
        g_chooser.calls = 0;
        IconChoice choice = Choose(TRUE, Wide(library), index, 5);
        EXPECT_EQ(g_chooser.calls, 1);
        EXPECT_EQ(g_chooser.owner, owner);
        EXPECT_FALSE(g_chooser.ownerEnabled);  // disabled while the chooser is open
        EXPECT_TRUE(IsWindowEnabled(owner));
        EXPECT_EQ(g_chooser.capacity, 260u);
        EXPECT_EQ(g_chooser.initialIndex, 5);
        EXPECT_EQ(g_chooser.initialPath, L"");
        EXPECT_EQ(choice.path.View(), library);
        EXPECT_EQ(choice.index, index);
    }
    // Placeholders come as the chooser reports them; a path that fills a
    // value but leaves no room for the index is still a choice.
    IconChoice placeholder = Choose(TRUE, L"%SystemRoot%\\system32\\shell32.dll", 3);
    EXPECT_EQ(placeholder.path.View(), R"(%SystemRoot%\system32\shell32.dll)");
    IconChoice programFiles = Choose(TRUE, L"%ProgramFiles%\\Tool\\tool.exe", 1);
    EXPECT_EQ(programFiles.path.View(), R"(%ProgramFiles%\Tool\tool.exe)");
    // 255 double-byte characters are 510 bytes in code page 932.
    IconChoice full = Choose(TRUE, std::wstring(255, L'\x8868'), 9);
    EXPECT_EQ(full.path.Size(), 510u);
    EXPECT_EQ(full.index, 9);
}

TEST_F(ItemIconsTest, NothingChosen) {
    for (const NoChoiceCase& c : NoChoiceCases(star)) {
        SCOPED_TRACE(c.what);
        IconChoice choice = Choose(c.result, c.path, 9, 4);
        EXPECT_EQ(g_chooser.initialIndex, 4);
        EXPECT_TRUE(IsWindowEnabled(owner));
        EXPECT_TRUE(choice.path.Empty());
    }
}

TEST_F(ItemIconsTest, ChooserThatFillsTheWholeBuffer) {
    // No terminator from the chooser: the path ends within the buffer.
    g_chooser.fillBuffer = true;
    IconChoice choice = Choose(TRUE, L"", 3);
    EXPECT_EQ(choice.path.View(), std::string(259, 'a'));
    EXPECT_EQ(choice.index, 3);
}

TEST_F(ItemIconsTest, RealChooserIsTakenFromShell32) {
    // Wine's PickIconDlg returns at once without a choice.
    // Windows' opens its dialog and waits for a user: the chooser is checked
    // by hand there (docs/windows.md).
    if (!RunningUnderWine()) GTEST_SKIP() << "Windows' PickIconDlg waits for a user";
    HMODULE shell = LoadLibraryA("Shell32");
    ASSERT_NE(GetProcAddress(shell, MAKEINTRESOURCEA(62)), nullptr);
    FreeLibrary(shell);
    platform_->pickIcon = nullptr;
    IconChoice choice = ChooseIconLocation(owner, 1);
    EXPECT_TRUE(IsWindowEnabled(owner));
    EXPECT_TRUE(choice.path.Empty());
}

// ---- the Windows folder for the chooser's placeholders ----
TEST_F(ItemIconsTest, WindowsFolderInPlaceOfALeadingPlaceholder) {
    const std::string windows = WindowsFolder();
    ASSERT_FALSE(windows.empty());
    const struct {
        std::string chosen;
        std::string expanded;
    } cases[] = {
        {R"(%SystemRoot%\system32\shell32.dll)", windows + R"(\system32\shell32.dll)"},
        {R"(%windir%\explorer.exe)", windows + R"(\explorer.exe)"},
        {R"(%ProgramFiles%\Tool\tool.exe)", R"(%ProgramFiles%\Tool\tool.exe)"},
        // Not expanded: case differs, or not at the front.
        {R"(%SYSTEMROOT%\system32\shell32.dll)", R"(%SYSTEMROOT%\system32\shell32.dll)"},
        {R"(C:\Data\%windir%\x.dll)", R"(C:\Data\%windir%\x.dll)"},
        {R"(C:\Tools\app.exe)", R"(C:\Tools\app.exe)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.chosen);
        EXPECT_EQ(ExpandWindowsFolder(c.chosen).View(), c.expanded);
    }
}

// ---- the item icon ----
TEST_F(ItemIconsTest, ItemIconFromTheSkinOrTheShell) {
    const struct {
        std::string path;
        std::string skinFolder;
        bool icon;
        long colour;  // checked for skin icons
    } cases[] = {
        {"$$SHUTDOWN", skin, true, kShutdown},
        {"$$shutdown", skin, true, kShutdown},
        {"$$REBOOT", skin, false, kNoIcon},  // no reboot.ico in the skin
        {"$$SHUTDOWN", "NULL", false, kNoIcon},
        {"$$SHUTDOWN", skin.substr(0, skin.size() - 1), false, kNoIcon},  // no separator added
        {library, "NULL", true, 0},
        {temp.Path().substr(0, temp.Path().size() - 1), "NULL", true, 0},  // a folder
        {temp.Path() + "missing.exe", "NULL", false, kNoIcon},
        {"Error", "NULL", false, kNoIcon},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path + " in " + c.skinFolder);
        UniqueIcon icon = LoadItemIcon(c.path, c.skinFolder);
        EXPECT_EQ(static_cast<bool>(icon), c.icon);
        if (icon && c.colour) {
            EXPECT_EQ(MiddleColour(icon.Get()), c.colour);
            EXPECT_EQ(IconSize(icon.Get()).cx, 32);
        }
    }
}

}  // namespace
