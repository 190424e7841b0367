#include "path_utils.h"

#include "platform_text.h"

CommandArgument GetCommandArgument(const char* commandLine) {
    std::string_view line(commandLine ? commandLine : "");
    if (!commandLine) commandLine = line.data();
    if (!line.empty() && line.back() == '"') return {commandLine, 0};
    std::size_t quote = line.rfind('"');
    if (quote == std::string_view::npos) return {commandLine, line.size()};
    // Skip the quote and whatever one character follows it, but never past
    // the end of the line.
    std::size_t start = quote + 2 < line.size() ? quote + 2 : line.size();
    return {commandLine + start, line.size() - start};
}

std::string_view Slice(std::string_view text, std::size_t from, std::size_t count) {
    if (from > text.size()) from = text.size();
    std::size_t room = text.size() - from;
    return {text.data() + from, count < room ? count : room};
}

namespace {

// Length of the character at position i: 2 for a lead byte followed by a
// byte, else 1.
std::size_t CharLength(std::string_view text, std::size_t i) {
    return IsLeadByte(static_cast<unsigned char>(text[i])) && i + 1 < text.size() &&
                   text[i + 1] != '\0'
               ? 2
               : 1;
}

// Position of the last one-byte backslash at or after `from` and before
// `limit`, or npos.
std::size_t LastBackslash(std::string_view text, std::size_t from, std::size_t limit) {
    std::size_t found = std::string_view::npos;
    for (std::size_t i = from; i < limit; i += CharLength(text, i)) {
        if (text[i] == '\\') found = i;
    }
    return found;
}

}  // namespace

std::size_t LastCharacterStart(std::string_view text) {
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); i += CharLength(text, i)) start = i;
    return start;
}

bool EndsWithOneByte(std::string_view text, char c) {
    return !text.empty() && LastCharacterStart(text) == text.size() - 1 && text.back() == c;
}

std::string_view FolderOfPath(std::string_view path) {
    std::size_t slash = LastBackslash(path, 0, path.size());
    return slash == std::string_view::npos ? std::string_view() : Slice(path, 0, slash + 1);
}

PathParts SplitPath(std::string_view path) {
    PathParts parts;
    if (path.size() < 3 || path[1] != ':' || path[2] != '\\') return parts;
    parts.split = true;
    parts.drive.Assign(Slice(path, 0, 2));
    std::size_t slash = LastBackslash(path, 2, path.size());
    parts.folder.Assign(Slice(path, 2, slash - 1));
    std::string_view rest = Slice(path, slash + 1);
    std::size_t dot = std::string_view::npos;
    for (std::size_t i = 0; i < rest.size(); i += CharLength(rest, i)) {
        if (rest[i] == '.') dot = i;
    }
    parts.name.Assign(Slice(rest, 0, dot));
    if (dot != std::string_view::npos) parts.extension.Assign(Slice(rest, dot));
    return parts;
}

PathText ParentFolder(std::string_view folder) {
    if (folder.empty()) return PathText(folder);
    std::size_t slash = LastBackslash(folder, 0, folder.size() - 1);
    if (slash == std::string_view::npos) return PathText(folder);
    return PathText(Slice(folder, 0, slash + 1));
}

PathText ProgramFolderOf(std::string_view modulePath) {
    PathParts parts = SplitPath(modulePath);
    PathText result;
    if (parts.split) {
        result.Assign(parts.drive).Append(ParentFolder(parts.folder));
        return result;
    }
    if (!modulePath.starts_with("\\\\")) return result;
    // "\\server\share\" is the smallest folder a network path can stand for.
    std::size_t shareEnd = 2;
    for (int seen = 0; shareEnd < modulePath.size(); shareEnd += CharLength(modulePath, shareEnd)) {
        if (modulePath[shareEnd] == '\\' && ++seen == 2) break;
    }
    std::size_t slash = LastBackslash(modulePath, 2, modulePath.size());
    if (shareEnd >= modulePath.size() || slash == std::string_view::npos || slash < shareEnd) {
        return result;  // no share in the path: no folder to use
    }
    std::string_view ownFolder = Slice(modulePath, 0, slash + 1);
    PathText parent = ParentFolder(Slice(ownFolder, shareEnd));
    result.Assign(Slice(modulePath, 0, shareEnd)).Append(parent);
    return result;
}
