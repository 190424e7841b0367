// Any bytes as an "ItemIcon" value: the path and index it is split into come
// from the text itself, a formatted location reads back as its path and
// index, and the placeholder replacement never overruns a value.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "itemprop/icon_location.h"
#include "itemprop/item_record.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider input(data, size);
    std::int32_t index = input.ConsumeIntegral<std::int32_t>();
    std::string windowsFolder = input.ConsumeRandomLengthString(300);
    std::string text = input.ConsumeRemainingBytesAsString();

    IconLocation parsed = ParseIconLocation(text);
    std::size_t lastComma = text.rfind(',');
    bool commaBeforeEnd = text.size() >= 2 && text.find(',') < text.size() - 1;
    if (parsed.hasIndex != commaBeforeEnd) std::abort();
    if (parsed.hasIndex) {
        // The path is the text before the last comma, cut only where a value is.
        std::string before = text.substr(0, lastComma);
        if (before.substr(0, ValueText::Capacity) != parsed.path.View()) std::abort();
        std::size_t indexComma = text.rfind(',', text.size() - 2);
        if (parsed.index != ItemNumberFromText(std::string_view(text).substr(indexComma + 1))) {
            std::abort();
        }
    } else if (!parsed.path.Empty() || parsed.index != 0) {
        std::abort();
    }

    // A location as the chooser stores it reads back as its path and index,
    // whatever commas the path holds.
    // One that would not fit a value is refused rather than cut.
    std::string path = text.substr(0, 600);
    ValueText location;
    bool fits = path.size() + 1 + std::to_string(index).size() <= ValueText::Capacity;
    if (FormatIconLocation(path, index, location) != fits) std::abort();
    if (fits) {
        IconLocation back = ParseIconLocation(location);
        if (!back.hasIndex || back.path.View() != path || back.index != index) std::abort();
    }

    std::size_t placeholder = WindowsPlaceholderLength(text);
    if (placeholder > text.size()) std::abort();
    ValueText expanded = ReplacePlaceholder(text, placeholder, windowsFolder);
    std::string whole = windowsFolder + text.substr(placeholder);
    if (expanded.View() != std::string_view(whole).substr(0, ValueText::Capacity)) std::abort();
    (void)IsIconFileName(text);
    if (NamesUnexpandedProgramFiles(text) !=
        (placeholder == 0 && HasProgramFilesPlaceholder(text))) {
        std::abort();
    }
    return 0;
}
