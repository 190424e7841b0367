#include "restart/restart_core.h"

#include "common/path_utils.h"
#include "common/settings_keys.h"

std::string_view StatusLine() { return "再起動中...\r\n"; }

PathText RestartTarget(std::string_view modulePath) {
    PathText folder = ProgramFolderOf(modulePath);
    if (folder.Empty()) return {};
    std::string_view name = LauncherProgramName;
    if (folder.Size() + name.size() > PathText::Capacity) return {};
    folder.Append(name);
    return folder;
}

BoundedText<262> TargetLine(std::string_view target) {
    BoundedText<262> line(target);
    line.Append("\r\n");
    return line;
}

std::string_view PassedParameters(std::string_view commandLine) {
    auto isBlank = [](char c) { return c == ' ' || c == '\t'; };
    std::size_t end = 0;
    if (!commandLine.empty() && commandLine.front() == '"') {
        std::size_t closing = commandLine.find('"', 1);
        end = closing == std::string_view::npos ? commandLine.size() : closing + 1;
    } else {
        while (end < commandLine.size() && !isBlank(commandLine[end])) ++end;
    }
    if (end < commandLine.size() && isBlank(commandLine[end])) ++end;
    return {commandLine.data() + end, commandLine.size() - end};
}
