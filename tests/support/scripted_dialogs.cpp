#include "tests/support/scripted_dialogs.h"

#include <shlobj.h>

#include <gtest/gtest.h>

#include "tests/support/caller_trace.h"

namespace {

DialogScript g_script;

PIDLIST_ABSOLUTE WINAPI ScriptedFolderPicker(LPBROWSEINFOA info) {
    FolderPickerCall& call = g_script.folderCalls.emplace_back();
    call.owner = info->hwndOwner;
    call.title = info->lpszTitle ? info->lpszTitle : "(null)";
    call.flags = info->ulFlags;
    call.rootIsDesktop = info->pidlRoot && info->pidlRoot->mkid.cb == 0;
    call.noCallback = info->lpfn == nullptr;
    call.ownerEnabled = IsWindowEnabled(info->hwndOwner) != FALSE;
    // Allocated by the shell allocator, which the picker sequence frees.
    PIDLIST_ABSOLUTE chosen = nullptr;
    switch (g_script.folder) {
    case FolderAnswer::Cancel:
        break;
    case FolderAnswer::Path:
        chosen = ILCreateFromPathA(g_script.folderPath.c_str());
        break;
    case FolderAnswer::Virtual:
        SHGetSpecialFolderLocation(nullptr, CSIDL_DRIVES, &chosen);
        break;
    }
    return chosen;
}

BOOL WINAPI ScriptedFileDialog(LPOPENFILENAMEA request) {
    FileDialogCall& call = g_script.fileCalls.emplace_back();
    call.owner = request->hwndOwner;
    call.structSize = request->lStructSize;
    if (request->lpstrFilter) {
        const char* end = request->lpstrFilter;
        while (end[0] || end[1]) ++end;
        call.filter.assign(request->lpstrFilter, end + 2);
    }
    call.filterIndex = request->nFilterIndex;
    call.maxFile = request->nMaxFile;
    call.bufferZeroed = request->lpstrFile != nullptr;
    for (DWORD i = 0; call.bufferZeroed && i < request->nMaxFile; ++i) {
        call.bufferZeroed = request->lpstrFile[i] == '\0';
    }
    call.title = request->lpstrTitle ? request->lpstrTitle : "(null)";
    call.flags = request->Flags;
    call.defaultExtension = request->lpstrDefExt ? request->lpstrDefExt : "(null)";
    call.nothingElse = !request->lpstrInitialDir && !request->lpstrCustomFilter &&
                       !request->lpstrFileTitle && !request->lpfnHook;
    call.ownerEnabled = IsWindowEnabled(request->hwndOwner) != FALSE;
    if (!g_script.file || request->nMaxFile == 0) return FALSE;
    lstrcpynA(request->lpstrFile, g_script.file->c_str(), static_cast<int>(request->nMaxFile));
    return TRUE;
}

}  // namespace

DialogScript& Dialogs() { return g_script; }

void ScriptDialogs(ScopedPlatformCalls& calls) {
    g_script = DialogScript{};
    calls->browseForFolder = ScriptedFolderPicker;
    calls->getOpenFileName = ScriptedFileDialog;
}

void ExpectFolderRequest(const FolderPickerCall& call, HWND owner, std::string_view title,
                         bool ownerEnabled, std::source_location caller) {
    CallerTrace trace(caller);
    EXPECT_EQ(call.owner, owner);
    EXPECT_EQ(call.title, title);
    EXPECT_EQ(call.flags, static_cast<UINT>(BIF_RETURNONLYFSDIRS | BIF_NEWDIALOGSTYLE));
    EXPECT_TRUE(call.rootIsDesktop);
    EXPECT_TRUE(call.noCallback);
    EXPECT_EQ(call.ownerEnabled, ownerEnabled) << "whether the owner is enabled while it is open";
}

void ExpectFileRequest(const FileDialogCall& call, HWND owner, std::string_view filter,
                       std::string_view title, std::string_view defaultExtension,
                       std::source_location caller) {
    CallerTrace trace(caller);
    EXPECT_EQ(call.owner, owner);
    // The values as numbers: what the dialog receives, whatever the code
    // names them.
    EXPECT_EQ(call.structSize, 76u);  // the structure without the Windows 2000 fields
    EXPECT_EQ(call.filter, filter);
    EXPECT_EQ(call.filterIndex, 1u);
    EXPECT_EQ(call.maxFile, 259u);
    EXPECT_TRUE(call.bufferZeroed);
    EXPECT_EQ(call.title, title);
    EXPECT_EQ(call.flags, 0x1804u);  // hide read-only, path and file must exist
    EXPECT_EQ(call.defaultExtension, defaultExtension);
    EXPECT_TRUE(call.nothingElse);
    EXPECT_FALSE(call.ownerEnabled) << "the owner is disabled while the dialog runs";
}
