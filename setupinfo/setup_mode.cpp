#include "setupinfo/setup_mode.h"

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
