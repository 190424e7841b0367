// sbini: one profile read, write or delete from the command line, so scripts
// and tests can look into a settings file and change it. The native build
// runs our own reader and writer, the Windows build the real profile
// functions.
//
//   sbini [--hex] read FILE SECTION KEY [DEFAULT] [--size N]
//   sbini [--hex] write FILE SECTION KEY VALUE
//   sbini [--hex] delete FILE SECTION KEY
//
// With --hex, SECTION, KEY, DEFAULT and VALUE are hexadecimal bytes and a
// read prints hexadecimal, so code page 932 text passes through argv as it
// is. sbini --help prints the usage. Exit status: 0 done, 1 the write
// failed, 2 usage error.

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/settings_file.h"

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <windows.h>
#else
#include "common/native/ini_profile.h"
#endif

namespace {

constexpr char kUsage[] =
    "usage: sbini [--hex] read FILE SECTION KEY [DEFAULT] [--size N] | "
    "write FILE SECTION KEY VALUE | delete FILE SECTION KEY";

int UsageError(const char* why) {
    std::fprintf(stderr, "sbini: %s; %s\n", why, kUsage);
    return 2;
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

std::optional<std::string> FromHex(std::string_view hex) {
    if (hex.size() % 2) return std::nullopt;
    std::string bytes;
    for (std::size_t i = 0; i < hex.size(); i += 2) {
        int high = HexDigit(hex[i]), low = HexDigit(hex[i + 1]);
        if (high < 0 || low < 0) return std::nullopt;
        bytes.push_back(static_cast<char>(high * 16 + low));
    }
    return bytes;
}

const ProfileBackend& Backend() {
#ifdef _WIN32
    return PlatformProfile();
#else
    return OwnProfile();
#endif
}

// The profile functions take a path relative to the Windows folder when it
// has no folder part; a command-line tool should mean the current folder.
std::string FullPath(const char* file) {
#ifdef _WIN32
    char full[MAX_PATH * 4];
    DWORD n = GetFullPathNameA(file, sizeof full, full, nullptr);
    if (n > 0 && n < sizeof full) return full;
#endif
    return file;
}

void PrintBytes(std::string_view bytes, bool hex) {
    if (hex) {
        for (char c : bytes) std::printf("%02x", static_cast<unsigned char>(c));
    } else {
        std::fwrite(bytes.data(), 1, bytes.size(), stdout);
    }
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
#ifdef _WIN32
    _setmode(_fileno(stdout), _O_BINARY);  // the read's bytes exactly, no CR added
#endif
    std::vector<std::string_view> args(argv + 1, argv + argc);
    bool hex = false;
    if (!args.empty() && args[0] == "--hex") {
        hex = true;
        args.erase(args.begin());
    }
    if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h")) {
        std::printf("%s\n", kUsage);
        return 0;
    }
    if (args.empty()) return UsageError("no command");
    std::string_view command = args[0];
    args.erase(args.begin());

    std::optional<unsigned> size;
    if (command == "read") {
        for (std::size_t i = 0; i < args.size(); ++i) {
            if (args[i] != "--size") continue;
            if (size || i + 1 >= args.size()) return UsageError("--size needs one number");
            std::string number(args[i + 1]);
            char* end = nullptr;
            unsigned long n = std::strtoul(number.c_str(), &end, 10);
            if (number.empty() || *end || number[0] == '-' || n > (1ul << 24)) {
                return UsageError("--size needs a number up to 16777216");
            }
            size = static_cast<unsigned>(n);
            args.erase(args.begin() + static_cast<std::ptrdiff_t>(i),
                       args.begin() + static_cast<std::ptrdiff_t>(i) + 2);
            --i;
        }
    }

    std::size_t texts = 0;  // SECTION, KEY and what follows, after FILE
    if (command == "read") {
        if (args.size() != 3 && args.size() != 4)
            return UsageError("read takes FILE SECTION KEY [DEFAULT]");
        texts = args.size() - 1;
    } else if (command == "write") {
        if (args.size() != 4) return UsageError("write takes FILE SECTION KEY VALUE");
        texts = 3;
    } else if (command == "delete") {
        if (args.size() != 3) return UsageError("delete takes FILE SECTION KEY");
        texts = 2;
    } else {
        return UsageError("unknown command");
    }

    std::vector<std::string> text;
    for (std::size_t i = 1; i <= texts; ++i) {
        if (!hex) {
            text.emplace_back(args[i]);
            continue;
        }
        std::optional<std::string> bytes = FromHex(args[i]);
        if (!bytes) return UsageError("not hexadecimal bytes");
        text.push_back(*bytes);
    }
    std::string file = FullPath(std::string(args[0]).c_str());
    const ProfileBackend& backend = Backend();

    if (command == "read") {
        std::string fallback = text.size() > 2 ? text[2] : std::string();
        unsigned bufferSize = size.value_or(512);
        std::vector<char> buffer(bufferSize + 1, '\0');
        unsigned n = backend
                         .read(text[0].c_str(), text[1].c_str(), fallback.c_str(), buffer.data(),
                               bufferSize, file.c_str())
                         .length;
        if (n > bufferSize) n = bufferSize;
        PrintBytes(std::string_view(buffer.data(), n), hex);
        return 0;
    }
    const char* value = command == "write" ? text[2].c_str() : nullptr;
    if (!backend.write(text[0].c_str(), text[1].c_str(), value, file.c_str())) {
        std::fprintf(stderr, "sbini: could not write %s\n", file.c_str());
        return 1;
    }
    return 0;
}
