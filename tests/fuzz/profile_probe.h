#pragma once
// Shared by the profile fuzz targets: the section and key names a file
// mentions, to read them before and after a change.
#include <cctype>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace fuzz {

inline std::string_view TrimBlanks(std::string_view text) {
    auto blank = [](char c) {
        return c == ' ' || c == '\t' || c == '\v' || c == '\f' || c == '\r' || c == '\n' ||
               c == 0x1A;
    };
    while (!text.empty() && blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && blank(text.back())) text.remove_suffix(1);
    return text;
}

// (section, key) for the first key lines of each header the file has, as a
// rough reader sees them; the real reader decides what they read as.
inline std::vector<std::pair<std::string, std::string>> NamesIn(std::string_view file,
                                                                std::size_t most = 24) {
    std::vector<std::pair<std::string, std::string>> names;
    std::string section;
    std::size_t pos = 0;
    while (pos < file.size() && names.size() < most) {
        std::size_t end = file.find_first_of("\r\n", pos);
        if (end == std::string_view::npos) end = file.size();
        std::string_view line = TrimBlanks(file.substr(pos, end - pos));
        pos = end + 1;
        if (line.empty()) continue;
        if (line.front() == '[' && line.find(']') != std::string_view::npos) {
            section = std::string(line.substr(1, line.find(']') - 1));
            continue;
        }
        names.emplace_back(section, std::string(TrimBlanks(line.substr(0, line.find('=')))));
    }
    return names;
}

// Names the fuzz input picks: short, of letters and digits only, so that they
// are names a tool could use.
inline std::string Name(std::string raw) {
    std::string name;
    for (char c : raw) {
        if (std::isalnum(static_cast<unsigned char>(c))) name += c;
    }
    return name.empty() ? std::string("K") : name.substr(0, 20);
}

inline bool SameAscii(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (std::toupper(static_cast<unsigned char>(a[i])) !=
            std::toupper(static_cast<unsigned char>(b[i]))) {
            return false;
        }
    }
    return true;
}

}  // namespace fuzz
