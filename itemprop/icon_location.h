#pragma once
// The icon location "ItemIcon" holds (a path, a comma, a signed index) and the
// paths the icon chooser reports: plain rules over texts, no platform call.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "common/bounded_text.h"

struct IconLocation {
    bool hasIndex = false;  // false: no comma before the last character
    ValueText path;         // the text before the last comma
    std::int32_t index = 0;
};

IconLocation ParseIconLocation(std::string_view text);

// An icon file is recognised by its last four characters being exactly
// ".ico"; any other file (".ICO" included) is opened as a module.
bool IsIconFileName(std::string_view path);

// The placeholder a path from the icon chooser opens with: the length of a
// leading "%SystemRoot%" or "%windir%" (0 for none).
std::size_t WindowsPlaceholderLength(std::string_view path);
// The path names "%ProgramFiles%", which is not expanded.
bool HasProgramFilesPlaceholder(std::string_view path);
// A chosen path the tool leaves as it is although it names a placeholder:
// "%ProgramFiles%" without a leading Windows placeholder. The user is told
// that this is not done yet.
bool NamesUnexpandedProgramFiles(std::string_view path);
// The Windows folder in place of the first placeholderLength bytes.
ValueText ReplacePlaceholder(std::string_view path, std::size_t placeholderLength,
                             std::string_view windowsFolder);

// "path,index" as "ItemIcon" stores it, the index in plain decimal. False when
// it does not fit the 511 characters the store reads back.
bool FormatIconLocation(std::string_view path, std::int32_t index, ValueText& location);
