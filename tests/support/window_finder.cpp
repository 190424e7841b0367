#include "tests/support/window_finder.h"

#include <string>

namespace {

// The program file a process runs, or empty.
std::string ImageOf(DWORD processId) {
    HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, processId);
    if (!process) return "";
    char path[MAX_PATH] = {};
    DWORD size = MAX_PATH;
    if (!QueryFullProcessImageNameA(process, 0, path, &size)) path[0] = '\0';
    CloseHandle(process);
    return path;
}

struct Search {
    const WindowQuery& query;
    HWND found;
};

BOOL CALLBACK Match(HWND window, LPARAM parameter) {
    auto& search = *reinterpret_cast<Search*>(parameter);
    const WindowQuery& query = search.query;
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    if ((!query.hiddenToo && !IsWindowVisible(window)) || window == query.exclude) return TRUE;
    if (query.processId && owner != query.processId) return TRUE;
    if (query.ownerless && GetWindow(window, GW_OWNER)) return TRUE;
    char text[512] = {};
    if (query.cls) {
        GetClassNameA(window, text, sizeof text);
        if (lstrcmpA(text, query.cls) != 0) return TRUE;
    }
    if (query.caption) {
        GetWindowTextA(window, text, sizeof text);
        if (lstrcmpA(text, query.caption) != 0) return TRUE;
    }
    // Last: it opens the process.
    if (query.image && lstrcmpiA(ImageOf(owner).c_str(), query.image) != 0) return TRUE;
    search.found = window;
    return FALSE;
}

}  // namespace

HWND FindTopWindow(const WindowQuery& query) {
    Search search{query, nullptr};
    EnumWindows(Match, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

HWND WaitForTopWindow(const WindowQuery& query, DWORD timeoutMs) {
    DWORD start = GetTickCount();
    do {
        if (HWND found = FindTopWindow(query)) return found;
        Sleep(50);
    } while (GetTickCount() - start < timeoutMs);
    return nullptr;
}
