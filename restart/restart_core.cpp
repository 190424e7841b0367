#include "restart/restart_core.h"

#include "common/launcher_contract.h"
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

RestartOutcome TargetOutcome(std::string_view target, std::uint32_t attributes) {
    if (target.empty()) return RestartOutcome::NoTarget;
    if (attributes == NoFileAttributes) return RestartOutcome::Missing;
    if (attributes & FolderAttribute) return RestartOutcome::NotAFile;
    return RestartOutcome::Started;
}

RestartOutcome OwnFolderOutcome(std::string_view modulePath, PathPresence folderPresence) {
    if (modulePath.empty()) return RestartOutcome::Started;
    return ProblemOfOwnPath(modulePath, folderPresence) == PathProblem::None
               ? RestartOutcome::Started
               : RestartOutcome::OwnFolderUnnamed;
}

RestartOutcome StartOutcome(std::intptr_t shellResult) {
    return shellResult > 32 ? RestartOutcome::Started : RestartOutcome::Refused;
}

// clang-format off
int RestartExitCode(RestartOutcome outcome) {
    switch (outcome) {
    case RestartOutcome::Started: return restart_exit::Started;
    case RestartOutcome::NoTarget: return restart_exit::NoTarget;
    case RestartOutcome::Missing: return restart_exit::Missing;
    case RestartOutcome::NotAFile: return restart_exit::NotAFile;
    case RestartOutcome::Refused: return restart_exit::Refused;
    case RestartOutcome::OwnFolderUnnamed: return restart_exit::OwnFolderUnnamed;
    }
    return restart_exit::Refused;
}
// clang-format on

OutcomeText OutcomeLine(RestartOutcome outcome, std::string_view target,
                        std::intptr_t shellResult) {
    OutcomeText line;
    switch (outcome) {
    case RestartOutcome::Started:
        line.Append(target);
        break;
    case RestartOutcome::NoTarget:
        line.Append(LauncherProgramName).Append(" の場所を決められません");
        break;
    case RestartOutcome::Missing:
        line.Append("ファイルがありません: ").Append(target);
        break;
    case RestartOutcome::NotAFile:
        line.Append("ファイルではありません: ").Append(target);
        break;
    case RestartOutcome::Refused:
        line.Append("起動できませんでした (エラー ").AppendDecimal(shellResult).Append("): ");
        line.Append(target);
        break;
    case RestartOutcome::OwnFolderUnnamed:
        // Only a '?' or a folder that is not there gives this outcome, so a
        // path without a '?' is the missing folder.
        line.Append(OwnPathLine(ProblemOfOwnPath(target, PathPresence::Absent), target));
        break;
    }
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
