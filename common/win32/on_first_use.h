#pragma once
// The functions of the libraries that only a dialog, a drop or a shortcut
// needs (comdlg32, shell32's pickers and drops, ole32), loaded the first time
// one is called rather than when the tool starts: a tool that opens no dialog
// never maps them, and its start does not pay for them. Each library is
// loaded once with LoadLibraryA and each function looked up once with
// GetProcAddress. A library or function that cannot be had makes that call
// fail with the value its own failure gives (no folder, no file, E_FAIL, no
// dropped file), never a crash.
//
// The linker's delay-load is not used: mingw's delay-load library leaves a
// null pointer for a function that is only called directly, and the first
// call crashes.

#include <windows.h>
#include <commdlg.h>
#include <objbase.h>
#include <shellapi.h>
#include <shlobj.h>

namespace on_first_use {

// comdlg32
BOOL WINAPI GetOpenFileNameA(LPOPENFILENAMEA request);

// shell32
PIDLIST_ABSOLUTE WINAPI SHBrowseForFolderA(LPBROWSEINFOA info);
BOOL WINAPI SHGetPathFromIDListA(PCIDLIST_ABSOLUTE list, LPSTR path);
HRESULT WINAPI SHGetSpecialFolderLocation(HWND owner, int folder, PIDLIST_ABSOLUTE* list);
UINT WINAPI DragQueryFileA(HDROP drop, UINT index, LPSTR file, UINT capacity);
void WINAPI DragFinish(HDROP drop);

// ole32
HRESULT WINAPI CoInitialize(LPVOID reserved);
void WINAPI CoUninitialize();
HRESULT WINAPI CoGetMalloc(DWORD context, LPMALLOC* allocator);
HRESULT WINAPI CoCreateInstance(REFCLSID cls, LPUNKNOWN outer, DWORD context, REFIID iid,
                                LPVOID* object);

}  // namespace on_first_use
