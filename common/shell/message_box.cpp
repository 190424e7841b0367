#include "common/shell/message_box.h"

#include "common/bounded_text.h"
#include "common/settings_file.h"
#include "common/win32/platform_calls.h"
#include "common/shell/tool_window.h"

namespace {
void ShowBox(HWND owner, const char* text, const char* caption, UINT type) {
    // At session end a box would only hold the end up until Windows ends the
    // process; what it would tell is lost either way.
    if (SessionEnded()) return;
    PlatformCall(&PlatformCalls::messageBox, MessageBoxA)(owner, text, caption, type);
}

void ShowCaptionedBox(HWND owner, const char* text, UINT icon) {
    PathText caption;
    if (owner) GetWindowTextA(owner, caption.Buffer(), PathText::BufferSize());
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

void ReportRefusedPath(HWND owner, PathProblem problem, std::string_view path,
                       const char* outcome) {
    ShowCaptionedBox(owner, RefusedPathMessage(problem, path, outcome).c_str(), MB_ICONWARNING);
}

void ShowNotice(HWND owner, const char* text) { ShowCaptionedBox(owner, text, MB_ICONINFORMATION); }

void ShowWarning(HWND owner, const char* text) { ShowCaptionedBox(owner, text, MB_ICONWARNING); }

void ShowPlainBox(HWND owner, const char* text) { ShowBox(owner, text, "", MB_OK); }
