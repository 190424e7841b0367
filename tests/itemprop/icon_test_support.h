#pragma once
// Shared by the icon tests and the window tests of itemprop: the fixtures the
// build makes (icon files of known colours, a library with the icon groups
// 101, 102 and 103), what an icon handle shows, and the scripted icon chooser
// and message box the platform seam takes.

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/win_support.h"

namespace icon_test {

// Colours of the fixtures, as the build makes them (0xRRGGBB).
constexpr long kGroup101 = 0xC00000;
constexpr long kGroup102 = 0x00C000;
constexpr long kGroup103 = 0x0000C0;
constexpr long kStar = 0xC0C000;
constexpr long kShutdown = 0xC000C0;
constexpr long kNoIcon = -1;

inline std::string FixturePath(const char* name) { return BuildFolder("ICON_FIXTURES") + name; }

inline std::string WindowsFolder() {
    char folder[MAX_PATH + 1] = {};
    GetWindowsDirectoryA(folder, sizeof folder);
    return folder;
}

// The middle pixel of the icon's colour image, or kNoIcon without an icon.
inline long MiddleColour(HICON icon) {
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
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(bitmap.bmWidth) *
                                      static_cast<std::size_t>(bitmap.bmHeight));
    HDC screen = GetDC(nullptr);
    GetDIBits(screen, info.hbmColor, 0, static_cast<UINT>(bitmap.bmHeight), pixels.data(), &format,
              DIB_RGB_COLORS);
    ReleaseDC(nullptr, screen);
    DeleteObject(info.hbmColor);
    DeleteObject(info.hbmMask);
    if (pixels.empty()) return kNoIcon;
    std::size_t middle =
        static_cast<std::size_t>(bitmap.bmHeight / 2) * static_cast<std::size_t>(bitmap.bmWidth) +
        static_cast<std::size_t>(bitmap.bmWidth / 2);
    return static_cast<long>(pixels[middle] & 0xFFFFFF);
}

inline SIZE IconSize(HICON icon) {
    ICONINFO info{};
    if (!icon || !GetIconInfo(icon, &info)) return {0, 0};
    BITMAP bitmap{};
    GetObjectA(info.hbmColor ? info.hbmColor : info.hbmMask, sizeof bitmap, &bitmap);
    if (info.hbmColor) DeleteObject(info.hbmColor);
    DeleteObject(info.hbmMask);
    return {bitmap.bmWidth, bitmap.bmHeight};
}

// A released icon handle no longer answers.
inline bool IconAlive(HICON icon) {
    ICONINFO info{};
    if (!icon || !GetIconInfo(icon, &info)) return false;
    if (info.hbmColor) DeleteObject(info.hbmColor);
    if (info.hbmMask) DeleteObject(info.hbmMask);
    return true;
}

// ---- the scripted icon chooser ----
struct ChooserScript {
    BOOL result = FALSE;      // FALSE: the user cancels
    std::wstring path;        // put into the caller's buffer
    bool fillBuffer = false;  // fill every character, terminator included
    int index = 0;            // put into the caller's index
    // What the call saw.
    int calls = 0;
    HWND owner = nullptr;
    BOOL ownerEnabled = TRUE;
    UINT capacity = 0;
    int initialIndex = 0;
    std::wstring initialPath;
};
inline ChooserScript g_chooser;

// Writes the buffer and the index whatever it returns, as a chooser may.
inline int WINAPI ScriptedChooser(HWND owner, PWSTR path, UINT capacity, int* index) {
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

// Sets what the next chooser call answers.
inline void ScriptChooser(BOOL result, const std::wstring& path, int index) {
    g_chooser.result = result;
    g_chooser.path = path;
    g_chooser.index = index;
}

// Stored locations and what they give: the custom icon's colour and the
// index the chooser starts on. The icon loader and the window are checked
// against the same table; `folder` holds the copied fixtures.
struct StoredIconCase {
    std::string location;
    long colour;
    int chooserIndex;
};
inline std::vector<StoredIconCase> StoredIconCases(const std::string& library,
                                                   const std::string& commaLibrary,
                                                   const std::string& star,
                                                   const std::string& upperStar,
                                                   const std::string& folder) {
    return {
        {"", kNoIcon, 0},
        {library, kNoIcon, 0},           // no comma
        {library + ",", kNoIcon, 0},     // only a trailing comma
        {library + ",x", kGroup101, 0},  // not a number: index 0
        {library + ",2", kGroup103, 0},
        {library + ",-102", kGroup102, 0},
        {library + ",7", kNoIcon, 0},
        {commaLibrary + ",1", kGroup102, 0},  // a comma in the path
        {star + ",5", kStar, 5},              // an icon file keeps the index
        {upperStar + ",0", kNoIcon, 0},
        // A file that cannot be opened keeps the index too.
        {folder + "missing.dll,6", kNoIcon, 6},
    };
}

// Chooser answers that choose nothing: the icon code gives no path for them,
// and the window changes nothing.
struct NoChoiceCase {
    const char* what;
    BOOL result;
    std::wstring path;
};
inline std::vector<NoChoiceCase> NoChoiceCases(const std::string& star) {
    return {
        // A chooser that scribbles into the buffer and the index on cancel.
        {"cancelled", FALSE, Wide(star)},
        {"no path", TRUE, L""},
        // 259 double-byte characters are 518 bytes in code page 932: more than
        // a settings value holds.
        {"too long", TRUE, std::wstring(259, L'\x8868')},
    };
}

}  // namespace icon_test
