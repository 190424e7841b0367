#include "setupinfo/setup_mode.h"

#include "common/launcher_contract.h"

// One byte, so that a double-byte character's second byte is never taken for it.
static_assert(sizeof SetupModeSuffix == 2);

SetupChoice ChooseSetupMode(const CommandArgument& argument) {
    std::string_view text = argument.View();
    if (EndsWithOneByte(text, SetupModeSuffix[0])) {
        text.remove_suffix(1);
        return {SetupMode::Setup, text};
    }
    return {SetupMode::Version, text};
}

RootFolderText RootFolderFromPicked(std::string_view picked) {
    if (picked.empty()) return {};
    RootFolderText folder(picked);
    EndWithBackslash(folder);
    return folder;
}
