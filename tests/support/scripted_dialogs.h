#pragma once
// The platform's folder picker and open-file dialog as a window test in this
// process scripts them (through ScopedPlatformCalls): each records what the
// tool asked of it and answers as the script says. One script for the whole
// test program, since a platform call carries no context of its own.

#include <windows.h>
#include <commdlg.h>

#include <optional>
#include <source_location>
#include <string>
#include <string_view>
#include <vector>

#include "common/win32/platform_calls.h"

// What a tool asked of the folder picker.
struct FolderPickerCall {
    HWND owner = nullptr;
    std::string title;  // "(null)" for none
    UINT flags = 0;
    bool rootIsDesktop = false;
    bool noCallback = false;
    bool ownerEnabled = false;  // during the call
};

// What a tool asked of the open-file dialog.
struct FileDialogCall {
    HWND owner = nullptr;
    DWORD structSize = 0;
    std::string filter;  // the whole list, NULs included, up to the double NUL
    DWORD filterIndex = 0;
    DWORD maxFile = 0;
    bool bufferZeroed = false;
    std::string title;  // "(null)" for none
    DWORD flags = 0;
    std::string defaultExtension;  // "(null)" for none
    bool nothingElse = false;      // no initial folder, custom filter, file title buffer or hook
    bool ownerEnabled = true;      // during the call
};

enum class FolderAnswer {
    Cancel,
    Path,     // folderPath
    Virtual,  // "My Computer": an item with no path in the file system
};

struct DialogScript {
    FolderAnswer folder = FolderAnswer::Cancel;
    std::string folderPath;
    std::optional<std::string> file;  // none: the dialog is cancelled
    std::vector<FolderPickerCall> folderCalls;
    std::vector<FileDialogCall> fileCalls;

    // The picker answers `path`; an empty path cancels.
    void AnswerFolder(const std::string& path) {
        folder = path.empty() ? FolderAnswer::Cancel : FolderAnswer::Path;
        folderPath = path;
    }
};

// The script both stand-ins follow.
DialogScript& Dialogs();

// Puts the scripted picker and file dialog in place of the platform's for as
// long as `calls` lasts, with a fresh script (both cancel).
void ScriptDialogs(ScopedPlatformCalls& calls);

// The request every tool makes of the folder picker: file system folders
// only, in the new dialog style, from the desktop, without a callback, with
// its owner and title. The tools differ in whether the owner stays enabled
// while the picker is open.
void ExpectFolderRequest(const FolderPickerCall& call, HWND owner, std::string_view title,
                         bool ownerEnabled,
                         std::source_location caller = std::source_location::current());

// The request every tool makes of the open-file dialog: the Windows 95
// structure size, the first filter, a zeroed buffer of MAX_PATH - 1
// characters, hidden read-only box, existing paths and files only, nothing
// else set, and the owner disabled while the dialog runs.
void ExpectFileRequest(const FileDialogCall& call, HWND owner, std::string_view filter,
                       std::string_view title, std::string_view defaultExtension,
                       std::source_location caller = std::source_location::current());
