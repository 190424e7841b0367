#include "common/native/ini_profile.h"

#include <algorithm>
#include <cerrno>
#include <mutex>
#include <cstdio>
#include <vector>

#include "common/cp932.h"
#include "common/cp932_utf16.h"
#include "common/profile_lines.h"

namespace ini {
namespace {

constexpr std::size_t npos = std::string_view::npos;

// The rules of one line, shared with the programs' section reads.
using Chars = profile_lines::Text<char>;
constexpr auto TrimLeft = profile_lines::TrimLeft<char>;
constexpr auto Trim = profile_lines::Trim<char>;

// Code page 932 is fixed here rather than taken from the platform, so both
// builds read a file the same way.
constexpr auto IsLead = IsCp932LeadByte;
constexpr auto SameName = EqualsNoCaseCp932;

enum class Kind { Empty, Section, Key };

struct Line {
    std::size_t begin = 0;  // first byte of the line
    std::size_t end = 0;    // end of its text, where its line break starts
    std::size_t next = 0;   // first byte after its line break
    Kind kind = Kind::Empty;
    std::string_view name;                  // section or key name
    std::size_t nameEnd = 0;                // file offset just after a key's name
    std::optional<std::string_view> value;  // a key line without "=" has none
};

// One line per line break: CR LF, LF alone or CR alone. The bytes are taken
// as they are, as Windows reads an ANSI profile: a UTF-8 byte order mark is
// part of the first line (so a header there is not seen; Wine instead reads
// such a file as UTF-8), and a lead byte never joins the line break after it.
std::vector<Line> SplitLines(std::string_view file) {
    std::vector<Line> lines;
    std::size_t pos = 0;
    while (pos < file.size()) {
        Line line;
        line.begin = pos;
        std::size_t end = pos;
        while (end < file.size() && file[end] != '\r' && file[end] != '\n') ++end;
        line.end = end;
        if (end < file.size()) {
            end += (file[end] == '\r' && end + 1 < file.size() && file[end + 1] == '\n') ? 2u : 1u;
        }
        line.next = end;
        pos = end;

        std::string_view raw = file.substr(line.begin, line.end - line.begin);
        std::string_view text = Trim(raw);
        std::size_t textStart =
            line.begin + static_cast<std::size_t>(TrimLeft(raw).data() - raw.data());
        if (text.empty()) {
            lines.push_back(line);
            continue;
        }
        if (std::optional<Chars> header = profile_lines::HeaderName(text)) {
            line.kind = Kind::Section;
            line.name = *header;
            lines.push_back(line);
            continue;
        }
        line.kind = Kind::Key;
        profile_lines::KeyLine<char> key = profile_lines::ParseKeyLine(text);
        line.nameEnd = textStart + key.nameSpan;
        line.name = key.name;
        line.value = key.value;
        lines.push_back(line);
    }
    return lines;
}

// A section as the profile functions see it: its header line (none for the
// lines before the first header, which form a section without a name) and
// the lines up to the next header.
struct Section {
    std::string_view name;
    std::size_t header = npos;  // index of the header line
    std::size_t first = 0;      // first line after the header
    std::size_t last = 0;       // one past its last line
};

std::vector<Section> SplitSections(const std::vector<Line>& lines) {
    std::vector<Section> sections(1);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].kind == Kind::Section) {
            sections.back().last = i;
            sections.push_back({.name = lines[i].name, .header = i, .first = i + 1, .last = 0});
        }
    }
    sections.back().last = lines.size();
    return sections;
}

struct Parsed {
    std::vector<Line> lines;
    std::vector<Section> sections;
    explicit Parsed(std::string_view file)
        : lines(SplitLines(file)), sections(SplitSections(lines)) {}

    // Only the first section of a name is looked at, as the profile functions
    // do: keys of a later section with the same name are not seen.
    const Section* FindSection(std::string_view name) const {
        for (const Section& s : sections) {
            if (SameName(s.name, name)) return &s;
        }
        return nullptr;
    }
    // The first line of the key in the section, or npos.
    std::size_t FindKey(const Section& section, std::string_view key) const {
        for (std::size_t i = section.first; i < section.last; ++i) {
            if (lines[i].kind == Kind::Key && SameName(lines[i].name, key)) return i;
        }
        return npos;
    }
    // The line a removal takes away. Unlike a read or a write, a removal
    // compares the names as given (blanks around them count) and looks
    // through every section of the name, not only the first: the first such
    // key in file order goes.
    std::size_t FindKeyToRemove(std::string_view section, std::string_view key) const {
        for (const Section& s : sections) {
            if (!SameName(s.name, section)) continue;
            std::size_t at = FindKey(s, key);
            if (at != npos) return at;
        }
        return npos;
    }
};

// The line break for a line we add: that of the line it follows, so a file of
// mixed line breaks stays as it is around the change; else the file's first
// one, or CR LF in a file that has none yet.
std::string_view LineBreakAfter(std::string_view file, const Line* previous) {
    if (previous && previous->next > previous->end) {
        return file.substr(previous->end, previous->next - previous->end);
    }
    std::size_t at = file.find_first_of("\r\n");
    if (at == npos) return "\r\n";
    if (file[at] == '\n') return "\n";
    return at + 1 < file.size() && file[at + 1] == '\n' ? std::string_view("\r\n")
                                                        : std::string_view("\r");
}

// The text a read copies out: one enclosing pair of double or single quotes
// removed (a lone quote stays), then cut to the buffer's size - 1 bytes.
// Two choices where Wine's functions misbehave: the quotes are removed before
// the cut, so a quoted value that just fits keeps its last character (Wine
// loses it), and a cut never keeps the first byte of a double-byte character
// without its second (Wine leaves an unwritten byte there).
std::string CopyOut(std::string_view text, std::size_t size) {
    if (size == 0) return {};
    text = profile_lines::Unquoted(text);
    if (text.size() <= size - 1) return std::string(text);
    std::size_t keep = 0;
    while (keep < size - 1) {
        std::size_t step = IsLead(static_cast<unsigned char>(text[keep])) ? 2 : 1;
        if (keep + step > size - 1) break;
        keep += step;
    }
    return std::string(text.substr(0, keep));
}

// One write as a change of the text: `removed` bytes at `at` give way to
// `inserted`. A write changes one span only, so an encoding other than the
// text's own can apply it to its bytes.
struct Edit {
    std::size_t at = 0;
    std::size_t removed = 0;
    std::string inserted;
};

// The value a read of the key finds, as a view into `file`; nothing when the
// read gives the default.
std::optional<std::string_view> FindValue(std::string_view file, std::string_view section,
                                          std::string_view key) {
    Parsed parsed(file);
    if (const Section* s = parsed.FindSection(Trim(section))) {
        std::size_t at = parsed.FindKey(*s, Trim(key));
        // A key line without "=" is found, but has no value: the default.
        if (at != npos && parsed.lines[at].value) return parsed.lines[at].value;
    }
    return std::nullopt;
}

std::string ReadText(std::string_view file, std::string_view section, std::string_view key,
                     std::string_view fallback, std::size_t size) {
    if (std::optional<std::string_view> value = FindValue(file, section, key)) {
        return CopyOut(*value, size);
    }
    // Trailing blanks of the default are dropped (but a default of blanks only
    // keeps its first one, as the real functions do).
    std::size_t n = fallback.size();
    while (n > 1 && fallback[n - 1] == ' ') --n;
    return CopyOut(fallback.substr(0, n), size);
}

// Windows edits the one line in place; Wine rewrites the whole file from
// what it parsed (blank lines dropped, CR LF everywhere, leading blanks of
// values gone). We follow Windows, so a file edited by hand keeps its look.
// No edit when there is nothing to do.
std::optional<Edit> EditFor(std::string_view file, std::string_view section, std::string_view key,
                            std::optional<std::string_view> value) {
    Parsed parsed(file);
    const Section* s = parsed.FindSection(Trim(section));
    std::size_t at = s ? parsed.FindKey(*s, Trim(key)) : npos;
    // What goes into the file, as the real functions write it: the names and
    // the value without their leading blanks. Trailing blanks of the names
    // stay; they do not count when the line is read, except in a key name
    // that holds an "=", where they become part of the value ("a=b " is
    // the key "a" with the value "b =...").
    std::string_view sectionName = TrimLeft(section);
    std::string_view keyName = TrimLeft(key);
    if (value) value = TrimLeft(*value);
    Edit edit;

    if (!value) {
        std::size_t gone = parsed.FindKeyToRemove(section, key);
        if (gone == npos) return std::nullopt;
        const Line& line = parsed.lines[gone];
        // A line before it that ends in a lone CR, joined to a line after it
        // that starts with LF, would fuse the two breaks into one CR LF and
        // lose that blank line: the removed line's own break then stands in
        // for the CR before it.
        std::size_t from = line.begin, to = line.next;
        if (from > 0 && file[from - 1] == '\r' && to < file.size() && file[to] == '\n') {
            --from;
            to = line.end;
        }
        edit.at = from;
        edit.removed = to - from;
        return edit;
    }

    if (at != npos) {
        // The key's line keeps its name as the file spells it and its line
        // break; only what follows the name changes.
        const Line& line = parsed.lines[at];
        edit.at = line.nameEnd;
        edit.removed = line.end - line.nameEnd;
        edit.inserted.append("=").append(*value);
        return edit;
    }
    if (s) {
        // A new key goes after the section's last line that is not blank, so
        // the blank lines that part it from the next section stay below it.
        std::size_t after = s->header;
        for (std::size_t i = s->first; i < s->last; ++i) {
            if (parsed.lines[i].kind != Kind::Empty) after = i;
        }
        const Line* previous = after == npos ? nullptr : &parsed.lines[after];
        std::string_view lineBreak = LineBreakAfter(file, previous);
        edit.at = previous ? previous->next : 0;
        if (previous && previous->next == previous->end) {
            edit.inserted.append(lineBreak);  // the last line had no line break of its own
        }
        edit.inserted.append(keyName).append("=").append(*value).append(lineBreak);
        return edit;
    }
    std::string_view lineBreak =
        LineBreakAfter(file, parsed.lines.empty() ? nullptr : &parsed.lines.back());
    edit.at = file.size();
    if (!file.empty() && file.back() != '\n' && file.back() != '\r')
        edit.inserted.append(lineBreak);
    edit.inserted.append("[").append(sectionName).append("]").append(lineBreak);
    edit.inserted.append(keyName).append("=").append(*value).append(lineBreak);
    return edit;
}

// ---- Unicode files ----
// A file that begins with the byte order mark FF FE is UTF-16LE text, as
// Windows writes a Unicode profile; one that begins with FE FF is UTF-16BE,
// which Wine reads as Unicode too. The ANSI profile functions read such a
// file as its code page 932 form, and a write keeps it Unicode in its own
// byte order: the one line written is converted, every other byte stays,
// characters outside code page 932 included (Windows documents that a
// Unicode file stays Unicode; Wine agrees, though it rewrites the whole
// file). A file of odd length ends in a byte that is no character: it is not
// read (Wine reads it as a "?"), and it stays the file's last byte, so
// nothing of the file is lost. A lone surrogate is a character code page 932
// cannot hold, as the platform converts it: a "?".
// A UTF-8 mark (EF BB BF) is no Unicode file here: Windows reads such a file
// as the bytes they are (see SplitLines).

enum class Order { Little, Big };

std::optional<Order> Utf16OrderOf(std::string_view file) {
    if (file.starts_with("\xFF\xFE")) return Order::Little;
    if (file.starts_with("\xFE\xFF")) return Order::Big;
    return std::nullopt;
}

char16_t UnitAt(std::string_view file, std::size_t pos, Order order) {
    unsigned first = static_cast<unsigned char>(file[pos]);
    unsigned second = static_cast<unsigned char>(file[pos + 1]);
    return static_cast<char16_t>(order == Order::Little ? first | second << 8
                                                        : first << 8 | second);
}

struct Utf16Text {
    Order order = Order::Little;
    std::string text;  // the code page 932 form the reader parses
    // For each byte of the text, and its end: the file offset of the
    // character that starts there, or npos for a byte inside a character
    // (the second byte of a double-byte one, the second "?" of a pair).
    std::vector<std::size_t> offset;
};

Utf16Text Decode(std::string_view file, Order order) {
    Utf16Text out;
    out.order = order;
    std::size_t end = file.size() - file.size() % 2;
    for (std::size_t pos = 2; pos < end;) {
        char16_t unit = UnitAt(file, pos, order);
        std::size_t size =
            IsHighSurrogate(unit) && pos + 4 <= end && IsLowSurrogate(UnitAt(file, pos + 2, order))
                ? 4
                : 2;
        std::string bytes;
        if (unit < 0x80) {
            bytes = static_cast<char>(unit);  // ASCII is itself in code page 932
        } else {
            std::u16string character(1, unit);
            if (size == 4) character += UnitAt(file, pos + 2, order);
            bytes = Cp932FromUtf16(character);
        }
        for (std::size_t i = 0; i < bytes.size(); ++i) out.offset.push_back(i == 0 ? pos : npos);
        out.text += bytes;
        pos += size;
    }
    out.offset.push_back(end);
    return out;
}

// The UTF-16 bytes of written text. Line breaks are converted apart, so that
// a lead byte at the end of a value cannot take the line break with it (the
// reader never joins them either).
std::string Utf16Bytes(std::string_view text, Order order) {
    std::u16string units;
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t lineBreak = std::min(text.find_first_of("\r\n", pos), text.size());
        units += Utf16FromCp932(text.substr(pos, lineBreak - pos));
        if (lineBreak < text.size()) units += static_cast<char16_t>(text[lineBreak++]);
        pos = lineBreak;
    }
    std::string bytes;
    for (char16_t unit : units) {
        char low = static_cast<char>(unit & 0xFF);
        char high = static_cast<char>(unit >> 8);
        bytes += order == Order::Little ? low : high;
        bytes += order == Order::Little ? high : low;
    }
    return bytes;
}

// The edit made on the code page 932 form, applied to the UTF-16 bytes: only
// its span is converted. A span that does not begin or end on a character
// (no write makes one) is widened to whole characters.
std::string ApplyToUtf16(std::string_view file, const Utf16Text& decoded, Edit edit) {
    std::size_t end = edit.at + edit.removed;
    // Writing back what was read (a tool saving a name the user left alone)
    // changes nothing, where the real functions would write their "?" over
    // the characters that code page 932 cannot hold.
    if (decoded.text.compare(edit.at, edit.removed, edit.inserted) == 0) return std::string(file);
    while (decoded.offset[edit.at] == npos) {
        --edit.at;
        edit.inserted.insert(0, 1, decoded.text[edit.at]);
    }
    while (decoded.offset[end] == npos) edit.inserted += decoded.text[end++];
    std::string out(file.substr(0, decoded.offset[edit.at]));
    out += Utf16Bytes(edit.inserted, decoded.order);
    out += file.substr(decoded.offset[end]);
    return out;
}

// ---- whole sections ----

// A line of a section as a section read gives it, as views into the text the
// reader parses: the name, and the value after "=" (none without "=").
struct SectionLine {
    std::string_view name;
    std::optional<std::string_view> value;
};

// The lines of the first section of the name that a section read gives: not
// the blank lines, nor the comments (a name that begins with ";"), which a
// read of one key still finds. Unlike a read of one key, a read of the
// section takes the caller's name as given: blanks around it count.
std::vector<SectionLine> LinesOfSection(const Parsed& parsed, std::string_view section) {
    std::vector<SectionLine> lines;
    const Section* s = parsed.FindSection(section);
    if (!s) return lines;
    for (std::size_t i = s->first; i < s->last; ++i) {
        const Line& line = parsed.lines[i];
        if (line.kind != Kind::Key) continue;
        if (line.name.empty() && !line.value) continue;
        if (!line.name.empty() && line.name.front() == ';') continue;
        lines.push_back({line.name, line.value});
    }
    return lines;
}

// What a read of `size` units leaves of the lines, as Wine's section read
// fills its buffer: each name, then "=" and the value, while there is room
// for a unit and the two NULs that end the buffer; a string without room is
// cut, and the read then returns size - 2 (also when the last string just
// fitted: only a buffer with room to spare tells that all was read).
template <class Unit>
SectionRead<Unit> Fill(
    const std::vector<std::pair<std::basic_string<Unit>, std::optional<std::basic_string<Unit>>>>&
        lines,
    std::size_t size) {
    SectionRead<Unit> read;
    if (size < 2) {
        if (size == 1) read.units.push_back(Unit(0));
        return read;
    }
    std::size_t room = size;
    auto copy = [&](const std::basic_string<Unit>& text) {
        std::size_t n = std::min(text.size(), room - 2);
        read.units.append(text, 0, n);
        read.units.push_back(Unit(0));
        room -= n + 1;
    };
    for (const auto& [name, value] : lines) {
        if (room <= 2) break;
        copy(name);
        if (room < 2) break;
        if (value) {
            read.units.back() = Unit('=');  // in the place of the name's NUL
            copy(*value);
        }
    }
    // An empty section gives the two NULs of an empty list.
    if (read.units.empty()) read.units.push_back(Unit(0));
    read.units.push_back(Unit(0));
    read.length = room <= 1 ? size - 2 : size - room;
    return read;
}

// The lines of a section write: the strings up to the empty one, each split
// at its first "=" with the leading blanks of name and value dropped (the
// trailing ones stay, as a write of one key keeps them); a string without
// "=" is no key and is dropped.
template <class Unit>
std::vector<std::pair<std::basic_string<Unit>, std::basic_string<Unit>>> KeysToWrite(
    std::basic_string_view<Unit> strings) {
    std::vector<std::pair<std::basic_string<Unit>, std::basic_string<Unit>>> keys;
    for (std::size_t pos = 0; pos < strings.size();) {
        std::size_t end = strings.find(Unit(0), pos);
        if (end == std::basic_string_view<Unit>::npos) end = strings.size();
        if (end == pos) break;
        std::basic_string_view<Unit> text = strings.substr(pos, end - pos);
        std::size_t equals = text.find(Unit('='));
        if (equals != std::basic_string_view<Unit>::npos) {
            keys.emplace_back(profile_lines::TrimLeft(text.substr(0, equals)),
                              profile_lines::TrimLeft(text.substr(equals + 1)));
        }
        pos = end + 1;
    }
    return keys;
}

// Where a section write puts its lines in the text the reader parses: all
// lines of the first section of the name (comments and blank lines among
// them) give way to the new ones; a missing section is added at the end.
struct SectionSpan {
    std::size_t at = 0;
    std::size_t removed = 0;
    std::string before;     // what goes in front of the lines: a line break, a header
    std::string lineBreak;  // after each line
};

SectionSpan SpanOfSection(std::string_view text, std::string_view section) {
    Parsed parsed(text);
    SectionSpan span;
    const Section* s = parsed.FindSection(Trim(section));
    if (!s) {
        const Line* last = parsed.lines.empty() ? nullptr : &parsed.lines.back();
        span.lineBreak = LineBreakAfter(text, last);
        span.at = text.size();
        if (!text.empty() && text.back() != '\n' && text.back() != '\r') {
            span.before = span.lineBreak;
        }
        span.before.append("[").append(TrimLeft(section)).append("]").append(span.lineBreak);
        return span;
    }
    const Line& header = parsed.lines[s->header];
    span.lineBreak = LineBreakAfter(text, &header);
    span.at = header.next;
    if (header.next == header.end) span.before = span.lineBreak;
    std::size_t end = s->last > s->first ? parsed.lines[s->last - 1].next : header.next;
    span.removed = end - span.at;
    return span;
}

}  // namespace

bool KeepsCp932(std::string_view file, std::string_view section, std::string_view key,
                std::string_view asRead) {
    std::optional<Order> order = Utf16OrderOf(file);
    if (!order) {
        // A file read as its bytes gives every value as the file holds it.
        std::optional<std::string_view> value = FindValue(file, section, key);
        return value && CopyOut(*value, value->size() + 1) == asRead;
    }
    Utf16Text decoded = Decode(file, *order);
    std::optional<std::string_view> value = FindValue(decoded.text, section, key);
    if (!value) return false;
    // The value's span in the file: it begins and ends on whole characters.
    std::size_t from = static_cast<std::size_t>(value->data() - decoded.text.data());
    std::size_t to = from + value->size();
    if (decoded.offset[from] == npos || decoded.offset[to] == npos) return false;
    std::u16string units;
    for (std::size_t pos = decoded.offset[from]; pos < decoded.offset[to]; pos += 2) {
        units += UnitAt(file, pos, *order);
    }
    if (units.size() >= 2 && (units.front() == u'"' || units.front() == u'\'') &&
        units.back() == units.front()) {
        units = units.substr(1, units.size() - 2);
    }
    std::string narrow = Cp932FromUtf16(units);
    return Utf16FromCp932(narrow) == units && narrow == asRead;
}

std::string ProfileText(std::string_view file) {
    std::optional<Order> order = Utf16OrderOf(file);
    return order ? Decode(file, *order).text : std::string(file);
}

std::string ReadProfile(std::string_view file, std::string_view section, std::string_view key,
                        std::string_view fallback, std::size_t size) {
    if (std::optional<Order> order = Utf16OrderOf(file)) {
        return ReadText(Decode(file, *order).text, section, key, fallback, size);
    }
    return ReadText(file, section, key, fallback, size);
}

std::string WriteProfile(std::string_view file, std::string_view section, std::string_view key,
                         std::optional<std::string_view> value) {
    if (std::optional<Order> order = Utf16OrderOf(file)) {
        Utf16Text decoded = Decode(file, *order);
        std::optional<Edit> edit = EditFor(decoded.text, section, key, value);
        return edit ? ApplyToUtf16(file, decoded, *edit) : std::string(file);
    }
    std::optional<Edit> edit = EditFor(file, section, key, value);
    if (!edit) return std::string(file);
    std::string out(file.substr(0, edit->at));
    out += edit->inserted;
    out += file.substr(edit->at + edit->removed);
    return out;
}

SectionRead<char> ReadSection(std::string_view file, std::string_view section, std::size_t size) {
    std::string text = ProfileText(file);
    Parsed parsed(text);
    std::vector<std::pair<std::string, std::optional<std::string>>> lines;
    for (const SectionLine& line : LinesOfSection(parsed, section)) {
        lines.emplace_back(std::string(line.name),
                           line.value ? std::optional<std::string>(*line.value) : std::nullopt);
    }
    return Fill(lines, size);
}

SectionRead<char16_t> ReadSectionWide(std::string_view file, std::string_view section,
                                      std::size_t size) {
    std::vector<std::pair<std::u16string, std::optional<std::u16string>>> lines;
    if (std::optional<Order> order = Utf16OrderOf(file)) {
        // The lines' own units: names and values begin and end on whole
        // characters, since blanks, "=" and NUL are never a second byte.
        Utf16Text decoded = Decode(file, *order);
        Parsed parsed(decoded.text);
        auto units = [&](std::string_view part) {
            std::size_t from = static_cast<std::size_t>(part.data() - decoded.text.data());
            std::u16string out;
            for (std::size_t pos = decoded.offset[from]; pos < decoded.offset[from + part.size()];
                 pos += 2) {
                out += UnitAt(file, pos, *order);
            }
            return out;
        };
        for (const SectionLine& line : LinesOfSection(parsed, section)) {
            lines.emplace_back(
                units(line.name),
                line.value ? std::optional<std::u16string>(units(*line.value)) : std::nullopt);
        }
    } else {
        Parsed parsed(file);
        for (const SectionLine& line : LinesOfSection(parsed, section)) {
            lines.emplace_back(Utf16FromCp932(line.name),
                               line.value
                                   ? std::optional<std::u16string>(Utf16FromCp932(*line.value))
                                   : std::nullopt);
        }
    }
    return Fill(lines, size);
}

std::string WriteSection(std::string_view file, std::string_view section, std::string_view lines) {
    std::string body;
    auto compose = [&](const SectionSpan& span) {
        body = span.before;
        for (const auto& [name, value] : KeysToWrite(lines)) {
            body.append(name).append("=").append(value).append(span.lineBreak);
        }
    };
    if (std::optional<Order> order = Utf16OrderOf(file)) {
        Utf16Text decoded = Decode(file, *order);
        SectionSpan span = SpanOfSection(decoded.text, section);
        compose(span);
        return ApplyToUtf16(file, decoded, {span.at, span.removed, body});
    }
    SectionSpan span = SpanOfSection(file, section);
    compose(span);
    std::string out(file.substr(0, span.at));
    out += body;
    out += file.substr(span.at + span.removed);
    return out;
}

std::string WriteSectionWide(std::string_view file, std::string_view section,
                             std::u16string_view lines) {
    std::optional<Order> order = Utf16OrderOf(file);
    if (!order) {
        std::string narrow;
        for (const auto& [name, value] : KeysToWrite(lines)) {
            narrow.append(Cp932FromUtf16(name)).append("=").append(Cp932FromUtf16(value));
            narrow.push_back('\0');
        }
        return WriteSection(file, section, narrow);
    }
    // Every unit of the lines stays, also those code page 932 lacks.
    Utf16Text decoded = Decode(file, *order);
    SectionSpan span = SpanOfSection(decoded.text, section);
    std::u16string body = Utf16FromCp932(span.before);
    std::u16string lineBreak = Utf16FromCp932(span.lineBreak);
    for (const auto& [name, value] : KeysToWrite(lines)) {
        body.append(name).append(u"=").append(value).append(lineBreak);
    }
    std::string out(file.substr(0, decoded.offset[span.at]));
    for (char16_t unit : body) {
        char low = static_cast<char>(unit & 0xFF);
        char high = static_cast<char>(unit >> 8);
        out += *order == Order::Little ? low : high;
        out += *order == Order::Little ? high : low;
    }
    out += file.substr(decoded.offset[span.at + span.removed]);
    return out;
}

}  // namespace ini

namespace {

enum class Loaded { Whole, Missing, Unreadable };

// The whole file. A missing file (or folder) is no fault: it reads as empty.
Loaded LoadFile(const char* path, std::string& bytes) {
    bytes.clear();
    errno = 0;
    std::FILE* f = std::fopen(path, "rb");
    if (!f) return errno == ENOENT || errno == ENOTDIR ? Loaded::Missing : Loaded::Unreadable;
    char chunk[4096];
    std::size_t n;
    while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0) bytes.append(chunk, n);
    // A folder opens but cannot be read, like a file held without sharing.
    bool failed = std::ferror(f) != 0;
    std::fclose(f);
    if (failed) bytes.clear();
    return failed ? Loaded::Unreadable : Loaded::Whole;
}

ProfileRead Read(const char* section, const char* key, const char* fallback, char* out,
                 unsigned size, const char* file) {
    if (!out || size == 0) return {0, false};
    std::string bytes;
    Loaded loaded = section && key && file ? LoadFile(file, bytes) : Loaded::Missing;
    if (loaded == Loaded::Unreadable) {
        // As the profile functions do: the default, which means nothing here.
        std::string text = ini::ReadProfile("", "", "", fallback ? fallback : "", size);
        text.copy(out, text.size());
        out[text.size()] = '\0';
        return {static_cast<unsigned>(text.size()), true};
    }
    // Listing sections or keys (a null section or key) is not needed by the
    // tools: such a read gives the empty text.
    std::string text = section && key
                           ? ini::ReadProfile(bytes, section, key, fallback ? fallback : "", size)
                           : std::string();
    text.copy(out, text.size());
    out[text.size()] = '\0';
    return {static_cast<unsigned>(text.size()), false, loaded == Loaded::Missing};
}

bool Write(const char* section, const char* key, const char* value, const char* file) {
    // Removing a whole section (a null key) is not needed by the tools.
    if (!section || !key || !file) return false;
    std::string bytes;
    Loaded loaded = LoadFile(file, bytes);
    // Writing what could not be read would replace the whole file with one key.
    if (loaded == Loaded::Unreadable) return false;
    bool exists = loaded == Loaded::Whole;
    std::optional<std::string_view> given;
    if (value) given = value;
    std::string changed = ini::WriteProfile(bytes, section, key, given);
    if (exists && changed == bytes) return true;  // nothing to do: the file is not touched
    if (!exists && !value) return true;           // removing from a missing file
    return ini::ReplaceWhole(file, changed);
}

bool KeepsCp932(const char* section, const char* key, std::string_view asRead, const char* file) {
    std::string bytes;
    if (!section || !key || !file || LoadFile(file, bytes) != Loaded::Whole) return false;
    return ini::KeepsCp932(bytes, section, key, asRead);
}

// The tools' turns, standing in for the platform's mutex: a lock of this
// process for every file, owned per thread and taken again by its holder,
// as a mutex is.
std::recursive_timed_mutex g_turns;

bool TakeTurn(const char*, unsigned milliseconds, TurnLock& lock) {
    if (!g_turns.try_lock_for(std::chrono::milliseconds(milliseconds))) return false;
    lock.handle = &g_turns;
    return true;
}

void EndTurn(TurnLock& lock) {
    static_cast<std::recursive_timed_mutex*>(lock.handle)->unlock();
    lock = TurnLock();
}

template <class Unit>
ProfileRead CopySection(const ini::SectionRead<Unit>& read, Unit* out, Loaded loaded) {
    std::copy(read.units.begin(), read.units.end(), out);
    return {static_cast<unsigned>(read.length), loaded == Loaded::Unreadable,
            loaded == Loaded::Missing};
}

ProfileRead ReadSection(const char* section, char* out, unsigned size, const char* file) {
    std::string bytes;
    Loaded loaded = LoadFile(file, bytes);
    return CopySection(ini::ReadSection(bytes, section, size), out, loaded);
}

ProfileRead ReadSectionWide(const char* section, char16_t* out, unsigned size, const char* file) {
    std::string bytes;
    Loaded loaded = LoadFile(file, bytes);
    return CopySection(ini::ReadSectionWide(bytes, section, size), out, loaded);
}

template <class Unit, class Edit>
bool WriteLines(const char* section, const Unit* lines, const char* file, Edit edit) {
    std::string bytes;
    Loaded loaded = LoadFile(file, bytes);
    if (loaded == Loaded::Unreadable) return false;
    std::string changed = edit(bytes, section, ini::SectionStrings(lines));
    if (loaded == Loaded::Whole && changed == bytes) return true;
    return ini::ReplaceWhole(file, changed);
}

bool WriteSection(const char* section, const char* lines, const char* file) {
    return WriteLines(section, lines, file, ini::WriteSection);
}

bool WriteSectionWide(const char* section, const char16_t* lines, const char* file) {
    return WriteLines(section, lines, file, ini::WriteSectionWide);
}

FileBytes ReadBytes(const char* file, char* out, std::size_t size) {
    std::string bytes;
    Loaded loaded = LoadFile(file, bytes);
    if (loaded != Loaded::Whole) {
        return {.size = 0,
                .unreadable = loaded == Loaded::Unreadable,
                .missing = loaded == Loaded::Missing};
    }
    if (bytes.size() <= size) bytes.copy(out, bytes.size());
    return {.size = bytes.size()};
}

bool ReplaceFile(const char* file, const char* bytes, std::size_t size) {
    return ini::ReplaceWhole(file, std::string_view(bytes, size));
}

constexpr ProfileBackend kOwn{
    Read,        Write,           PlatformPause, ini::Look,        KeepsCp932, TakeTurn,   EndTurn,
    ReadSection, ReadSectionWide, WriteSection,  WriteSectionWide, ReadBytes,  ReplaceFile};

}  // namespace

const ProfileBackend& OwnProfile() { return kOwn; }
