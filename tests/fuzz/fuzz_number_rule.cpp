// Any bytes as an item argument or icon index: the number reading rule never
// reads past the text, its result's key reads back as the same number, and
// blanks in front, a sign and what follows the number behave as the rule says.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <string>

#include "itemprop/item_record.h"

namespace {

constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Exactly the input's bytes, no terminator: a read past the end shows.
    std::string text(reinterpret_cast<const char*>(data), size);
    std::int32_t number = ItemNumberFromText(text);

    // The key of any number is read back as that number.
    if (ItemNumberFromText(ItemKeyOf(number).View()) != number) std::abort();

    // Blanks and tabs in front do not count.
    if (ItemNumberFromText(" \t " + text) != number) std::abort();

    // A sign in front of plain digits negates, except at the ends of the
    // range, where the value is held rather than wrapped.
    if (!text.empty() && IsDigit(text[0])) {
        std::int32_t negated = ItemNumberFromText("-" + text);
        if (number < 0) std::abort();
        if (number != kMax && negated != -number) std::abort();
        if (number == kMax && negated != kMin && negated != -kMax) std::abort();
        if (ItemNumberFromText("+" + text) != number) std::abort();
        // What follows the digits does not change the number.
        if (text.find_first_not_of("0123456789") == std::string::npos &&
            ItemNumberFromText(text + "x1") != number) {
            std::abort();
        }
    }
    return 0;
}
