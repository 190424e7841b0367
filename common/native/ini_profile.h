#pragma once
// Our own reader and writer of the profile file format, for the native build
// (where there are no profile functions) and for comparing against the real
// ones under Wine. The shipped programs never link it: they use the real
// profile functions.
//
// The format logic is pure functions over the file's bytes; the backend wraps
// them in reading the whole file and replacing it atomically. The bytes are
// code page 932 text, or a Unicode file: UTF-16LE after the byte order mark
// FF FE or UTF-16BE after FE FF, which reads as its code page 932 form and
// stays Unicode in its byte order when written. A file after the UTF-8 mark
// is read as its bytes, as Windows reads it.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "common/settings_file.h"

namespace ini {

// The text the reader parses: the file's bytes, or a Unicode file's code page
// 932 form (a character the code page cannot hold as "?" for each of its
// UTF-16 units).
std::string ProfileText(std::string_view file);

// What one read with a buffer of `size` bytes leaves in that buffer (the
// terminator not included): the value of the first key named `key` in the
// first section named `section`, or `fallback` when the file, section or key
// is missing. Names match ignoring the case of single-byte letters, blanks
// around them do not count, one enclosing pair of quotes is removed, and the
// result is cut to size - 1 bytes.
std::string ReadProfile(std::string_view file, std::string_view section, std::string_view key,
                        std::string_view fallback, std::size_t size);

// The file's bytes after one write: `value` replaces the key's line in place
// (or adds the key at the end of its section, or the section at the end of
// the file); no value removes the key's line. Every other byte stays as it
// was (in a Unicode file only the changed span is converted, so characters
// outside code page 932 on other lines stay). Returns the bytes unchanged when
// there is nothing to do, or when the text as read would not change.
std::string WriteProfile(std::string_view file, std::string_view section, std::string_view key,
                         std::optional<std::string_view> value);

// Whether the value that a read of `key` gives is the value the file holds:
// in a UTF-16 file, whether it has a code page 932 form that converts back to
// the same UTF-16 text, and that form is `asRead` (false for a value of a
// character the code page lacks); in a file read as its bytes, whether it
// reads as `asRead`. False when the key is not there.
bool KeepsCp932(std::string_view file, std::string_view section, std::string_view key,
                std::string_view asRead);

// What GetPrivateProfileSectionA leaves in a buffer of `size` units (`units`,
// the strings and the NUL after the last) and returns (`length`): the lines
// of the first section of the name (blanks around the caller's name count,
// as they do not for a read of one key), each as its name, "=" and its value
// (both trimmed, quotes kept, up to a NUL) or its name alone for a line
// without "=", each ended by a NUL. Blank lines and comment lines (a name
// beginning with ";") are left out. Lines that do not fit are cut as Wine
// cuts them, and the length is then size - 2. The wide form gives the same
// lines in UTF-16: a Unicode file's own units, an ANSI file's converted.
template <class Unit>
struct SectionRead {
    std::basic_string<Unit> units;
    std::size_t length = 0;
};
SectionRead<char> ReadSection(std::string_view file, std::string_view section, std::size_t size);
SectionRead<char16_t> ReadSectionWide(std::string_view file, std::string_view section,
                                      std::size_t size);

// The file's bytes after WritePrivateProfileSectionA with `lines` (strings
// ended by a NUL, up to an empty one): every line of the first section of the
// name, comments and blank lines too, gives way to the lines that hold "=",
// each written as its name and value without their leading blanks and ended
// by the header's line break; a missing section is added at the end. Every
// other byte stays (Wine rewrites the whole file, and also empties later
// sections of the name, which a write of one key never touches). The wide
// form keeps a Unicode file's units as given.
std::string WriteSection(std::string_view file, std::string_view section, std::string_view lines);
std::string WriteSectionWide(std::string_view file, std::string_view section,
                             std::u16string_view lines);

// The platform's part of our backend (profile_native.cpp natively,
// win32/ini_files_win32.cpp under Windows). ReplaceWhole replaces the file with
// the bytes so that a crash leaves either the old or the new file: the bytes
// go to a temporary file in the same folder, which is flushed to disk and
// then renamed over the old one.
bool ReplaceWhole(const char* path, std::string_view bytes);
FileFacts Look(const char* path, bool first);

// The strings a section write takes (each ended by a NUL, up to the empty
// one), with their NULs.
template <class Unit>
std::basic_string_view<Unit> SectionStrings(const Unit* lines) {
    std::size_t n = 0;
    while (lines[n] != Unit(0)) {
        while (lines[n] != Unit(0)) ++n;
        ++n;
    }
    return {lines, n};
}

}  // namespace ini

const ProfileBackend& OwnProfile();
