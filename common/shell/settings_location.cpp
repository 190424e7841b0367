#include "common/shell/settings_location.h"

#include "common/bounded_text.h"
#include "common/chosen_path.h"
#include "common/path_utils.h"
#include "common/settings_file.h"
#include "common/shell/message_box.h"
#include "common/win32/path_presence.h"
#include "common/win32/process.h"

bool LocateOwnSettingsFile(HWND owner, SettingsFile& settings, const char* outcome) {
    PathText own = OwnModulePath();
    PathText folder(FolderOfPath(own));
    PathProblem problem = ProblemOfOwnPath(own, PresenceOf(folder.c_str()));
    if (problem != PathProblem::None) {
        ShowWarning(owner, OwnPathMessage(problem, own, outcome).c_str());
        return false;
    }
    settings.LocateFromModulePath(own);
    return true;
}

bool AcceptChosenPath(HWND owner, const char* path, std::size_t capacity, const char* outcome) {
    PathProblem problem = ProblemOfPath(path, capacity, PresenceOf(path));
    if (problem == PathProblem::None) return true;
    ReportRefusedPath(owner, problem, path, outcome);
    return false;
}
