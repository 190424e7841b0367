#include "common/win32/message_box.h"

#include "common/bounded_text.h"
#include "common/settings_file.h"
#include "common/path_utils.h"
#include "common/win32/path_presence.h"
#include "common/win32/platform_calls.h"
#include "common/win32/process.h"
#include "common/win32/tool_window.h"

namespace {
void ShowBox(HWND owner, const char* text, const char* caption, UINT type) {
    // At session end a box would only hold the end up until Windows ends the
    // process; what it would tell is lost either way.
    if (SessionEnded()) return;
    PlatformCall(&PlatformCalls::messageBox, MessageBoxA)(owner, text, caption, type);
}

void ShowCaptionedBox(HWND owner, const char* text, UINT icon) {
    PathText caption;
    if (owner) GetWindowTextA(owner, caption.Buffer(), caption.BufferSize());
    caption.Sync();
    ShowBox(owner, text, caption.c_str(), MB_OK | icon);
}
}  // namespace

bool ReportSettingsFault(HWND owner, SettingsFile& settings, const char* outcome) {
    if (!settings.Faulted()) return false;
    FaultMessage text = SettingsFaultMessage(settings.Fault(), settings.FilePath(), outcome);
    // Cleared before the box waits for the user: a close that runs while it
    // is open (the session ending) tries the file again rather than skip
    // every write for a fault already told.
    settings.ClearFault();
    ShowCaptionedBox(owner, text.c_str(), MB_ICONWARNING);
    return true;
}

bool LocateOwnSettingsFile(HWND owner, SettingsFile& settings, const char* outcome) {
    PathText own = OwnModulePath();
    PathText folder(FolderOfPath(own));
    PathProblem problem = ProblemOfOwnPath(own, PresenceOf(folder.c_str()));
    if (problem != PathProblem::None) {
        ShowCaptionedBox(owner, OwnPathMessage(problem, own, outcome).c_str(), MB_ICONWARNING);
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

void ReportRefusedPath(HWND owner, PathProblem problem, std::string_view path,
                       const char* outcome) {
    ShowCaptionedBox(owner, RefusedPathMessage(problem, path, outcome).c_str(), MB_ICONWARNING);
}

void ShowNotice(HWND owner, const char* text) { ShowCaptionedBox(owner, text, MB_ICONINFORMATION); }

void ShowPlainBox(HWND owner, const char* text) { ShowBox(owner, text, "", MB_OK); }
