#pragma once
// The platform calls that in-process tests answer in place of the system:
// the modal dialogs (which a test cannot click through from the same thread)
// and the two facts of the process that a tool starts from, its command line
// and its own module path. The programs always use the real calls; only a
// test replaces an entry, and nothing in the environment switches them.

#include <windows.h>
#include <commdlg.h>
#include <shlobj.h>

#include "bounded_text.h"

using PickIconProc = int(WINAPI*)(HWND owner, PWSTR path, UINT capacity, int* index);

struct PlatformCalls {
    PIDLIST_ABSOLUTE(WINAPI* browseForFolder)(LPBROWSEINFOA info);
    BOOL(WINAPI* getOpenFileName)(LPOPENFILENAMEA request);
    // Null: the icon chooser is PickIconDlg, taken from shell32 by ordinal 62
    // when it is needed.
    PickIconProc pickIcon;
    LPSTR(WINAPI* commandLine)();
    DWORD(WINAPI* moduleFileName)(HMODULE module, LPSTR path, DWORD capacity);
    // A message box blocks its thread until answered; a test answers it here.
    int(WINAPI* messageBox)(HWND owner, LPCSTR text, LPCSTR caption, UINT type);
};

PlatformCalls& Platform();

// The folder picker sequence every GUI tool runs for its folder button: COM
// around it, the desktop as root, folders of the file system only. The tool's
// particulars are parameters.
struct FolderPickerSteps {
    const char* title;
    bool disableOwner;                         // main window disabled while it is open
    void (*onOk)(PathText& path);              // a folder was chosen (may edit the path)
    void (*afterRelease)(const PathText& path);  // always, after the item lists are freed
};

void BrowseForFolder(HWND owner, const FolderPickerSteps& steps);

// The open-file dialog as the tools show it: the 76-byte form of the record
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

class SettingsFile;

// When Sidebin.ini failed the tool (the store recorded a fault), tells the
// user once, in a box owned by `owner` with its caption, naming the file and
// `outcome` (what the tool did about it); then clears the fault so the next
// step may try the file again. False when there was no fault.
bool ReportSettingsFault(HWND owner, SettingsFile& settings, const char* outcome);

// A short notice in a box owned by `owner` with its caption.
void ShowNotice(HWND owner, const char* text);
