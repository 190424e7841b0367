#pragma once
// Whether a path the platform handed over (a picker's answer, a dropped file,
// the tool's own module path) can go into Sidebin.ini as it is. The tools
// take paths through the ANSI calls, so a name that code page 932 cannot
// hold (Korean, emoji, é) reaches them mangled: each such character becomes
// a '?', or a look-alike letter ('e' for 'é') that names another file or
// none. Stored, such a path names nothing the launcher could open. A path
// longer than the buffer that receives it would be stored cut, naming some
// other place. Such paths are refused and the user is told why.

#include <cstddef>
#include <string_view>

#include "bounded_text.h"

// What the file system says of the path as the tool got it
// (GetFileAttributesA): Unknown when it cannot tell (no permission, a
// network that does not answer), which is no reason to refuse a path the
// user chose.
enum class PathPresence { Present, Absent, Unknown };

enum class PathProblem {
    None,
    Unrepresentable,  // holds a '?': a character code page 932 cannot hold
    TooLong,          // longer than `capacity` bytes
    Missing,          // names nothing: probably a look-alike letter
};

// The first reason the path cannot be stored, in that order: a '?' explains
// a missing file too, so it is named first. An empty path is None: each
// tool keeps its own rule for a picker that gave no path.
PathProblem ProblemOfPath(std::string_view path, std::size_t capacity, PathPresence presence);

// Whether the running tool can name its own folder, where everything it
// finds (Sidebin.ini, Sidebin.exe) is found from: the module path as the
// ANSI call gave it (empty when it did not fit a path buffer, which is
// TooLong here), `folderPresence` for its folder (FolderOfPath). A '?' in the
// file name alone does not matter: the folder is still named right.
PathProblem ProblemOfOwnPath(std::string_view modulePath, PathPresence folderPresence);

using PathMessage = BoundedText<1024>;

// The box for a chosen path that is not stored: what was chosen (as far as
// it can be shown), why it is not taken, and `outcome`, the tool's own words
// for what stays as it was.
PathMessage RefusedPathMessage(PathProblem problem, std::string_view path,
                               std::string_view outcome);

// The box of a tool that cannot name its own folder and so cannot find
// Sidebin.ini: why, the path as it got it, and `outcome`.
PathMessage OwnPathMessage(PathProblem problem, std::string_view modulePath,
                           std::string_view outcome);

// restart's one line for the same case (without its line end).
PathMessage OwnPathLine(PathProblem problem, std::string_view modulePath);
