#include "common/cp932_utf16.h"

#include <iconv.h>

#include <cerrno>
#include <cstddef>

#include "common/cp932.h"

namespace {

// Five single bytes that glibc's CP932 leaves out and Windows' table maps
// both ways; with them both builds convert every byte alike.
struct ExtraByte {
    unsigned char byte;
    char16_t unit;
};
constexpr ExtraByte kExtraBytes[] = {
    {0x80, 0x0080}, {0xA0, 0xF8F0}, {0xFD, 0xF8F1}, {0xFE, 0xF8F2}, {0xFF, 0xF8F3}};

constexpr char16_t kDefaultUnit = 0x30FB;

// One iconv conversion, closed again at the end of the call.
class Converter {
public:
    Converter(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
    ~Converter() {
        if (ok()) iconv_close(cd_);
    }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;
    bool ok() const { return cd_ != reinterpret_cast<iconv_t>(-1); }

    // Converts from `in` as far as it can; returns 0, or the errno that
    // stopped it (EILSEQ, EINVAL) with `in` and `inLeft` at that place.
    int Run(char*& in, std::size_t& inLeft, std::string& out) {
        char buffer[256];
        while (inLeft > 0) {
            char* to = buffer;
            std::size_t toLeft = sizeof buffer;
            std::size_t result = iconv(cd_, &in, &inLeft, &to, &toLeft);
            out.append(buffer, static_cast<std::size_t>(to - buffer));
            if (result == static_cast<std::size_t>(-1) && errno != E2BIG) return errno;
        }
        return 0;
    }

private:
    iconv_t cd_;
};

}  // namespace

std::string Cp932FromUtf16(std::u16string_view text) {
    std::string in;
    for (char16_t unit : text) {
        in += static_cast<char>(unit & 0xFF);
        in += static_cast<char>(unit >> 8);
    }
    Converter converter("CP932", "UTF-16LE");
    std::string out;
    char* from = in.data();
    std::size_t left = in.size();
    while (left > 0) {
        if (converter.ok() && converter.Run(from, left, out) == 0) break;
        // The character iconv stopped at (or each one, without iconv).
        std::size_t at = text.size() - left / 2;
        char16_t unit = text[at];
        std::size_t units =
            IsHighSurrogate(unit) && at + 1 < text.size() && IsLowSurrogate(text[at + 1]) ? 2 : 1;
        char byte = '?';
        for (const ExtraByte& extra : kExtraBytes) {
            if (extra.unit == unit) byte = static_cast<char>(extra.byte);
        }
        if (!converter.ok() && unit < 0x80) byte = static_cast<char>(unit);
        out.append(units, byte);
        from += 2 * units;
        left -= 2 * units;
    }
    return out;
}

std::u16string Utf16FromCp932(std::string_view text) {
    std::string in(text);
    Converter converter("UTF-16LE", "CP932");
    std::string bytes;
    char* from = in.data();
    std::size_t left = in.size();
    auto put = [&bytes](char16_t unit) {
        bytes += static_cast<char>(unit & 0xFF);
        bytes += static_cast<char>(unit >> 8);
    };
    while (left > 0) {
        if (converter.ok() && converter.Run(from, left, bytes) == 0) break;
        auto byte = static_cast<unsigned char>(*from);
        std::size_t taken = 1;
        char16_t unit = kDefaultUnit;
        if (!converter.ok() && byte < 0x80) unit = byte;
        for (const ExtraByte& extra : kExtraBytes) {
            if (extra.byte == byte) unit = extra.unit;
        }
        // A lead byte takes the byte after it along, even one that cannot
        // follow it, as MultiByteToWideChar does (seen under Wine).
        if (unit == kDefaultUnit && IsCp932LeadByte(byte) && left > 1) taken = 2;
        put(unit);
        from += taken;
        left -= taken;
    }
    std::u16string out;
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
        out += static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) |
                                     static_cast<unsigned char>(bytes[i + 1]) << 8);
    }
    return out;
}
