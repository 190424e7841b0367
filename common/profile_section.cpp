#include "profile_section.h"

#include <bit>
#include <string_view>

#include "platform_text.h"
#include "profile_lines.h"

// A Unicode file's bytes are taken as UTF-16 units in place.
static_assert(std::endian::native == std::endian::little);

namespace {

using profile_lines::Text;

// The read's string of a line.
template <class Unit>
Text<Unit> StringOf(const HeapBlock& text, std::uint32_t begin, std::uint32_t length) {
    return Text<Unit>(text.As<Unit>() + begin, length);
}

// A code page 932 text cut to `capacity` bytes as a read cuts it: never
// between the two bytes of a double-byte character.
std::size_t CutLength(std::string_view text, std::size_t capacity) {
    if (text.size() <= capacity) return text.size();
    std::size_t keep = 0;
    while (keep < capacity) {
        std::size_t step = IsLeadByte(static_cast<unsigned char>(text[keep])) ? 2 : 1;
        if (keep + step > capacity) break;
        keep += step;
    }
    return keep;
}

// One string of a section read as a line of the index: where it lies, and
// its name and value as a read of one key takes them. The read gives each
// line trimmed; the offsets are the string's.
template <class Unit, class Entry>
void DescribeLine(Entry& entry, const Unit* text, std::size_t pos, Text<Unit> string,
                  const profile_lines::KeyLine<Unit>& key) {
    std::size_t lead =
        static_cast<std::size_t>(profile_lines::TrimLeft(string).data() - string.data());
    entry.begin = static_cast<std::uint32_t>(pos);
    entry.length = static_cast<std::uint32_t>(string.size());
    entry.nameSpan = static_cast<std::uint32_t>(lead + key.nameSpan);
    entry.hasValue = key.value.has_value();
    entry.valueBegin =
        entry.hasValue ? static_cast<std::uint32_t>(key.value->data() - text) : entry.begin;
    entry.valueLength = entry.hasValue ? static_cast<std::uint32_t>(key.value->size()) : 0;
}

// Where the line that begins at `pos` ends, before its CR or LF.
template <class Unit>
std::size_t LineEndAt(Text<Unit> file, std::size_t pos) {
    while (pos < file.size() && file[pos] != Unit('\r') && file[pos] != Unit('\n')) ++pos;
    return pos;
}

// Whether the file's lines of `section` are exactly the read's lines, in
// order, each ended by CR LF (see ProfileSection::Whole); `begin` and `end`
// then hold where those lines lie, in units.
template <class Unit>
bool SameLines(Text<Unit> file, std::string_view section, const HeapBlock& text, const auto* lines,
               int lineCount, std::size_t& begin, std::size_t& end) {
    enum { Before, Inside, After } state = Before;
    int next = 0;
    for (std::size_t pos = 0; pos < file.size();) {
        std::size_t lineEnd = LineEndAt(file, pos);
        bool crlf = lineEnd + 1 < file.size() && file[lineEnd] == Unit('\r') &&
                    file[lineEnd + 1] == Unit('\n');
        std::size_t after = lineEnd == file.size() ? lineEnd : lineEnd + (crlf ? 2 : 1);
        Text<Unit> raw = profile_lines::Sub(file, pos, lineEnd - pos);
        std::optional<Text<Unit>> header = profile_lines::HeaderName(profile_lines::Trim(raw));
        bool ours = header && profile_lines::SameAsciiName(*header, section);
        if (state == Before) {
            if (ours) {
                state = Inside;
                begin = after;
            }
        } else if (state == Inside && header) {
            state = After;
            end = pos;
        } else if (state == Inside) {
            if (!crlf || next == lineCount || !lines[next].hasValue ||
                raw != StringOf<Unit>(text, lines[next].begin, lines[next].length)) {
                return false;
            }
            ++next;
        }
        // A later section of the name: a write of the section might take its
        // keys too (Wine's does), where a write of one key never would.
        if (state == After && ours) return false;
        pos = after;
    }
    if (state == Inside) end = file.size();
    return state != Before && next == lineCount;
}

}  // namespace

bool ProfileSection::Index(std::size_t units) {
    lineCount_ = 0;
    whole_ = false;
    // Strings of the read: each ended by a NUL, the last followed by another.
    auto index = [&]<class Unit>(const Unit* text) {
        std::size_t count = 0;
        for (std::size_t pos = 0; pos < units; ++pos) count += text[pos] == Unit(0);
        if (!lines_.Allocate<Line>(count) || !keys_.Allocate<std::int32_t>(count + 2)) return false;
        Line* line = lines_.As<Line>();
        std::int32_t* first = keys_.As<std::int32_t>();
        for (std::size_t k = 0; k < count + 2; ++k) first[k] = -1;
        for (std::size_t pos = 0; pos < units;) {
            std::size_t length = 0;
            while (pos + length < units && text[pos + length] != Unit(0)) ++length;
            if (length == 0) break;
            // A string is read by the rules of a line of the file, so a
            // read that gives lines as the file holds them (blanks around
            // names) is read alike. What no string can show is a NUL in a
            // line (a damaged file), which ends its name or value there with
            // any blanks before it: "3 \0=x" is no key 3 to a read of one
            // key, and its string "3 =x" is.
            Text<Unit> string(text + pos, length);
            profile_lines::KeyLine<Unit> key = profile_lines::ParseKeyLine(string);
            DescribeLine(line[lineCount_], text, pos, string, key);
            // Only the numbers 1 to count + 1 can be a list's keys or the key
            // after its last: a list of count lines ends by count + 1.
            std::int32_t number = profile_lines::KeyNumber(key.name);
            if (number > 0 && static_cast<std::size_t>(number) <= count + 1 && first[number] < 0) {
                first[number] = lineCount_;
            }
            ++lineCount_;
            pos += length + 1;
        }
        return true;
    };
    return wide_ ? index(text_.As<char16_t>()) : index(text_.As<char>());
}

int ProfileSection::FindKey(std::int32_t number) const {
    if (number <= 0 || static_cast<std::size_t>(number) >= keys_.Count<std::int32_t>()) return -1;
    return keys_.As<std::int32_t>()[number];
}

bool ProfileSection::HasValue(int line) const {
    return line >= 0 && line < lineCount_ && lines_.As<Line>()[line].hasValue;
}

void ProfileSection::ReadAsValue(int line, ValueText& out) const {
    out.Clear();
    if (!HasValue(line)) return;
    const Line& entry = lines_.As<Line>()[line];
    if (!wide_) {
        std::string_view value =
            profile_lines::Unquoted(StringOf<char>(text_, entry.valueBegin, entry.valueLength));
        out.Assign(profile_lines::Sub(value, 0, CutLength(value, ValueText::Capacity)));
        return;
    }
    // No unit gives less than a byte, so the first 512 units give all that a
    // value buffer keeps; each gives two bytes at most.
    std::u16string_view value =
        profile_lines::Unquoted(StringOf<char16_t>(text_, entry.valueBegin, entry.valueLength));
    char narrow[2 * ValueText::BufferSize()];
    std::size_t bytes = NarrowFromWide(profile_lines::Sub(value, 0, ValueText::BufferSize()),
                                       narrow, sizeof narrow);
    std::string_view text(narrow, bytes);
    out.Assign(profile_lines::Sub(text, 0, CutLength(text, ValueText::Capacity)));
}

void ProfileSection::Look(const char* section) {
    whole_ = false;
    const char* bytes = file_.As<char>();
    if (!wide_) {
        whole_ = SameLines<char>(Text<char>(bytes, fileBytes_), section, text_, lines_.As<Line>(),
                                 lineCount_, bodyBegin_, bodyEnd_);
        return;
    }
    // After the byte order mark; a last byte that is no unit would follow
    // the last line and is read by nobody: such a file is left to the writes
    // of one key.
    if (fileBytes_ < 2 || fileBytes_ % 2) return;
    Text<char16_t> units(reinterpret_cast<const char16_t*>(bytes + 2), fileBytes_ / 2 - 1);
    std::size_t begin = 0, end = 0;
    whole_ = SameLines<char16_t>(units, section, text_, lines_.As<Line>(), lineCount_, begin, end);
    bodyBegin_ = 2 + 2 * begin;
    bodyEnd_ = 2 + 2 * end;
}

std::size_t ProfileSection::Rewrite(const SectionEdit& edit, bool crlf, void* out) const {
    auto rewrite = [&]<class Unit>(Unit* to) {
        const Line* line = lines_.As<Line>();
        std::size_t n = 0;
        auto put = [&](Text<Unit> units) {
            for (Unit unit : units) {
                if (to) to[n] = unit;
                ++n;
            }
        };
        const Unit quote[] = {Unit('"')};
        const Unit equalsQuote[] = {Unit('='), Unit('"')};
        const Unit crlfEnd[] = {Unit('\r'), Unit('\n')};
        const Unit nulEnd[] = {Unit(0)};
        for (int i = 0; i < lineCount_; ++i) {
            std::int32_t move = edit.Move(i);
            if (move == SectionEdit::kDrop) continue;
            if (move == SectionEdit::kKeep) {
                put(StringOf<Unit>(text_, line[i].begin, line[i].length));
            } else {
                // As WriteValue writes the value that a read of the other
                // line gives: between one pair of double quotes.
                const Line& from = line[move];
                put(StringOf<Unit>(text_, line[i].begin, line[i].nameSpan));
                put(Text<Unit>(equalsQuote, 2));
                put(profile_lines::Unquoted(
                    StringOf<Unit>(text_, from.valueBegin, from.valueLength)));
                put(Text<Unit>(quote, 1));
            }
            put(crlf ? Text<Unit>(crlfEnd, 2) : Text<Unit>(nulEnd, 1));
        }
        return n;
    };
    return wide_ ? rewrite(static_cast<char16_t*>(out)) : rewrite(static_cast<char*>(out));
}

bool SectionEdit::Prepare(const ProfileSection& section) {
    if (!moves_.Allocate<std::int32_t>(static_cast<std::size_t>(section.Lines()))) return false;
    for (int line = 0; line < section.Lines(); ++line) At(line) = kKeep;
    return true;
}
