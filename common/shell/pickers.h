#pragma once
// The platform's pickers as the tools show them: the folder browser and the
// open-file dialog.

#include <windows.h>

#include "common/bounded_text.h"

// The folder picker sequence every GUI tool runs for its folder button: COM
// around it, the desktop as root, folders of the file system only. The tool's
// particulars are parameters.
struct FolderPickerSteps {
    const char* title;
    bool disableOwner;                           // main window disabled while it is open
    void (*onOk)(PathText& path);                // a folder was chosen (may edit the path)
    void (*afterRelease)(const PathText& path);  // always, after the item lists are freed
};

void BrowseForFolder(HWND owner, const FolderPickerSteps& steps);

// The open-file dialog: the 76-byte form of the record
// (OPENFILENAME_SIZE_VERSION_400A, which every version of the dialog
// accepts), one filter entry, a file buffer of 259 characters, existing files
// only, the owner disabled while it is open. True with the full path in
// `file` when the user chose one.
struct FileDialogRequest {
    const char* filter;  // display text, NUL, pattern (the literal's NUL ends the list)
    const char* title;
    const char* defaultExtension;
};

bool ChooseFile(HWND owner, const FileDialogRequest& request, PathText& file);
