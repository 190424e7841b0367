#include "setupinfo/setup_mode.h"

#include "common/platform_text.h"

namespace {

// True when the text ends with the one-byte character c, not with the second
// byte of a double-byte character that has the same value.
bool EndsWithOneByte(std::string_view text, char c) {
    bool ends = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        ends = text[i] == c;
        if (IsLeadByte(static_cast<unsigned char>(text[i])) && i + 1 < text.size()) {
            ends = false;
            ++i;
        }
    }
    return ends;
}

}  // namespace

SetupChoice ChooseSetupMode(const CommandArgument& argument) {
    std::string_view text = argument.View();
    if (EndsWithOneByte(text, 'F')) {
        text.remove_suffix(1);
        return {SetupMode::Setup, text};
    }
    return {SetupMode::Version, text};
}

RootFolderText RootFolderFromPicked(std::string_view picked) {
    if (picked.empty()) return {};
    RootFolderText folder(picked);
    if (!EndsWithOneByte(picked, '\\')) folder.Append('\\');
    return folder;
}
