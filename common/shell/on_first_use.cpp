#include "common/shell/on_first_use.h"

#include <string_view>
#include <type_traits>

#include "common/bounded_text.h"

namespace on_first_use {
namespace {

struct Library {
    const char* name;
    HMODULE module = nullptr;
    bool tried = false;
};

// The system folder's copy of `name`. LOAD_LIBRARY_SEARCH_SYSTEM32 is known
// to LoadLibraryExA only where AddDllDirectory exists (Windows 8, or Windows
// 7 and Vista with KB2533623); elsewhere the call would fail, so the library
// is named by its full path in the folder GetSystemDirectoryA gives.
HMODULE LoadSystemLibrary(const char* name) {
    HMODULE kernel = GetModuleHandleA("kernel32.dll");
    if (kernel && GetProcAddress(kernel, "AddDllDirectory")) {
        return LoadLibraryExA(name, nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
    }
    PathText path;
    UINT length = GetSystemDirectoryA(path.Buffer(), PathText::BufferSize());
    if (length == 0 || length >= static_cast<UINT>(PathText::BufferSize())) return nullptr;
    path.Sync();
    std::string_view file(name);
    // A cut path would name another file.
    if (path.Size() + 1 + file.size() > PathText::Capacity) return nullptr;
    path.Append('\\').Append(file);
    return LoadLibraryA(path.c_str());
}

// Loaded for the rest of the run once needed: the process ends soon after
// its one window, and a dialog may well be opened again.
Library g_comdlg32{"comdlg32.dll"};
Library g_shell32{"shell32.dll"};
Library g_ole32{"ole32.dll"};

// One function of a library, looked up on its first call.
template <class Function>
struct Entry {
    Library& library;
    const char* exportName;  // a name, or an ordinal (MAKEINTRESOURCEA)
    Function function = nullptr;
    bool tried = false;

    Function Get() {
        if (tried) return function;
        tried = true;
        if (!library.tried) {
            library.tried = true;
            library.module = LoadSystemLibrary(library.name);
        }
        if (!library.module) return nullptr;
        // The detour through a function type without parameters is the one
        // cast of FARPROC that -Wextra allows.
        FARPROC found = GetProcAddress(library.module, exportName);
        function = reinterpret_cast<Function>(reinterpret_cast<void (*)()>(found));
        return function;
    }
};

}  // namespace

// Each row of the lists becomes its table entry and its wrapper. The wrapper
// must have the platform's signature; the check says so where a row's
// parameters were written otherwise. `name` is a name (::name, g_##name),
// which no parentheses may enclose.
// NOLINTBEGIN(bugprone-macro-parentheses)
#define SIDEBIN_DEFINE_CALL(library, exportName, result, name, parameters, arguments, failure) \
    static_assert(std::is_same_v<decltype(&name), decltype(&::name)>);                         \
    namespace {                                                                                \
    Entry<decltype(&::name)> g_##name{library, exportName};                                    \
    }                                                                                          \
    result WINAPI name parameters {                                                            \
        if (auto call = g_##name.Get()) return call arguments;                                 \
        failure;                                                                               \
    }
// NOLINTEND(bugprone-macro-parentheses)
#define SIDEBIN_DEFINE_NAMED(result, name, parameters, arguments, failure) \
    SIDEBIN_DEFINE_CALL(SIDEBIN_LIBRARY, #name, result, name, parameters, arguments, failure)
#define SIDEBIN_DEFINE_ORDINAL(ordinal, result, name, parameters, arguments, failure)         \
    SIDEBIN_DEFINE_CALL(SIDEBIN_LIBRARY, MAKEINTRESOURCEA(ordinal), result, name, parameters, \
                        arguments, failure)

#define SIDEBIN_LIBRARY g_comdlg32
SIDEBIN_COMDLG32_CALLS(SIDEBIN_DEFINE_NAMED, SIDEBIN_DEFINE_ORDINAL)
#undef SIDEBIN_LIBRARY
#define SIDEBIN_LIBRARY g_shell32
SIDEBIN_SHELL32_CALLS(SIDEBIN_DEFINE_NAMED, SIDEBIN_DEFINE_ORDINAL)
#undef SIDEBIN_LIBRARY
#define SIDEBIN_LIBRARY g_ole32
SIDEBIN_OLE32_CALLS(SIDEBIN_DEFINE_NAMED, SIDEBIN_DEFINE_ORDINAL)
#undef SIDEBIN_LIBRARY

}  // namespace on_first_use
