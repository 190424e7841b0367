#include "common/win32/on_first_use.h"

namespace on_first_use {
namespace {

struct Library {
    const char* name;
    HMODULE module = nullptr;
    bool tried = false;
};

// Loaded for the rest of the run once needed: the process ends soon after
// its one window, and a dialog may well be opened again.
Library g_comdlg32{"comdlg32.dll"};
Library g_shell32{"shell32.dll"};
Library g_ole32{"ole32.dll"};

// One function of a library, looked up on its first call.
template <class Function>
struct Entry {
    Library& library;
    const char* name;
    Function function = nullptr;
    bool tried = false;

    Function Get() {
        if (tried) return function;
        tried = true;
        if (!library.tried) {
            library.tried = true;
            library.module = LoadLibraryA(library.name);
        }
        if (!library.module) return nullptr;
        // The detour through a function type without parameters is the one
        // cast of FARPROC that -Wextra allows.
        FARPROC found = GetProcAddress(library.module, name);
        function = reinterpret_cast<Function>(reinterpret_cast<void (*)()>(found));
        return function;
    }
};

Entry<decltype(&::GetOpenFileNameA)> g_getOpenFileName{g_comdlg32, "GetOpenFileNameA"};
Entry<decltype(&::SHBrowseForFolderA)> g_browseForFolder{g_shell32, "SHBrowseForFolderA"};
Entry<decltype(&::SHGetPathFromIDListA)> g_pathFromIdList{g_shell32, "SHGetPathFromIDListA"};
Entry<decltype(&::SHGetSpecialFolderLocation)> g_specialFolder{g_shell32,
                                                               "SHGetSpecialFolderLocation"};
Entry<decltype(&::DragQueryFileA)> g_dragQueryFile{g_shell32, "DragQueryFileA"};
Entry<decltype(&::DragFinish)> g_dragFinish{g_shell32, "DragFinish"};
Entry<decltype(&::CoInitialize)> g_coInitialize{g_ole32, "CoInitialize"};
Entry<decltype(&::CoUninitialize)> g_coUninitialize{g_ole32, "CoUninitialize"};
Entry<decltype(&::CoGetMalloc)> g_coGetMalloc{g_ole32, "CoGetMalloc"};
Entry<decltype(&::CoCreateInstance)> g_coCreateInstance{g_ole32, "CoCreateInstance"};

}  // namespace

BOOL WINAPI GetOpenFileNameA(LPOPENFILENAMEA request) {
    auto call = g_getOpenFileName.Get();
    return call ? call(request) : FALSE;
}

PIDLIST_ABSOLUTE WINAPI SHBrowseForFolderA(LPBROWSEINFOA info) {
    auto call = g_browseForFolder.Get();
    return call ? call(info) : nullptr;
}

BOOL WINAPI SHGetPathFromIDListA(PCIDLIST_ABSOLUTE list, LPSTR path) {
    auto call = g_pathFromIdList.Get();
    if (call) return call(list, path);
    if (path) path[0] = '\0';
    return FALSE;
}

HRESULT WINAPI SHGetSpecialFolderLocation(HWND owner, int folder, PIDLIST_ABSOLUTE* list) {
    auto call = g_specialFolder.Get();
    if (call) return call(owner, folder, list);
    if (list) *list = nullptr;
    return E_FAIL;
}

UINT WINAPI DragQueryFileA(HDROP drop, UINT index, LPSTR file, UINT capacity) {
    auto call = g_dragQueryFile.Get();
    if (call) return call(drop, index, file, capacity);
    if (file && capacity) file[0] = '\0';
    return 0;
}

// Without shell32 the drop's memory cannot be released the shell's way; it
// is a global block the sender allocated, so it is freed as one.
void WINAPI DragFinish(HDROP drop) {
    if (auto call = g_dragFinish.Get()) call(drop);
    else GlobalFree(drop);
}

HRESULT WINAPI CoInitialize(LPVOID reserved) {
    auto call = g_coInitialize.Get();
    return call ? call(reserved) : E_FAIL;
}

void WINAPI CoUninitialize() {
    if (auto call = g_coUninitialize.Get()) call();
}

HRESULT WINAPI CoGetMalloc(DWORD context, LPMALLOC* allocator) {
    auto call = g_coGetMalloc.Get();
    if (call) return call(context, allocator);
    if (allocator) *allocator = nullptr;
    return E_FAIL;
}

HRESULT WINAPI CoCreateInstance(REFCLSID cls, LPUNKNOWN outer, DWORD context, REFIID iid,
                                LPVOID* object) {
    auto call = g_coCreateInstance.Get();
    if (call) return call(cls, outer, context, iid, object);
    if (object) *object = nullptr;
    return E_FAIL;
}

}  // namespace on_first_use
