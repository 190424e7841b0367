#include "itemprop/icon_location.h"

#include "common/path_utils.h"
#include "itemprop/item_record.h"

namespace {

constexpr std::string_view kIconFileEnding = ".ico";  // exact: ".ICO" is a module
constexpr std::string_view kSystemRootPlaceholder = "%SystemRoot%";
constexpr std::string_view kWindirPlaceholder = "%windir%";
constexpr std::string_view kProgramFilesPlaceholder = "%ProgramFiles%";

}  // namespace

IconLocation ParseIconLocation(std::string_view text) {
    IconLocation location;
    // Only a comma before the last character introduces an index; a trailing
    // comma alone leaves the text without one.
    std::size_t indexComma =
        text.size() >= 2 ? text.rfind(',', text.size() - 2) : std::string_view::npos;
    if (indexComma == std::string_view::npos) return location;
    location.hasIndex = true;
    location.index = ItemNumberFromText(Slice(text, indexComma + 1));
    // The path itself may hold commas: it ends at the last comma of the text.
    location.path.Assign(Slice(text, 0, text.rfind(',')));
    return location;
}

bool IsIconFileName(std::string_view path) { return path.ends_with(kIconFileEnding); }

// The chooser reports paths under the Windows folder with the placeholder
// in front. Only a leading placeholder is the Windows folder: elsewhere the
// same characters are part of a folder name, and replacing the front of the
// path for them would name a different file.
std::size_t WindowsPlaceholderLength(std::string_view path) {
    if (path.starts_with(kSystemRootPlaceholder)) return kSystemRootPlaceholder.size();
    if (path.starts_with(kWindirPlaceholder)) return kWindirPlaceholder.size();
    return 0;
}

bool HasProgramFilesPlaceholder(std::string_view path) {
    return path.find(kProgramFilesPlaceholder) != std::string_view::npos;
}

bool NamesUnexpandedProgramFiles(std::string_view path) {
    return WindowsPlaceholderLength(path) == 0 && HasProgramFilesPlaceholder(path);
}

ValueText ReplacePlaceholder(std::string_view path, std::size_t placeholderLength,
                             std::string_view windowsFolder) {
    ValueText expanded(windowsFolder);
    expanded.Append(Slice(path, placeholderLength));
    return expanded;
}

bool FormatIconLocation(std::string_view path, std::int32_t index, ValueText& location) {
    // One byte more than a value holds, so a location that would be cut shows.
    BoundedText<ValueText::Capacity + 2> text(path);
    text.Append(',').AppendDecimal(index);
    if (text.Size() > ValueText::Capacity) return false;
    location.Assign(text);
    return true;
}
