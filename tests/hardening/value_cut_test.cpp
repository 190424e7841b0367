// A value too long for the 512-byte buffer is cut by the profile reader at
// 511 bytes, which can fall between the two bytes of a double-byte
// character. The store drops such a lone lead byte, so that itemprop (which
// shows the value and writes it back on closing) stores a clean prefix and
// not a broken character.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "common/settings_file.h"

namespace {

std::string g_stored;  // what the fake profile file holds for every key

// Copies the stored value cut to the buffer, as the profile functions do.
ProfileRead CutRead(const char*, const char*, const char*, char* out, unsigned size, const char*) {
    std::size_t n = g_stored.size() < size - 1 ? g_stored.size() : size - 1;
    std::memcpy(out, g_stored.data(), n);
    out[n] = '\0';
    return {static_cast<unsigned>(n), false};
}
bool NoWrite(const char*, const char*, const char*, const char*) { return false; }
constexpr ProfileBackend kCutting{CutRead, NoWrite};

std::string Times(const std::string& unit, std::size_t count) {
    std::string text;
    for (std::size_t i = 0; i < count; ++i) text += unit;
    return text;
}

TEST(ValueCut, ACutNeverEndsInsideADoubleByteCharacter) {
    const std::string a = "\x82\xA0";   // あ
    const std::string ni = "\x89\x81";  // a character whose second byte is also a lead byte
    struct Case {
        const char* what;
        std::string stored;
        std::string read;
    } cases[] = {
        {"cut inside the 256th character", Times(a, 300), Times(a, 255)},
        {"cut after a whole character", "x" + Times(a, 300), "x" + Times(a, 255)},
        {"second bytes in the lead range", Times(ni, 300), Times(ni, 255)},
        {"the same, one byte in front", "x" + Times(ni, 300), "x" + Times(ni, 255)},
        {"single bytes only", std::string(600, 'x'), std::string(511, 'x')},
        {"ASCII, then a character across the cut", std::string(510, 'x') + a,
         std::string(510, 'x')},
        {"second byte a backslash", std::string(509, 'x') + "\x83\x5C" + "yz",
         std::string(509, 'x') + "\x83\x5C"},
        // Not cut: a value that itself ends in a lead byte is read as it is.
        {"short value ending in a lead byte", "name\x83", "name\x83"},
        {"exactly 511 bytes", std::string(509, 'x') + a, std::string(509, 'x') + a},
    };
    SettingsFile settings(kCutting);
    settings.UseFile("unused.ini");
    settings.SetSection("ItemName");
    for (const Case& c : cases) {
        g_stored = c.stored;
        EXPECT_EQ(std::string(settings.ReadValue("7", "Error")), c.read) << c.what;
    }
}

}  // namespace
