#pragma once
// The platform calls that in-process tests answer in place of the system:
// the modal dialogs and the message box (which a test cannot answer from the
// thread they block), the profile functions (to leave out what Windows does
// not promise), the process's command line and module path, whether a path
// exists, and the store's pause between tries of a busy file. An entry left
// null is the real call: the programs never set one, and nothing in the
// environment does; a test sets entries through ScopedPlatformCalls, which
// puts the table back as it was.

#include <windows.h>
#include <commdlg.h>
#include <shlobj.h>

#include <type_traits>

using PickIconProc = int(WINAPI*)(HWND owner, PWSTR path, UINT capacity, int* index);

// clang-format off
struct PlatformCalls {
    PIDLIST_ABSOLUTE(WINAPI* browseForFolder)(LPBROWSEINFOA info) = nullptr;
    BOOL(WINAPI* getOpenFileName)(LPOPENFILENAMEA request) = nullptr;
    // The real one is PickIconDlg, taken from shell32 by ordinal 62 when it
    // is needed.
    PickIconProc pickIcon = nullptr;
    LPSTR(WINAPI* commandLine)() = nullptr;
    DWORD(WINAPI* moduleFileName)(HMODULE module, LPSTR path, DWORD capacity) = nullptr;
    int(WINAPI* messageBox)(HWND owner, LPCSTR text, LPCSTR caption, UINT type) = nullptr;
    // The real one is Sleep.
    void(WINAPI* pause)(DWORD milliseconds) = nullptr;
    // The profile functions, so that a test can make them behave as Windows
    // may: leave no last error behind, for one.
    DWORD(WINAPI* getPrivateProfileString)(LPCSTR section, LPCSTR key, LPCSTR fallback,
                                           LPSTR out, DWORD size, LPCSTR file) = nullptr;
    BOOL(WINAPI* writePrivateProfileString)(LPCSTR section, LPCSTR key, LPCSTR value,
                                            LPCSTR file) = nullptr;
    // The section reads and writes of the open-with list.
    DWORD(WINAPI* getPrivateProfileSection)(LPCSTR section, LPSTR out, DWORD size,
                                            LPCSTR file) = nullptr;
    DWORD(WINAPI* getPrivateProfileSectionWide)(LPCWSTR section, LPWSTR out, DWORD size,
                                                LPCWSTR file) = nullptr;
    BOOL(WINAPI* writePrivateProfileSection)(LPCSTR section, LPCSTR lines, LPCSTR file) = nullptr;
    BOOL(WINAPI* writePrivateProfileSectionWide)(LPCWSTR section, LPCWSTR lines,
                                                 LPCWSTR file) = nullptr;
    // GetFileAttributesA, where the tools ask whether a picked or dropped
    // path names anything: a test whose scripted pickers answer with paths
    // of its own making says here what exists.
    DWORD(WINAPI* fileAttributes)(LPCSTR path) = nullptr;
    // The store's look at the room on the settings file's volume (a full
    // disk cannot be made on demand).
    BOOL(WINAPI* diskFreeSpace)(LPCSTR folder, PULARGE_INTEGER available, PULARGE_INTEGER total,
                                PULARGE_INTEGER free) = nullptr;
};
// clang-format on

// The entries in force.
const PlatformCalls& PlatformOverrides();

// The call to make: the test's entry where one is set, else `real`.
template <class Call>
Call PlatformCall(Call PlatformCalls::*entry, std::type_identity_t<Call> real) {
    Call set = PlatformOverrides().*entry;
    return set ? set : real;
}

// Replaces platform calls for its lifetime (the entries set through it), then
// restores the whole table as it found it.
class ScopedPlatformCalls {
public:
    ScopedPlatformCalls();
    ~ScopedPlatformCalls();
    ScopedPlatformCalls(const ScopedPlatformCalls&) = delete;
    ScopedPlatformCalls& operator=(const ScopedPlatformCalls&) = delete;
    PlatformCalls* operator->();

private:
    PlatformCalls saved_;
};
