// Any bytes as Sidebin.ini, then one write or removal: the written key reads
// back as the value, a removed key as the default (unless the section held it
// twice), every other name the file mentions reads as before, and every line
// but the changed one stays byte for byte. A Unicode file (FF FE or, big
// endian, FE FF first) stays Unicode and changes as its code page 932 form
// would.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/cp932_utf16.h"
#include "common/native/ini_profile.h"
#include "profile_probe.h"

namespace {

bool IsUnicode(std::string_view file) {
    return file.starts_with("\xFF\xFE") || file.starts_with("\xFE\xFF");
}
bool IsBigEndian(std::string_view file) { return file.starts_with("\xFE\xFF"); }

// The UTF-16 unit of a Unicode file's line at `pos`, as its low and high byte.
char LowByte(std::string_view text, std::size_t pos, bool big) { return text[pos + (big ? 1 : 0)]; }
char HighByte(std::string_view text, std::size_t pos, bool big) {
    return text[pos + (big ? 0 : 1)];
}

// The lines of a file, each with its line break (CR LF, LF or CR). In a
// Unicode file they are lines of UTF-16 units; its byte order mark and a
// stray last byte (of an odd length) come as lines of their own.
std::vector<std::string_view> Lines(std::string_view file) {
    std::vector<std::string_view> lines;
    bool wide = IsUnicode(file);
    bool big = IsBigEndian(file);
    std::size_t unit = wide ? 2 : 1;
    std::size_t pos = wide ? 2 : 0;
    std::size_t end = wide ? file.size() - file.size() % 2 : file.size();
    if (wide) lines.push_back(file.substr(0, 2));
    // The unit at p as a byte: itself, or (outside ASCII) one that is no line break.
    auto at = [&](std::size_t p) {
        if (!wide) return file[p];
        return HighByte(file, p, big) != '\0' ? 'x' : LowByte(file, p, big);
    };
    while (pos < end) {
        std::size_t stop = pos;
        while (stop < end && at(stop) != '\r' && at(stop) != '\n') stop += unit;
        if (stop < end) {
            stop += (at(stop) == '\r' && stop + unit < end && at(stop + unit) == '\n') ? 2 * unit
                                                                                       : unit;
        }
        lines.push_back(file.substr(pos, stop - pos));
        pos = stop;
    }
    if (end < file.size()) lines.push_back(file.substr(end));
    return lines;
}

// The text of a line without its line break.
std::string_view TextOf(std::string_view line, bool wide, bool big) {
    std::size_t unit = wide ? 2 : 1;
    while (line.size() >= unit) {
        std::size_t last = line.size() - unit;
        char low = wide ? LowByte(line, last, big) : line[last];
        if ((low != '\r' && low != '\n') || (wide && HighByte(line, last, big) != '\0')) break;
        line.remove_suffix(unit);
    }
    return line;
}

// How many lines of `before` are gone or changed in `after`, and how many
// lines of `after` are new: both files are cut to the lines they share at
// their beginning and at their end. `sameText` tells whether the first
// changed line of each keeps its text (only its line break differs).
void ChangedLines(std::string_view before, std::string_view after, std::size_t& gone,
                  std::size_t& added, bool& sameText) {
    std::vector<std::string_view> a = Lines(before), b = Lines(after);
    std::size_t head = 0;
    while (head < a.size() && head < b.size() && a[head] == b[head]) ++head;
    std::size_t tail = 0;
    while (tail < a.size() - head && tail < b.size() - head &&
           a[a.size() - 1 - tail] == b[b.size() - 1 - tail]) {
        ++tail;
    }
    gone = a.size() - head - tail;
    added = b.size() - head - tail;
    bool wide = IsUnicode(before);
    bool big = IsBigEndian(before);
    sameText = head < a.size() && head < b.size() &&
               TextOf(a[head], wide, big) == TextOf(b[head], wide, big);
}

// What a value becomes in a Unicode file, read back as code page 932.
std::string ThroughUtf16(std::string_view text) { return Cp932FromUtf16(Utf16FromCp932(text)); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider input(data, size);
    bool remove = input.ConsumeBool();
    std::string section = fuzz::Name(input.ConsumeRandomLengthString(24));
    std::string key = fuzz::Name(input.ConsumeRandomLengthString(24));
    // A value as a tool writes it: quoted by the store, on one line.
    std::string raw = input.ConsumeRandomLengthString(700);
    std::string value;
    for (char c : raw) {
        if (c != '\r' && c != '\n' && c != '\0') value += c;
    }
    value = "\"" + value + "\"";
    std::string file = input.ConsumeRemainingBytesAsString();

    std::string changed = remove ? ini::WriteProfile(file, section, key, std::nullopt)
                                 : ini::WriteProfile(file, section, key, value);

    std::string back = ini::ReadProfile(changed, section, key, "fallback", 512);
    std::size_t gone = 0, added = 0;
    bool sameText = false;
    ChangedLines(file, changed, gone, added, sameText);
    if (IsUnicode(file)) {
        // A Unicode file stays one, its stray last byte included, and reads
        // as the same write on its code page 932 form would (with the value
        // as the file can hold it); only the key's line changes, or one line
        // is added (with a header and the break of an unended last line).
        if (!IsUnicode(changed) || changed.size() % 2 != file.size() % 2) std::abort();
        std::optional<std::string> written;
        if (!remove) written = ThroughUtf16(value);
        if (ini::ProfileText(changed) !=
            ini::WriteProfile(ini::ProfileText(file), section, key, written)) {
            std::abort();
        }
        bool breakOfTheLineBefore = added == 1 && gone == 2 && sameText;
        if (gone > 1 && !breakOfTheLineBefore) std::abort();
        if (added > (remove ? 1 : 3)) std::abort();
        if (!remove && ini::WriteProfile(changed, section, key, value) != changed) std::abort();
        return 0;
    }
    if (remove) {
        // One line goes, or none when the key was not there. The line before
        // it may change its line break (a lone CR that would fuse with the
        // LF after the removed line), never its text.
        bool oneLine = added == 0 && gone <= 1;
        bool breakOfTheLineBefore = added == 1 && gone == 2 && sameText;
        if (!oneLine && !breakOfTheLineBefore) std::abort();
        if (gone == 0 && changed != file) std::abort();
        // Only a second line of the same key in the section can still be read.
        if (back != "fallback" && gone == 0) std::abort();
    } else {
        // Read back whole up to 511 bytes; a longer value is cut there, or a
        // byte earlier where the cut would split a double-byte character.
        std::string whole = value.substr(1, value.size() - 2);
        std::string expected = whole.substr(0, 511);
        if (whole.size() <= 511 ? back != whole
                                : !(back.size() >= 510 && expected.starts_with(back))) {
            std::abort();
        }
        // The key's line is replaced, or a line is added (with a header and
        // the line break of an unended last line, at most three lines); a
        // key that already held the value leaves the file as it was.
        if (changed == file) {
            if (ini::ReadProfile(file, section, key, "fallback", 512) != back) std::abort();
        } else if (gone > 1 || added > 3 || added == 0) {
            std::abort();
        }
    }

    // Nothing but the key changes for a reader.
    for (const auto& [s, k] : fuzz::NamesIn(file)) {
        if (fuzz::SameAscii(fuzz::TrimBlanks(s), section) &&
            fuzz::SameAscii(fuzz::TrimBlanks(k), key)) {
            continue;
        }
        if (ini::ReadProfile(file, s, k, "fallback", 512) !=
            ini::ReadProfile(changed, s, k, "fallback", 512)) {
            std::abort();
        }
    }

    // Writing the same value again changes nothing.
    if (!remove && ini::WriteProfile(changed, section, key, value) != changed) std::abort();
    return 0;
}
