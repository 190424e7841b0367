// The icons of itemprop under Wine: loading from icon files and from the icon
// groups of a library, the item icon, and the two buttons of "表示アイコン"
// driven through a scripted icon chooser, on a small window of the test's own
// with the location field and the custom icon control.
#include "itemprop/item_icons.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "common/win32/platform_calls.h"
#include "common/settings_keys.h"
#include "itemprop/itemprop_ids.h"
#include "tests/support/win_support.h"

namespace {

// Colours of the fixtures, as the build makes them (0xRRGGBB).
constexpr long kGroup101 = 0xC00000;
constexpr long kGroup102 = 0x00C000;
constexpr long kGroup103 = 0x0000C0;
constexpr long kStar = 0xC0C000;
constexpr long kShutdown = 0xC000C0;
constexpr long kNoIcon = -1;

constexpr std::int32_t kItem = 7;

std::string FixturePath(const char* name) {
    // Wine maps the Unix root to drive Z:.
    std::string path = "Z:" ICON_FIXTURES_DIR "/";
    path += name;
    for (char& c : path) {
        if (c == '/') c = '\\';
    }
    return path;
}

std::wstring Wide(const std::string& text) {
    std::wstring wide(text.size() + 1, L'\0');
    int n = MultiByteToWideChar(CP_ACP, 0, text.c_str(), -1, wide.data(),
                                static_cast<int>(wide.size()));
    wide.resize(n > 0 ? n - 1 : 0);
    return wide;
}

std::string WindowsFolder() {
    char folder[MAX_PATH + 1] = {};
    GetWindowsDirectoryA(folder, sizeof folder);
    return folder;
}

// The middle pixel of the icon's colour image, or kNoIcon without an icon.
long MiddleColour(HICON icon) {
    ICONINFO info{};
    if (!icon || !GetIconInfo(icon, &info)) return kNoIcon;
    BITMAP bitmap{};
    GetObjectA(info.hbmColor, sizeof bitmap, &bitmap);
    BITMAPINFO format{};
    format.bmiHeader.biSize = sizeof format.bmiHeader;
    format.bmiHeader.biWidth = bitmap.bmWidth;
    format.bmiHeader.biHeight = -bitmap.bmHeight;  // top-down
    format.bmiHeader.biPlanes = 1;
    format.bmiHeader.biBitCount = 32;
    format.bmiHeader.biCompression = BI_RGB;
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(bitmap.bmWidth) * bitmap.bmHeight);
    HDC screen = GetDC(nullptr);
    GetDIBits(screen, info.hbmColor, 0, bitmap.bmHeight, pixels.data(), &format, DIB_RGB_COLORS);
    ReleaseDC(nullptr, screen);
    DeleteObject(info.hbmColor);
    DeleteObject(info.hbmMask);
    if (pixels.empty()) return kNoIcon;
    std::size_t middle = static_cast<std::size_t>(bitmap.bmHeight / 2) * bitmap.bmWidth + bitmap.bmWidth / 2;
    return static_cast<long>(pixels[middle] & 0xFFFFFF);
}

SIZE IconSize(HICON icon) {
    ICONINFO info{};
    if (!icon || !GetIconInfo(icon, &info)) return {0, 0};
    BITMAP bitmap{};
    GetObjectA(info.hbmColor ? info.hbmColor : info.hbmMask, sizeof bitmap, &bitmap);
    if (info.hbmColor) DeleteObject(info.hbmColor);
    DeleteObject(info.hbmMask);
    return {bitmap.bmWidth, bitmap.bmHeight};
}

// A released icon handle no longer answers.
bool IconAlive(HICON icon) {
    ICONINFO info{};
    if (!icon || !GetIconInfo(icon, &info)) return false;
    if (info.hbmColor) DeleteObject(info.hbmColor);
    if (info.hbmMask) DeleteObject(info.hbmMask);
    return true;
}

// ---- the scripted icon chooser and message box ----
struct ChooserScript {
    BOOL result = FALSE;
    std::wstring path;    // put into the caller's buffer
    bool fillBuffer = false;  // fill every character, terminator included
    int index = 0;        // put into the caller's index
    // What the call saw.
    int calls = 0;
    HWND owner = nullptr;
    BOOL ownerEnabled = TRUE;
    UINT capacity = 0;
    int initialIndex = 0;
    std::wstring initialPath;
};
ChooserScript g_chooser;

int WINAPI ScriptedChooser(HWND owner, PWSTR path, UINT capacity, int* index) {
    ++g_chooser.calls;
    g_chooser.owner = owner;
    g_chooser.ownerEnabled = IsWindowEnabled(owner);
    g_chooser.capacity = capacity;
    g_chooser.initialIndex = *index;
    g_chooser.initialPath = path;
    if (g_chooser.fillBuffer) {
        for (UINT i = 0; i < capacity; ++i) path[i] = L'a';
    } else {
        lstrcpynW(path, g_chooser.path.c_str(), static_cast<int>(capacity));
    }
    *index = g_chooser.index;
    return g_chooser.result;
}

struct ShownBox {
    HWND owner;
    std::string text;
    std::string caption;
    UINT type;
};
std::vector<ShownBox> g_boxes;

int WINAPI AnsweredMessageBox(HWND owner, LPCSTR text, LPCSTR caption, UINT type) {
    g_boxes.push_back({owner, text ? text : "", caption ? caption : "", type});
    return IDOK;
}

// ---- the fixture: files, settings and a window with the icon controls ----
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
        ini = temp.Path() + "Sidebin.ini";
        settings.UseFile(ini);

        main = CreateWindowExA(0, "STATIC", "icons", WS_OVERLAPPED | WS_VISIBLE, 0, 0, 360, 410,
                               nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
        ASSERT_NE(main, nullptr);
        CreateWindowExA(WS_EX_CLIENTEDGE, "EDIT", "",
                        WS_CHILD | WS_VISIBLE | ES_READONLY | ES_AUTOHSCROLL, 12, 187, 240, 21,
                        main, reinterpret_cast<HMENU>(IdIconLocation), nullptr, nullptr);
        CreateWindowExA(0, "STATIC", "", WS_CHILD | WS_VISIBLE | SS_ICON, 158, 8, 32, 32, main,
                        reinterpret_cast<HMENU>(IdItemIcon), nullptr, nullptr);
        CreateWindowExA(0, "STATIC", "", WS_CHILD | WS_VISIBLE | SS_ICON, 124, 150, 32, 32, main,
                        reinterpret_cast<HMENU>(IdCustomIcon), nullptr, nullptr);

        g_chooser = {};
        g_boxes.clear();
        platform_->pickIcon = ScriptedChooser;
        platform_->messageBox = AnsweredMessageBox;
    }

    void TearDown() override {
        ReleaseIcons(icons);
        if (main) DestroyWindow(main);
    }

    std::string Field() const { return WindowTextOf(GetDlgItem(main, IdIconLocation)); }
    HICON Shown(WORD id) const {
        return reinterpret_cast<HICON>(SendDlgItemMessageA(main, id, STM_GETIMAGE, IMAGE_ICON, 0));
    }
    void Show(WORD id, HICON icon) {
        SendDlgItemMessageA(main, id, STM_SETIMAGE, IMAGE_ICON, reinterpret_cast<LPARAM>(icon));
    }

    // "ItemIcon" of the item as the file holds it, or "<absent>".
    std::string Stored() const {
        SettingsFile reader;
        reader.UseFile(ini);
        reader.SetSection(section::ItemIcon);
        return std::string(reader.ReadValue("7", "<absent>"));
    }
    void Store(const std::string& location) {
        settings.SetSection(section::ItemIcon);
        settings.WriteValue("7", location.c_str());
    }

    void Choose(BOOL result, const std::wstring& path, int index) {
        g_chooser.result = result;
        g_chooser.path = path;
        g_chooser.index = index;
        ChooseIcon(main, settings, kItem, icons);
    }

    TempFolder temp{"icons"};
    std::string library, commaLibrary, star, upperStar, skin, ini;
    SettingsFile settings;
    HWND main = nullptr;
    ItemIcons icons;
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
        std::int32_t pending = 9;
        HICON icon = LoadLocationIcon(library.c_str(), c.index, pending);
        EXPECT_EQ(MiddleColour(icon), c.colour);
        if (icon) {
            SIZE size = IconSize(icon);
            EXPECT_EQ(size.cx, 32);
            EXPECT_EQ(size.cy, 32);
            DestroyIcon(icon);
        }
        EXPECT_EQ(pending, 0);  // every load from a module resets it
    }
}

TEST_F(ItemIconsTest, IconFilesByTheirExactEnding) {
    std::int32_t pending = 5;
    HICON icon = LoadLocationIcon(star.c_str(), 5, pending);
    EXPECT_EQ(MiddleColour(icon), kStar);  // the 5 is not used
    EXPECT_EQ(IconSize(icon).cx, 32);
    EXPECT_EQ(pending, 5);  // an icon file leaves the pending index alone
    DestroyIcon(icon);

    // The same file named in upper case is opened as a module and is none.
    EXPECT_EQ(LoadLocationIcon(upperStar.c_str(), 0, pending), nullptr);
}

TEST_F(ItemIconsTest, LocationsThatGiveNoIcon) {
    std::string noGroups(MAX_PATH, '\0');  // this test program has no icon groups
    noGroups.resize(GetModuleFileNameA(nullptr, noGroups.data(), MAX_PATH));
    const std::string missing[] = {
        temp.Path() + "missing.dll",
        temp.Path() + "missing.ico",
        noGroups,
        ini,  // a file that is not a module
        "",
        // Longer than the platform's paths: refused, not overrun.
        temp.Path() + std::string(400, 'p') + ".dll",
        temp.Path() + std::string(400, 'p') + ".ico",
    };
    for (const std::string& path : missing) {
        SCOPED_TRACE(path);
        for (std::int32_t index : {0, -101}) {
            std::int32_t pending = index;
            EXPECT_EQ(LoadLocationIcon(path.c_str(), index, pending), nullptr);
        }
    }
}

// ---- the custom icon at start ----
TEST_F(ItemIconsTest, StoredLocationAtStart) {
    const struct {
        std::string location;
        long colour;  // of the custom icon
        std::int32_t pending;
    } cases[] = {
        {"", kNoIcon, 0},
        {library, kNoIcon, 0},        // no comma
        {library + ",", kNoIcon, 0},  // only a trailing comma
        {library + ",x", kGroup101, 0},  // not a number: index 0
        {library + ",2", kGroup103, 0},
        {library + ",-102", kGroup102, 0},
        {library + ",7", kNoIcon, 0},
        {commaLibrary + ",1", kGroup102, 0},  // a comma in the path
        {star + ",5", kStar, 5},              // an icon file keeps the index
        {upperStar + ",0", kNoIcon, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.location);
        SetDlgItemTextA(main, IdIconLocation, "");
        // A start-up icon in the control stays unless a custom icon loads.
        HICON startUp = CopyIcon(LoadIconA(nullptr, MAKEINTRESOURCEA(32512)));
        Show(IdCustomIcon, startUp);
        icons = {};
        ShowStoredIcon(main, c.location, icons);
        EXPECT_EQ(Field(), c.location);
        EXPECT_EQ(MiddleColour(icons.custom), c.colour);
        EXPECT_EQ(Shown(IdCustomIcon), icons.custom ? icons.custom : startUp);
        EXPECT_EQ(icons.pendingIndex, c.pending);
        ReleaseIcons(icons);
        Show(IdCustomIcon, nullptr);
        DestroyIcon(startUp);
    }
}

// ---- the icon chooser ----
TEST_F(ItemIconsTest, ChoiceIsStoredAtOnceAndShown) {
    const struct {
        int index;
        long colour;
    } cases[] = {
        {2, kGroup103},
        {-101, kGroup101},
        {7, kNoIcon},  // no such group: the choice is still stored
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.index);
        Store(star + ",5");
        ShowStoredIcon(main, star + ",5", icons);
        HICON before = icons.custom;
        ASSERT_TRUE(IconAlive(before));
        g_chooser.calls = 0;

        Choose(TRUE, Wide(library), c.index);

        EXPECT_EQ(g_chooser.calls, 1);
        EXPECT_EQ(g_chooser.owner, main);
        EXPECT_FALSE(g_chooser.ownerEnabled);  // disabled while the chooser is open
        EXPECT_TRUE(IsWindowEnabled(main));
        EXPECT_EQ(g_chooser.capacity, 260u);
        EXPECT_EQ(g_chooser.initialIndex, 5);  // the pending index from the start
        EXPECT_EQ(g_chooser.initialPath, L"");
        std::string location = library + "," + std::to_string(c.index);
        EXPECT_EQ(Stored(), location);
        EXPECT_EQ(Field(), location);
        EXPECT_EQ(MiddleColour(icons.custom), c.colour);
        EXPECT_EQ(Shown(IdCustomIcon), icons.custom);
        EXPECT_FALSE(IconAlive(before));  // the replaced icon was released
        EXPECT_EQ(icons.pendingIndex, 0);
    }
    // The next choice starts from index 0 again.
    Choose(TRUE, Wide(commaLibrary), 1);
    EXPECT_EQ(g_chooser.initialIndex, 0);
    EXPECT_EQ(Stored(), commaLibrary + ",1");
    EXPECT_EQ(MiddleColour(icons.custom), kGroup102);
}

TEST_F(ItemIconsTest, ChosenPathsWithPlaceholders) {
    const std::string windows = WindowsFolder();
    ASSERT_FALSE(windows.empty());
    const struct {
        std::string chosen;
        int index;
        std::string stored;
        bool message;
    } cases[] = {
        {R"(%SystemRoot%\system32\shell32.dll)", 3, windows + R"(\system32\shell32.dll,3)", false},
        {R"(%windir%\explorer.exe)", 0, windows + R"(\explorer.exe,0)", false},
        {R"(%ProgramFiles%\Tool\tool.exe)", 1, R"(%ProgramFiles%\Tool\tool.exe,1)", true},
        // Not expanded: case differs, or not at the front.
        {R"(%SYSTEMROOT%\system32\shell32.dll)", 2, R"(%SYSTEMROOT%\system32\shell32.dll,2)", false},
        {R"(C:\Data\%windir%\x.dll)", 4, R"(C:\Data\%windir%\x.dll,4)", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.chosen);
        g_boxes.clear();
        Choose(TRUE, Wide(c.chosen), c.index);
        EXPECT_EQ(Stored(), c.stored);
        EXPECT_EQ(Field(), c.stored);
        if (c.message) {
            ASSERT_EQ(g_boxes.size(), 1u);
            EXPECT_EQ(g_boxes[0].owner, nullptr);
            EXPECT_EQ(g_boxes[0].text, "みかんせい");
            EXPECT_EQ(g_boxes[0].caption, "");
            EXPECT_EQ(g_boxes[0].type, static_cast<UINT>(MB_OK));
            EXPECT_EQ(icons.custom, nullptr);
        } else {
            EXPECT_TRUE(g_boxes.empty());
        }
    }
}

TEST_F(ItemIconsTest, NothingChosenChangesNothing) {
    const struct {
        const char* what;
        BOOL result;
        std::wstring path;
    } cases[] = {
        // A chooser that scribbles into the buffer and the index on cancel.
        {"cancelled", FALSE, Wide(star)},
        {"no path", TRUE, L""},
        // 259 double-byte characters are 518 bytes in code page 932: more than
        // a settings value holds.
        {"too long", TRUE, std::wstring(259, L'\x8868')},
    };
    Store(library + ",-102");
    ShowStoredIcon(main, library + ",-102", icons);
    HICON before = icons.custom;
    ASSERT_EQ(MiddleColour(before), kGroup102);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        icons.pendingIndex = 4;
        Choose(c.result, c.path, 9);
        EXPECT_EQ(g_chooser.initialIndex, 4);
        EXPECT_TRUE(IsWindowEnabled(main));
        EXPECT_EQ(Stored(), library + ",-102");
        EXPECT_EQ(Field(), library + ",-102");
        EXPECT_EQ(icons.custom, before);
        EXPECT_TRUE(IconAlive(before));
        EXPECT_EQ(Shown(IdCustomIcon), before);
        EXPECT_EQ(icons.pendingIndex, 4);
        EXPECT_TRUE(g_boxes.empty());
    }
}

TEST_F(ItemIconsTest, ChooserThatFillsTheWholeBuffer) {
    // No terminator from the chooser: the path ends within the buffer.
    g_chooser.fillBuffer = true;
    Choose(TRUE, L"", 3);
    EXPECT_EQ(Stored(), std::string(259, 'a') + ",3");
}

TEST_F(ItemIconsTest, RealChooserIsTakenFromShell32) {
    // Wine's PickIconDlg returns at once without a choice.
    HMODULE shell = LoadLibraryA("Shell32");
    ASSERT_NE(GetProcAddress(shell, MAKEINTRESOURCEA(62)), nullptr);
    FreeLibrary(shell);
    platform_->pickIcon = nullptr;
    Store(library + ",1");
    ShowStoredIcon(main, library + ",1", icons);
    HICON before = icons.custom;
    ChooseIcon(main, settings, kItem, icons);
    EXPECT_TRUE(IsWindowEnabled(main));
    EXPECT_EQ(Stored(), library + ",1");
    EXPECT_EQ(icons.custom, before);
    EXPECT_TRUE(IconAlive(before));
}

// ---- "デフォルト" ----
TEST_F(ItemIconsTest, ResetRemovesTheChoiceAtOnce) {
    icons.item = LoadItemIcon("$$SHUTDOWN", skin);
    Show(IdItemIcon, icons.item);
    Store(library + ",1");
    ShowStoredIcon(main, library + ",1", icons);
    HICON before = icons.custom;
    ASSERT_TRUE(IconAlive(before));

    ResetIcon(main, settings, kItem, icons);
    EXPECT_EQ(Stored(), "<absent>");
    EXPECT_EQ(Field(), "");
    EXPECT_EQ(Shown(IdCustomIcon), nullptr);
    EXPECT_EQ(icons.custom, nullptr);
    EXPECT_FALSE(IconAlive(before));
    // The item icon is not touched.
    EXPECT_TRUE(IconAlive(icons.item));
    EXPECT_EQ(Shown(IdItemIcon), icons.item);

    // Again, with nothing to remove.
    ResetIcon(main, settings, kItem, icons);
    EXPECT_EQ(Stored(), "<absent>");
    // Another item's choice is not touched.
    settings.SetSection(section::ItemIcon);
    settings.WriteValue("8", (library + ",2").c_str());
    ResetIcon(main, settings, kItem, icons);
    SettingsFile reader;
    reader.UseFile(ini);
    reader.SetSection(section::ItemIcon);
    EXPECT_EQ(reader.ReadValue("8", ""), library + ",2");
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
        HICON icon = LoadItemIcon(c.path, c.skinFolder);
        EXPECT_EQ(icon != nullptr, c.icon);
        if (icon && c.colour) {
            EXPECT_EQ(MiddleColour(icon), c.colour);
            EXPECT_EQ(IconSize(icon).cx, 32);
        }
        if (icon) DestroyIcon(icon);
    }
}

TEST_F(ItemIconsTest, ReleaseIconsReleasesBoth) {
    icons.item = LoadItemIcon("$$SHUTDOWN", skin);
    ShowStoredIcon(main, library + ",0", icons);
    HICON item = icons.item;
    HICON custom = icons.custom;
    ASSERT_TRUE(IconAlive(item));
    ASSERT_TRUE(IconAlive(custom));
    ReleaseIcons(icons);
    EXPECT_EQ(icons.item, nullptr);
    EXPECT_EQ(icons.custom, nullptr);
    EXPECT_FALSE(IconAlive(item));
    EXPECT_FALSE(IconAlive(custom));
    ReleaseIcons(icons);  // nothing left: no second release
}

}  // namespace
