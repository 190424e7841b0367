#include "common/shell/pickers.h"

#include <commdlg.h>
#include <shlobj.h>

#include "common/win32/owners.h"
#include "common/win32/platform_calls.h"
#include "common/shell/tool_window.h"

void BrowseForFolder(HWND owner, const FolderPickerSteps& steps) {
    PathText path;
    {
        // The item lists are freed before COM ends (they are declared after it).
        ComScope com;
        UniqueItemList desktop;
        on_first_use::SHGetSpecialFolderLocation(owner, CSIDL_DESKTOP, desktop.Put());

        char displayName[MAX_PATH] = {};  // filled by the dialog, not used
        BROWSEINFOA info{};
        info.hwndOwner = owner;
        info.pidlRoot = desktop.Get();
        info.pszDisplayName = displayName;
        info.lpszTitle = steps.title;
        info.ulFlags = BIF_RETURNONLYFSDIRS | BIF_NEWDIALOGSTYLE;

        auto browse =
            PlatformCall(&PlatformCalls::browseForFolder, on_first_use::SHBrowseForFolderA);
        if (steps.disableOwner) EnableWindow(owner, FALSE);
        UniqueItemList chosen(browse(&info));
        if (steps.disableOwner) EnableWindow(owner, TRUE);

        // The tool may have closed while the picker was open (the session
        // ended): an answer then is taken for none.
        if (chosen && !ToolClosed()) {
            on_first_use::SHGetPathFromIDListA(chosen.Get(), path.Buffer());
            path.Sync();
            if (steps.onOk) steps.onOk(path);
        }
    }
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
    auto open = PlatformCall(&PlatformCalls::getOpenFileName, on_first_use::GetOpenFileNameA);
    // Disabled while the dialog is open, so that no other handler runs meanwhile.
    EnableWindow(owner, FALSE);
    BOOL chosen = open(&record);
    EnableWindow(owner, TRUE);
    file.Sync();
    // The tool may have closed while the dialog was open (the session ended):
    // an answer then is taken for none.
    if (!chosen || ToolClosed()) {
        file.Clear();
        return false;
    }
    return true;
}
