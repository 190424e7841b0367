#pragma once
// The functions of the libraries that only a dialog, a drop or a shortcut
// needs (comdlg32, shell32's pickers, icon chooser and drops, ole32), loaded
// the first time one is called rather than when the tool starts: a tool that
// opens no dialog never maps them, and its start does not pay for them. Each
// library is loaded once, from the system folder (never from the tool's own
// folder or the current one, where a planted DLL of the same name would run
// inside the tool), and each function looked up once with GetProcAddress. A
// library or function that cannot be had makes that call fail with the value
// its own failure gives (no folder, no file, E_FAIL, no dropped file), never
// a crash.
//
// The linker's delay-load is not used: mingw's delay-load library leaves a
// null pointer for a function that is only called directly, and the first
// call crashes.

#include <windows.h>
#include <commdlg.h>
#include <objbase.h>
#include <shellapi.h>
#include <shlobj.h>

// One list per library, the one place each function is written: the
// declarations below, the lookup table and the wrappers (on_first_use.cpp)
// are all made from it. A row is
//   NAMED(result, name, (parameters), (arguments), what a call without the
//         function does)
// or, for a function the library exports by ordinal only,
//   ORDINAL(ordinal, result, name, (parameters), (arguments), failure).
// Each wrapper has the platform function's own signature, so that it can
// stand wherever the function would (platform_calls.h).
// clang-format off
#define SIDEBIN_COMDLG32_CALLS(NAMED, ORDINAL)                                               \
    NAMED(BOOL, GetOpenFileNameA, (LPOPENFILENAMEA request), (request), return FALSE)
// clang-format on

// clang-format off
#define SIDEBIN_SHELL32_CALLS(NAMED, ORDINAL)                                                \
    NAMED(PIDLIST_ABSOLUTE, SHBrowseForFolderA, (LPBROWSEINFOA info), (info), return nullptr) \
    NAMED(BOOL, SHGetPathFromIDListA, (PCIDLIST_ABSOLUTE list, LPSTR path), (list, path),    \
          if (path) path[0] = '\0'; return FALSE)                                            \
    NAMED(HRESULT, SHGetSpecialFolderLocation,                                               \
          (HWND owner, int folder, PIDLIST_ABSOLUTE* list), (owner, folder, list),           \
          if (list) *list = nullptr; return E_FAIL)                                          \
    NAMED(UINT, DragQueryFileA, (HDROP drop, UINT index, LPSTR file, UINT capacity),         \
          (drop, index, file, capacity), if (file && capacity) file[0] = '\0'; return 0)     \
    /* Without shell32 the drop's memory cannot be released the shell's way; */              \
    /* it is a global block the sender allocated, so it is freed as one. */                  \
    NAMED(void, DragFinish, (HDROP drop), (drop), GlobalFree(drop))                          \
    /* The icon chooser, by its ordinal: older shell32s export it by no name. */             \
    ORDINAL(62, int, PickIconDlg, (HWND owner, PWSTR path, UINT capacity, int* index),       \
            (owner, path, capacity, index), return 0)
// clang-format on

// clang-format off
#define SIDEBIN_OLE32_CALLS(NAMED, ORDINAL)                                                  \
    NAMED(HRESULT, CoInitialize, (LPVOID reserved), (reserved), return E_FAIL)               \
    NAMED(void, CoUninitialize, (), (), return)                                              \
    NAMED(HRESULT, CoCreateInstance,                                                         \
          (REFCLSID cls, LPUNKNOWN outer, DWORD context, REFIID iid, LPVOID* object),        \
          (cls, outer, context, iid, object), if (object) *object = nullptr; return E_FAIL)  \
    /* Without ole32 there is no task memory to free: nothing was allocated. */              \
    NAMED(void, CoTaskMemFree, (LPVOID block), (block), return)
// clang-format on

namespace on_first_use {

#define SIDEBIN_DECLARE_NAMED(result, name, parameters, arguments, failure) \
    result WINAPI name parameters;
#define SIDEBIN_DECLARE_ORDINAL(ordinal, result, name, parameters, arguments, failure) \
    result WINAPI name parameters;
SIDEBIN_COMDLG32_CALLS(SIDEBIN_DECLARE_NAMED, SIDEBIN_DECLARE_ORDINAL)
SIDEBIN_SHELL32_CALLS(SIDEBIN_DECLARE_NAMED, SIDEBIN_DECLARE_ORDINAL)
SIDEBIN_OLE32_CALLS(SIDEBIN_DECLARE_NAMED, SIDEBIN_DECLARE_ORDINAL)
#undef SIDEBIN_DECLARE_NAMED
#undef SIDEBIN_DECLARE_ORDINAL

}  // namespace on_first_use
