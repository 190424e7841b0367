#pragma once
// Command-line argument, path split and parent folder: pure text rules over
// code page 932 texts, where the second byte of a double-byte character can be
// 0x5C (a backslash) or 0x2E (a dot).

#include <cstddef>
#include <string_view>

#include "bounded_text.h"

// string_view::substr without its range check: the check's exception pulls
// some 230 KB of the C++ run-time library into every program. Positions past
// the end give the empty text.
std::string_view Slice(std::string_view text, std::size_t from,
                       std::size_t count = std::string_view::npos);

// The one argument a tool takes, as a reference into the command line.
struct CommandArgument {
    const char* text;    // stays valid as long as the command line does
    std::size_t length;  // bytes
    std::string_view View() const { return {text, length}; }
};

// The argument starts two characters after the line's last double quote (the
// quote and the blank after the quoted program path are skipped). A line that
// ends with a quote has no argument: the result is the whole line with length
// 0, and callers then work on the whole line. A line with no quote at all is
// the argument. Works on the line in place, so a line of any length is
// handled whole; an empty line gives an empty argument.
CommandArgument GetCommandArgument(const char* commandLine);

// (The running tool's argument: GetCommandArgument() in common/win32/process.h.)

struct PathParts {
    BoundedText<3> drive;  // "C:"
    PathText folder;       // "\a\b\": begins and ends with a backslash
    PathText name;         // file name without its last extension
    PathText extension;    // ".txt", dot included; empty when there is none
    bool split = false;    // false when the path has no "X:\" form: all parts empty
};

PathParts SplitPath(std::string_view path);

// Where the text's last character begins, double-byte characters taken
// whole as SplitPath takes them (0 for the empty text).
std::size_t LastCharacterStart(std::string_view text);

// True when the last character is the one-byte character c: the second byte
// of a double-byte character of that value (0x5C in 表, 0x46 in ェ) is not it.
bool EndsWithOneByte(std::string_view text, char c);

// A folder as the filer appends file names to it, with one backslash at the
// end: one is appended unless the last character is a one-byte backslash, so
// the drive root "C:\" stays "C:\" and 表 (0x95 0x5C) counts as no
// backslash. A full text stays as it is: the caller leaves room.
template <std::size_t N>
void EndWithBackslash(BoundedText<N>& folder) {
    if (!EndsWithOneByte(folder, '\\')) folder.Append('\\');
}

// The path up to and including its last one-byte backslash: the folder a
// file lies in ("C:\Apps\tools\" for "C:\Apps\tools\x.exe"); empty when
// the path holds no backslash.
std::string_view FolderOfPath(std::string_view path);

// Cuts a folder text ("\Apps\Sidebin\tools\") back by one level
// ("\Apps\Sidebin\"). Steps over double-byte characters as SplitPath does, so
// a 0x5C second byte never ends a folder name. The root "\" and the empty text
// have no parent and are returned as they are: a tool at a drive root uses the
// root itself.
PathText ParentFolder(std::string_view folder);

// The folder of the Sidebin program for a tool's module path: the parent of
// the tool's own folder, ending in a backslash ("C:\Apps\Sidebin\" for
// "C:\Apps\Sidebin\tools\itemprop.exe"; "C:\" for "C:\itemprop.exe").
// A network path "\\server\share\Sidebin\tools\x.exe" gives
// "\\server\share\Sidebin\", never climbing above the share itself.
// Any other form (a relative path, no backslash) gives the empty text.
PathText ProgramFolderOf(std::string_view modulePath);
