#include "dialogs.h"

#include "path_utils.h"
#include "settings_file.h"

namespace {
PlatformCalls g_platform{SHBrowseForFolderA, GetOpenFileNameA, nullptr, GetCommandLineA,
                         GetModuleFileNameA, MessageBoxA};
}  // namespace

PlatformCalls& Platform() { return g_platform; }

// Here rather than beside the pure rule, so that a program that only needs
// the text rules (restart) does not link the dialogs in.
CommandArgument GetCommandArgument() { return GetCommandArgument(Platform().commandLine()); }

void BrowseForFolder(HWND owner, const FolderPickerSteps& steps) {
    CoInitialize(nullptr);
    IMalloc* allocator = nullptr;
    CoGetMalloc(1, &allocator);
    PIDLIST_ABSOLUTE desktop = nullptr;
    SHGetSpecialFolderLocation(owner, CSIDL_DESKTOP, &desktop);

    char displayName[MAX_PATH] = {};  // filled by the dialog, not used
    BROWSEINFOA info{};
    info.hwndOwner = owner;
    info.pidlRoot = desktop;
    info.pszDisplayName = displayName;
    info.lpszTitle = steps.title;
    info.ulFlags = BIF_RETURNONLYFSDIRS | BIF_NEWDIALOGSTYLE;

    if (steps.disableOwner) EnableWindow(owner, FALSE);
    PIDLIST_ABSOLUTE chosen = Platform().browseForFolder(&info);
    if (steps.disableOwner) EnableWindow(owner, TRUE);

    PathText path;
    if (chosen) {
        SHGetPathFromIDListA(chosen, path.Buffer());
        path.Sync();
        if (steps.onOk) steps.onOk(path);
    }
    if (allocator) {
        if (desktop) allocator->Free(desktop);
        if (chosen) allocator->Free(chosen);
        allocator->Release();
    }
    CoUninitialize();
    if (steps.afterRelease) steps.afterRelease(path);
}

bool ChooseFile(HWND owner, const FileDialogRequest& request, PathText& file) {
    file.Clear();
    OPENFILENAMEA record{};
    record.lStructSize = OPENFILENAME_SIZE_VERSION_400A;
    record.hwndOwner = owner;
    record.lpstrFilter = request.filter;
    record.nFilterIndex = 1;
    record.lpstrFile = file.Buffer();
    record.nMaxFile = PathText::Capacity;
    record.lpstrTitle = request.title;
    record.Flags = OFN_HIDEREADONLY | OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST;
    record.lpstrDefExt = request.defaultExtension;
    // Disabled while the dialog is open, so that no other handler runs meanwhile.
    EnableWindow(owner, FALSE);
    BOOL chosen = Platform().getOpenFileName(&record);
    EnableWindow(owner, TRUE);
    file.Sync();
    if (!chosen) file.Clear();
    return chosen != FALSE;
}

namespace {
void ShowBox(HWND owner, const char* text, UINT icon) {
    PathText caption;
    if (owner) GetWindowTextA(owner, caption.Buffer(), caption.BufferSize());
    caption.Sync();
    Platform().messageBox(owner, text, caption.c_str(), MB_OK | icon);
}
}  // namespace

bool ReportSettingsFault(HWND owner, SettingsFile& settings, const char* outcome) {
    if (!settings.Faulted()) return false;
    FaultMessage text = SettingsFaultMessage(settings.Fault(), settings.FilePath(), outcome);
    ShowBox(owner, text.c_str(), MB_ICONWARNING);
    settings.ClearFault();
    return true;
}

void ShowNotice(HWND owner, const char* text) { ShowBox(owner, text, MB_ICONINFORMATION); }
