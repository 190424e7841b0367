#include "tests/support/printable.h"

#include <cstdio>

#include "common/cp932.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <iconv.h>
#endif

bool IsUtf8(std::string_view bytes) {
    for (std::size_t i = 0; i < bytes.size();) {
        auto c = static_cast<unsigned char>(bytes[i]);
        std::size_t more = c < 0x80         ? 0
                           : (c >> 5) == 6  ? 1
                           : (c >> 4) == 14 ? 2
                           : (c >> 3) == 30 ? 3
                                            : 4;
        if (more > 3 || bytes.size() - i <= more) return false;
        for (std::size_t k = 1; k <= more; ++k) {
            if ((static_cast<unsigned char>(bytes[i + k]) >> 6) != 2) return false;
        }
        i += more + 1;
    }
    return true;
}

std::optional<std::string> Cp932AsUtf8(std::string_view bytes) {
    bool ascii = true;
    for (char c : bytes) ascii = ascii && static_cast<unsigned char>(c) < 0x80;
    if (ascii || IsUtf8(bytes)) return std::nullopt;
#ifdef _WIN32
    int size = static_cast<int>(bytes.size());
    int wide = MultiByteToWideChar(932, MB_ERR_INVALID_CHARS, bytes.data(), size, nullptr, 0);
    if (wide <= 0) return std::nullopt;
    std::wstring text(static_cast<std::size_t>(wide), L'\0');
    MultiByteToWideChar(932, MB_ERR_INVALID_CHARS, bytes.data(), size, text.data(), wide);
    int n = WideCharToMultiByte(CP_UTF8, 0, text.data(), wide, nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<std::size_t>(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), wide, out.data(), n, nullptr, nullptr);
    return out;
#else
    iconv_t convert = iconv_open("UTF-8", "CP932");
    if (convert == reinterpret_cast<iconv_t>(-1)) return std::nullopt;
    std::string in(bytes), out(bytes.size() * 3 + 4, '\0');
    char* from = in.data();
    char* to = out.data();
    std::size_t left = in.size(), room = out.size();
    std::size_t done = iconv(convert, &from, &left, &to, &room);
    iconv_close(convert);
    if (done == static_cast<std::size_t>(-1) || left != 0) return std::nullopt;
    out.resize(out.size() - room);
    return out;
#endif
}

namespace {

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The bytes of the C string literal that starts at `at` (its opening quote),
// with the literals GoogleTest puts right after it ("\x81" "A": a hex escape
// followed by a hex digit) joined on; `at` is left after the last quote.
// Nothing when no closed literal starts there.
std::optional<std::string> LiteralAt(std::string_view line, std::size_t& at) {
    std::string bytes;
    std::size_t i = at;
    for (;;) {
        ++i;  // the opening quote
        for (;;) {
            if (i >= line.size()) return std::nullopt;
            char c = line[i++];
            if (c == '"') break;
            if (c != '\\') {
                bytes += c;
                continue;
            }
            if (i >= line.size()) return std::nullopt;
            char e = line[i++];
            switch (e) {
            case 'n':
                bytes += '\n';
                break;
            case 'r':
                bytes += '\r';
                break;
            case 't':
                bytes += '\t';
                break;
            case 'a':
                bytes += '\a';
                break;
            case 'b':
                bytes += '\b';
                break;
            case 'f':
                bytes += '\f';
                break;
            case 'v':
                bytes += '\v';
                break;
            case '0':
                bytes += '\0';
                break;
            case 'x': {
                int value = 0, digits = 0;
                for (int d; i < line.size() && (d = HexDigit(line[i])) >= 0; ++i, ++digits) {
                    value = value * 16 + d;
                }
                if (digits == 0 || value > 0xFF) return std::nullopt;
                bytes += static_cast<char>(value);
                break;
            }
            default:
                bytes += e;  // \\ \" \' \?
            }
        }
        if (line.substr(i, 2) != " \"") break;
        ++i;  // on to the next literal's opening quote
    }
    at = i;
    return bytes;
}

}  // namespace

std::string ReadableFailure(std::string_view message) {
    std::string out;
    std::size_t begin = 0;
    while (begin <= message.size()) {
        std::size_t end = message.find('\n', begin);
        if (end == std::string_view::npos) end = message.size();
        std::string_view line = message.substr(begin, end - begin);
        std::optional<std::string> converted = Cp932AsUtf8(line);
        if (converted) line = *converted;
        out += line;
        // What each escaped text of the line reads as, one line each.
        std::size_t indent = line.find_first_not_of(' ');
        std::string margin(indent == std::string_view::npos ? 2 : indent + 2, ' ');
        for (std::size_t at = line.find('"'); at != std::string_view::npos;
             at = line.find('"', at)) {
            std::size_t from = at;
            std::optional<std::string> bytes = LiteralAt(line, at);
            if (!bytes) {
                at = from + 1;
                continue;
            }
            if (std::optional<std::string> text = Cp932AsUtf8(*bytes)) {
                out += "\n" + margin + "As Text (code page 932): \"" + *text + "\"";
            }
        }
        if (end == message.size()) break;
        out += '\n';
        begin = end + 1;
    }
    return out;
}

std::string Printable(std::string_view bytes) {
    std::string out;
    bool trail = false;  // the second byte of a double-byte character is escaped too
    for (char ch : bytes) {
        auto c = static_cast<unsigned char>(ch);
        bool second = trail;
        trail = !trail && IsCp932LeadByte(c);
        if (c == '\r') out += "\\r";
        else if (c == '\n') out += "\\n";
        else if (c == '\t') out += "\\t";
        else if (c < 0x20 || c > 0x7E || second) {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02x", c);
            out += hex;
        } else out += static_cast<char>(c);
    }
    if (std::optional<std::string> text = Cp932AsUtf8(bytes)) {
        out += " (";
        for (char c : *text) {
            if (c == '\r') out += "\\r";
            else if (c == '\n') out += "\\n";
            else out += c;
        }
        out += ")";
    }
    return out;
}
