// Our own reader and writer against the real profile functions: the same
// random sequences of writes, removals and reads on two files, one kept by
// each, must read the same at every step. The real functions also read our
// file, so what our writer leaves is what the platform sees.
#include "common/native/ini_profile.h"

#include <windows.h>

#include "common/cp932.h"
#include "common/profile_lines.h"

#include <gtest/gtest.h>

#include <cctype>
#include <deque>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "tests/support/win_support.h"
#include "tests/support/printable.h"
#include "tests/support/utf16_file.h"

namespace {

// Pieces of names and values: blanks, quotes, the format's own signs, case
// variants and code page 932 text (表 and ソ end in 0x5C; ア and ヂ differ
// only in a second byte that is an ASCII letter).
const char* const kNamePieces[] = {"k", "K",  "a", "A", "S", "s", "表", "ア", "ヂ", "あ",
                                   " ", "\t", "=", ";", "[", "]", "\"", "'",  "x y"};
const char* const kValuePieces[] = {"v", "V", " ",  "\t", "\"", "'",         "=",  ";",
                                    "[", "]", "表", "ソ", "あ", "C:\\x.exe", "\\", "a b"};
const char* const kDefaults[] = {"d", "  d  ", "\"q\"", "", "'", "表"};

// Files a sequence starts from: none, and some a user or an older tool may
// have left (comments, blanks, lines without "=", duplicates, LF lines).
const char* const kStartFiles[] = {
    nullptr,
    "",
    "; Sidebin settings\r\n\r\n[S]\r\n  k =  v1 \r\nno equals sign\r\n\r\n[A]\r\nj=\"q\"\r\n",
    "[A]\r\nk=1\r\n[a]\r\nk=2\r\nj=3\r\n[S]\r\n;k=c\r\nK=4\r\nk=5\r\n",
    "[S]\nk=lf\n\n[A]\nj=\"\"\"\n",
    "k=before any section\r\n[ S ]\r\nk='one'\r\n[S]\r\nj=two\r\n",
};

class Sequence {
public:
    explicit Sequence(unsigned seed) : random_(seed) {
        // A few names per sequence, so that the steps meet the same keys
        // again; the fixed ones are those of the start files (a comment line
        // and a line without "=" among them).
        sections_ = {"S", "A"};
        keys_ = {"k", "j", ";k", "no equals sign"};
        while (sections_.size() < 4) sections_.push_back(Name());
        while (keys_.size() < 7) keys_.push_back(Name());
    }

    int Pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(random_); }

    // The name as a caller may spell it: case changed, blanks around it.
    std::string Variant(const std::string& name) {
        std::string out = name;
        if (Pick(3) == 0) {
            for (std::size_t i = 0; i < out.size(); ++i) {
                unsigned char c = static_cast<unsigned char>(out[i]);
                if (c >= 0x81 && (c <= 0x9F || c >= 0xE0)) {
                    ++i;  // never fold the second byte of a double-byte character
                } else if (std::isalpha(c)) {
                    out[i] = static_cast<char>(std::isupper(c) ? std::tolower(c) : std::toupper(c));
                }
            }
        }
        if (Pick(5) == 0) out = " " + out;
        if (Pick(5) == 0) out += "\t";
        return out;
    }
    std::string Section() {
        return Variant(
            sections_[static_cast<std::size_t>(Pick(static_cast<int>(sections_.size())))]);
    }
    std::string Key() {
        return Variant(keys_[static_cast<std::size_t>(Pick(static_cast<int>(keys_.size())))]);
    }

    std::string Value() {
        std::string value;
        int pieces = Pick(6);
        for (int i = 0; i < pieces; ++i)
            value += kValuePieces[Pick(static_cast<int>(std::size(kValuePieces)))];
        if (Pick(3) == 0) value = "\"" + value + "\"";  // as SettingsFile writes it
        return value;
    }
    std::string Default() { return kDefaults[Pick(static_cast<int>(std::size(kDefaults)))]; }

    const std::vector<std::string>& Sections() const { return sections_; }
    const std::vector<std::string>& Keys() const { return keys_; }

private:
    // One to three pieces, not blank only (a name of blanks is the empty name).
    std::string Name() {
        for (;;) {
            std::string name;
            int pieces = 1 + Pick(3);
            for (int i = 0; i < pieces; ++i)
                name += kNamePieces[Pick(static_cast<int>(std::size(kNamePieces)))];
            if (name.find_first_not_of(" \t") != std::string::npos) return name;
        }
    }

    std::mt19937 random_;
    std::vector<std::string> sections_, keys_;
};

std::string RealRead(const std::string& file, const std::string& section, const std::string& key,
                     const std::string& fallback) {
    char out[512];
    DWORD n = GetPrivateProfileStringA(section.c_str(), key.c_str(), fallback.c_str(), out,
                                       sizeof out, file.c_str());
    return std::string(out, n);
}

std::string OwnRead(const std::string& file, const std::string& section, const std::string& key,
                    const std::string& fallback) {
    char out[512];
    unsigned n =
        OwnProfile()
            .read(section.c_str(), key.c_str(), fallback.c_str(), out, sizeof out, file.c_str())
            .length;
    return std::string(out, n);
}

// A whole section: its strings with their NULs, the final NUL left off.
template <class Unit>
std::basic_string<Unit> RealSection(const std::string& file, const std::string& section) {
    std::basic_string<Unit> out(1 << 12, Unit('#'));
    DWORD n;
    if constexpr (sizeof(Unit) == 1) {
        n = GetPrivateProfileSectionA(section.c_str(), out.data(), static_cast<DWORD>(out.size()),
                                      file.c_str());
    } else {
        n = GetPrivateProfileSectionW(Wide(section).c_str(), reinterpret_cast<wchar_t*>(out.data()),
                                      static_cast<DWORD>(out.size()), Wide(file).c_str());
    }
    return out.substr(0, n);
}

template <class Unit>
std::basic_string<Unit> OwnSection(const std::string& file, const std::string& section) {
    std::basic_string<Unit> out(1 << 12, Unit('#'));
    ProfileRead read;
    if constexpr (sizeof(Unit) == 1) {
        read = OwnProfile().readSection(section.c_str(), out.data(),
                                        static_cast<unsigned>(out.size()), file.c_str());
    } else {
        read = OwnProfile().readSectionWide(section.c_str(), out.data(),
                                            static_cast<unsigned>(out.size()), file.c_str());
    }
    return out.substr(0, read.length);
}

// The strings of a section read but those of lines with an empty name, of
// which Wine gives only the first of each run; no tool has such a key.
template <class Unit>
std::basic_string<Unit> WithoutEmptyNames(const std::basic_string<Unit>& strings) {
    std::basic_string<Unit> kept;
    for (std::size_t pos = 0; pos < strings.size();) {
        std::size_t end = strings.find(Unit(0), pos);
        if (end == std::basic_string<Unit>::npos) end = strings.size();
        if (strings[pos] != Unit('=')) kept.append(strings, pos, end + 1 - pos);
        pos = end + 1;
    }
    return kept;
}

// What a read of one key gives, found in the strings of a section read by the
// rules the programs use (common/profile_lines.h): the first line of the
// name, its value with one pair of quotes off. Nothing where the read gives
// the default: no such line, or one without "=".
std::optional<std::string> FromSection(const std::string& strings, const std::string& key) {
    std::string_view name = profile_lines::Trim<char>(key);
    for (std::size_t pos = 0; pos < strings.size();) {
        std::size_t end = strings.find('\0', pos);
        profile_lines::KeyLine<char> line =
            profile_lines::ParseKeyLine<char>(std::string_view(strings).substr(pos, end - pos));
        if (EqualsNoCaseCp932(line.name, name)) {
            if (!line.value) return std::nullopt;
            return std::string(profile_lines::Unquoted(*line.value));
        }
        pos = end + 1;
    }
    return std::nullopt;
}

void RealWrite(const std::string& file, const std::string& section, const std::string& key,
               const char* value) {
    WritePrivateProfileStringA(section.c_str(), key.c_str(), value, file.c_str());
    // Wine keeps the file's contents in memory between calls; flushing makes
    // its next read parse the file again, as Windows does.
    WritePrivateProfileStringA(nullptr, nullptr, nullptr, file.c_str());
}

// Runs the sequences of seeds `first` to `last`, each from one of the start
// files (none: no file); returns how many reads were compared.
int CompareSequences(const std::vector<std::optional<std::string>>& startFiles, unsigned first,
                     unsigned last) {
    TempFolder folder("sbdiff");
    int compared = 0;
    for (unsigned seed = first; seed <= last; ++seed) {
        Sequence sequence(seed);
        std::string real = folder.Path() + "real" + std::to_string(seed) + ".ini";
        std::string own = folder.Path() + "own" + std::to_string(seed) + ".ini";
        const std::optional<std::string>& start = startFiles[seed % startFiles.size()];
        if (start) {
            WriteFileBytes(real, *start);
            WriteFileBytes(own, *start);
        }
        std::deque<std::string> steps;  // the last few, for the failure message
        auto check = [&](const std::string& section, const std::string& key,
                         const std::string& fallback) {
            std::string want = RealRead(real, section, key, fallback);
            std::string got = OwnRead(own, section, key, fallback);
            std::string platformOnOurs = RealRead(own, section, key, fallback);
            ++compared;
            if (want == got && want == platformOnOurs) return true;
            std::string log;
            for (const std::string& step : steps) log += "  " + step + "\n";
            ADD_FAILURE() << "seed " << seed << ": read [" << Printable(section) << "] "
                          << Printable(key) << " default " << Printable(fallback)
                          << "\n  real functions: " << Printable(want)
                          << "\n  own backend:    " << Printable(got)
                          << "\n  real on our file: " << Printable(platformOnOurs)
                          << "\nlast steps:\n"
                          << log << "real file: " << Printable(ReadFileBytes(real))
                          << "\nour file:  " << Printable(ReadFileBytes(own));
            return false;
        };

        // The section as each backend reads it whole, and every key of it as
        // one-key reads give it: both found by the same rules.
        auto checkSection = [&](const std::string& section) {
            ++compared;
            std::string want = RealSection<char>(real, section);
            std::string got = OwnSection<char>(own, section);
            std::string platformOnOurs = RealSection<char>(own, section);
            bool same = WithoutEmptyNames(want) == WithoutEmptyNames(got) &&
                        WithoutEmptyNames(want) == WithoutEmptyNames(platformOnOurs);
            if (ReadFileBytes(real).starts_with("\xFF\xFE")) {
                std::u16string wide = WithoutEmptyNames(RealSection<char16_t>(real, section));
                same = same && wide == WithoutEmptyNames(OwnSection<char16_t>(own, section)) &&
                       wide == WithoutEmptyNames(RealSection<char16_t>(own, section));
            }
            // A read of one key trims the caller's section name; a read of
            // the section takes it as given.
            std::string trimmed(profile_lines::Trim<char>(section));
            std::string lines = trimmed == section ? want : RealSection<char>(real, trimmed);
            for (const std::string& key : sequence.Keys()) {
                // A comment is a key to a read of one key, and left out of
                // a read of the section.
                if (profile_lines::Trim<char>(key).starts_with(";")) continue;
                std::optional<std::string> found = FromSection(lines, key);
                std::string read = RealRead(real, section, key, "\n");
                if (found ? read != *found : read != "\n") {
                    ADD_FAILURE() << "seed " << seed << ": [" << Printable(section) << "] "
                                  << Printable(key) << " reads " << Printable(read)
                                  << ", the section gives " << Printable(found.value_or("\n"));
                }
            }
            if (same) return true;
            ADD_FAILURE() << "seed " << seed << ": section [" << Printable(section) << "]"
                          << "\n  real functions: " << Printable(want)
                          << "\n  own backend:    " << Printable(got)
                          << "\n  real on our file: " << Printable(platformOnOurs)
                          << "\nreal file: " << Printable(ReadFileBytes(real))
                          << "\nour file:  " << Printable(ReadFileBytes(own));
            return false;
        };

        bool ok = true;
        for (int step = 0; step < 60 && ok; ++step) {
            std::string section = sequence.Section();
            std::string key = sequence.Key();
            if (sequence.Pick(4) == 0) {
                steps.push_back("delete [" + Printable(section) + "] " + Printable(key));
                RealWrite(real, section, key, nullptr);
                OwnProfile().write(section.c_str(), key.c_str(), nullptr, own.c_str());
            } else {
                std::string value = sequence.Value();
                steps.push_back("write [" + Printable(section) + "] " + Printable(key) + " = " +
                                Printable(value));
                RealWrite(real, section, key, value.c_str());
                OwnProfile().write(section.c_str(), key.c_str(), value.c_str(), own.c_str());
            }
            if (steps.size() > 8) steps.pop_front();
            ok = check(sequence.Section(), sequence.Key(), sequence.Default());
            if (step % 15 == 14) {
                for (const std::string& s : sequence.Sections()) {
                    for (const std::string& k : sequence.Keys()) {
                        if (ok) ok = check(s, k, "d");
                    }
                    if (ok) ok = checkSection(s);
                }
            }
        }
    }
    return compared;
}

// 120 sequences, in blocks of 20 that are cases of their own, so that the
// program's shards run them side by side: most of a sequence's time is our
// writer flushing each of its writes to disk, which one process can only
// wait for in turn.
constexpr unsigned kSeeds = 120;
constexpr unsigned kSeedsPerBlock = 20;

class ProfileDifferentialBlock : public ::testing::TestWithParam<unsigned> {};

TEST_P(ProfileDifferentialBlock, OwnBackendReadsLikeTheRealFunctions) {
    std::vector<std::optional<std::string>> starts;
    for (const char* start : kStartFiles) {
        starts.push_back(start ? std::optional<std::string>(start) : std::nullopt);
    }
    unsigned first = GetParam() * kSeedsPerBlock + 1;
    EXPECT_GT(CompareSequences(starts, first, first + kSeedsPerBlock - 1),
              static_cast<int>(5000 * kSeedsPerBlock / kSeeds));
}

INSTANTIATE_TEST_SUITE_P(Seeds, ProfileDifferentialBlock,
                         ::testing::Range(0u, kSeeds / kSeedsPerBlock),
                         [](const ::testing::TestParamInfo<unsigned>& block) {
                             unsigned first = block.param * kSeedsPerBlock + 1;
                             return std::to_string(first) + "to" +
                                    std::to_string(first + kSeedsPerBlock - 1);
                         });

// The same on Unicode files (the real functions keep them Unicode, and so do
// we), among them values and names that code page 932 cannot hold (한, the
// pair 😀, a lone surrogate), which read as "?" for each UTF-16 unit.
TEST(ProfileDifferential, UnicodeFilesReadLikeTheRealFunctions) {
    std::vector<std::optional<std::string>> starts = {
        std::string("\xFF\xFE"),
        Utf16File(u"; 한😀\r\n\r\n[S]\r\n  k =  v1 \r\nno equals sign\r\n\r\n[A]\r\nj=\"한😀\"\r\n"),
        Utf16File(
            u"[A]\r\nk=表\xD800\r\n[a]\r\nk=2\r\nj=\xDC00ソ\r\n[S]\r\n;k=c\r\nK=4\r\nk=5\r\n"),
        Utf16File(u"[S]\nk=lf\n\n[A]\nj=\"\"\"\n"),
    };
    EXPECT_GT(CompareSequences(starts, 1, 24), 1500);
}

// Big-endian UTF-16 likewise, each in its own byte order.
TEST(ProfileDifferential, BigEndianFilesReadLikeTheRealFunctions) {
    std::vector<std::optional<std::string>> starts = {
        std::string("\xFE\xFF"),
        Utf16BeFile(
            u"; 한😀\r\n\r\n[S]\r\n  k =  v1 \r\nno equals sign\r\n\r\n[A]\r\nj=\"한😀\"\r\n"),
        Utf16BeFile(u"[S]\nk=lf\n\n[A]\nj=\"\"\"\n"),
    };
    EXPECT_GT(CompareSequences(starts, 1, 12), 750);
}

}  // namespace
