#pragma once
// How the profile functions read one line of a settings file: which units are
// blanks, what makes a section header, where a key's name ends and its value
// begins, and which quotes a read of the value takes off. The rules hold for
// code page 932 bytes and for the UTF-16 units of a Unicode file alike, and
// use no heap: the programs find the keys of a whole section with them (its
// one read), and our own reader and writer (ini_profile.cpp) parse a file by
// them, so the two can never find a key differently.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <type_traits>

namespace profile_lines {

template <class Unit>
using Text = std::basic_string_view<Unit>;

// basic_string_view::substr without its range check, whose exception would
// pull much of the C++ run-time library into every program (as Slice in
// path_utils.h): positions past the end give the empty text.
template <class Unit>
constexpr Text<Unit> Sub(Text<Unit> text, std::size_t from, std::size_t count = Text<Unit>::npos) {
    if (from > text.size()) from = text.size();
    std::size_t room = text.size() - from;
    return Text<Unit>(text.data() + from, count < room ? count : room);
}

// The blanks the profile functions trim around names and values: the ASCII
// white space and ^Z (the DOS end-of-file mark found in old files). The
// ideographic space (0x81 0x40, U+3000) is text, not a blank.
template <class Unit>
constexpr bool IsBlank(Unit c) {
    return c == Unit(' ') || c == Unit('\t') || c == Unit('\v') || c == Unit('\f') ||
           c == Unit('\r') || c == Unit('\n') || c == Unit(0x1A);
}

template <class Unit>
constexpr Text<Unit> TrimLeft(Text<Unit> text) {
    std::size_t i = 0;
    while (i < text.size() && IsBlank(text[i])) ++i;
    return Sub(text, i);
}

template <class Unit>
constexpr Text<Unit> TrimRight(Text<Unit> text) {
    std::size_t n = text.size();
    while (n > 0 && IsBlank(text[n - 1])) --n;
    return Sub(text, 0, n);
}

template <class Unit>
constexpr Text<Unit> Trim(Text<Unit> text) {
    return TrimRight(TrimLeft(text));
}

// Names and values are zero-terminated texts to the profile functions: a NUL
// in the file ends the text that holds it.
template <class Unit>
constexpr Text<Unit> UpToNul(Text<Unit> text) {
    std::size_t n = 0;
    while (n < text.size() && text[n] != Unit(0)) ++n;
    return Sub(text, 0, n);
}

// The name of a header line "[name]" (the line trimmed): it runs to the
// line's last "]" ("[a]b]" is the section "a]b"), blanks around it do not
// count, and whatever follows that "]" is ignored. Nothing for a line that is
// no header: a "[" without a "]" begins a key line like any other.
template <class Unit>
constexpr std::optional<Text<Unit>> HeaderName(Text<Unit> line) {
    if (line.empty() || line.front() != Unit('[')) return std::nullopt;
    std::size_t close = line.rfind(Unit(']'));
    if (close == Text<Unit>::npos) return std::nullopt;
    return UpToNul(Trim(Sub(line, 1, close - 1)));
}

// A line that is neither blank nor a header: its key and, after the first
// "=", its value.
template <class Unit>
struct KeyLine {
    Text<Unit> name;                  // as reads compare it: trimmed, up to a NUL
    std::size_t nameSpan = 0;         // units of the trimmed line the name takes before "="
    std::optional<Text<Unit>> value;  // none for a line without "=": it reads as absent
};

template <class Unit>
constexpr KeyLine<Unit> ParseKeyLine(Text<Unit> line) {
    line = Trim(line);
    KeyLine<Unit> key;
    std::size_t equals = line.find(Unit('='));
    Text<Unit> name = TrimRight(Sub(line, 0, equals));
    key.nameSpan = name.size();
    key.name = UpToNul(name);
    if (equals != Text<Unit>::npos) key.value = UpToNul(TrimLeft(Sub(line, equals + 1)));
    return key;
}

// What a read of the value gives before it is cut to the caller's buffer:
// one enclosing pair of double or single quotes taken off (a lone quote
// stays).
template <class Unit>
constexpr Text<Unit> Unquoted(Text<Unit> value) {
    if (value.size() >= 2 && (value.front() == Unit('"') || value.front() == Unit('\'')) &&
        value.back() == value.front()) {
        return Sub(value, 1, value.size() - 2);
    }
    return value;
}

// The number a key name stands for when it is a number as the tools write
// keys: decimal digits, no sign, no leading zero, at most nine digits; 0 for
// any other name. Names match ignoring the case of letters only, so such a
// key is found by its digits alone.
template <class Unit>
constexpr std::int32_t KeyNumber(Text<Unit> name) {
    if (name.empty() || name.size() > 9 || name.front() == Unit('0')) return 0;
    std::int32_t number = 0;
    for (Unit c : name) {
        if (c < Unit('0') || c > Unit('9')) return 0;
        number = number * 10 + static_cast<std::int32_t>(c - Unit('0'));
    }
    return number;
}

// A section name compared as the profile functions compare names, for a name
// of single-byte letters (the tools' own section names): letters match in
// either case, and in code page 932 text the second byte of a double-byte
// character is never folded, since the caller's name holds none.
template <class Unit>
constexpr bool SameAsciiName(Text<Unit> name, std::string_view ascii) {
    if (name.size() != ascii.size()) return false;
    auto fold = [](std::uint32_t c) { return c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c; };
    for (std::size_t i = 0; i < name.size(); ++i) {
        auto unit = static_cast<std::uint32_t>(static_cast<std::make_unsigned_t<Unit>>(name[i]));
        if (fold(unit) != fold(static_cast<unsigned char>(ascii[i]))) return false;
    }
    return true;
}

}  // namespace profile_lines
