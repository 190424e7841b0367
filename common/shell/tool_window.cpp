#include "common/shell/tool_window.h"

#include "common/win32/owners.h"

namespace {

struct ShellState {
    const ToolWindowSpec* spec = nullptr;
    HWND main = nullptr;
    UniqueGdiObject font;
    UniqueGdiObject brush;
    bool loading = false;      // the load routine is running (a box of it may be open)
    bool closed = false;       // the close routine has begun
    bool closing = false;      // the close routine is running (a box of it may be open)
    bool closedAgain = false;  // ... and has run a second time at session end
    bool gaveUp = false;       // the load routine could not go on, or the session ended in it
    bool sessionEnded = false;
};
ShellState g_shell;

constexpr char kDialogClass[] = "NORMALDLG";
constexpr char kMainClass[] = "NORMAL0";

void CreateControl(const ControlSpec& row) {
    HWND control = CreateWindowExA(
        row.exStyle, row.cls, row.text, WS_CHILD | WS_VISIBLE | row.style, row.x, row.y, row.width,
        row.height, g_shell.main, reinterpret_cast<HMENU>(static_cast<UINT_PTR>(row.id)),
        GetModuleHandleA(nullptr), nullptr);
    // Every row gets the font, icon statics included; no redraw, the window
    // is painted once it is complete.
    SendMessageA(control, WM_SETFONT, reinterpret_cast<WPARAM>(g_shell.font.Get()), 0);
}

void RouteCommand(WPARAM wParam) {
    WORD id = LOWORD(wParam);
    WORD code = HIWORD(wParam);
    for (const CommandRoute& route : g_shell.spec->commands) {
        if (route.id == id && route.code == code) {
            route.handler();
            return;
        }
    }
}

// Once WM_ENDSESSION has returned, Windows may end the process at any
// moment without WM_DESTROY, so the close routine runs here, before the
// return, even while a box or a picker of the tool waits for an answer that
// will not come: the message reaches the window through that box's loop. The
// quit message then ends the box or picker, and the handler that opened it
// returns without writing (ToolClosed). The window is left as it is: the
// quit message ends the loop if the process lives that long.
void EndSession(bool ending) {
    if (!ending) return;  // another program cancelled the end
    g_shell.sessionEnded = true;
    if (g_shell.loading) {
        // A box of the load routine is open: nothing has been shown to edit,
        // and what the close routine saves from is not all read. The tool
        // ends without it (WM_CREATE, once the box is gone).
        PostQuitMessage(0);
        return;
    }
    if (g_shell.closing) {
        // The close routine waits in its own box, about a save the file did
        // not take: the file may be free by now, so it runs once more, and
        // tries only what its first run could not store.
        if (!g_shell.closedAgain) {
            g_shell.closedAgain = true;
            g_shell.spec->close();
        }
        PostQuitMessage(0);
        return;
    }
    CloseTool();
}

// The controls, then the load routine. -1 makes CreateWindowExA destroy the
// window, which ends the tool through WM_DESTROY: when the load gave up, and
// when the session ended during it.
LRESULT Create(HWND window) {
    g_shell.main = window;
    for (const ControlSpec& row : g_shell.spec->layout) CreateControl(row);
    g_shell.loading = true;
    bool goesOn = g_shell.spec->load();
    g_shell.loading = false;
    if (!goesOn || g_shell.sessionEnded) {
        g_shell.gaveUp = true;
        return -1;
    }
    return 0;
}

LRESULT CALLBACK MainWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_CREATE:
        return Create(window);
    case WM_COMMAND:
        RouteCommand(wParam);
        return 0;
    case WM_CLOSE:
        DestroyWindow(window);
        return 0;
    case WM_DESTROY:
        CloseTool();
        return 0;
    case WM_QUERYENDSESSION:
        // The tools ask nothing: what closing saves, the session end saves.
        return TRUE;
    case WM_ENDSESSION:
        EndSession(wParam != FALSE);
        return 0;
    case WM_DROPFILES:
        if (g_shell.spec->dropFiles) {
            g_shell.spec->dropFiles(reinterpret_cast<HDROP>(wParam));
            return 0;
        }
        break;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

WNDCLASSEXA ClassRecord(const char* name, WNDPROC procedure) {
    WNDCLASSEXA record{};
    record.cbSize = sizeof record;
    record.style = CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS;
    record.lpfnWndProc = procedure;
    record.hInstance = GetModuleHandleA(nullptr);
    record.hIcon = LoadIconA(nullptr, IDI_APPLICATION);
    record.hIconSm = LoadIconA(nullptr, IDI_WINLOGO);
    record.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    record.hbrBackground = static_cast<HBRUSH>(g_shell.brush.Get());
    record.lpszClassName = name;
    return record;
}

}  // namespace

HWND StartToolWindow(const ToolWindowSpec& spec) {
    g_shell = ShellState{};
    g_shell.spec = &spec;
    if (spec.registerControls) spec.registerControls();
    g_shell.font.Reset(CreateFontA(-12, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, SHIFTJIS_CHARSET,
                                   OUT_STROKE_PRECIS, CLIP_STROKE_PRECIS, DRAFT_QUALITY,
                                   FF_SWISS | DEFAULT_PITCH, "ＭＳ Ｐゴシック"));
    g_shell.brush.Reset(CreateSolidBrush(GetSysColor(COLOR_BTNFACE)));
    // Nothing creates a window of this class; it is registered as the
    // launcher's tools always have.
    WNDCLASSEXA dialogClass = ClassRecord(kDialogClass, DefWindowProcA);
    RegisterClassExA(&dialogClass);
    WNDCLASSEXA mainClass = ClassRecord(kMainClass, MainWindowProc);
    RegisterClassExA(&mainClass);
    HWND created = CreateWindowExA(spec.exStyle, kMainClass, spec.caption, spec.style,
                                   CW_USEDEFAULT, CW_USEDEFAULT, spec.width, spec.height, nullptr,
                                   nullptr, GetModuleHandleA(nullptr), nullptr);
    if (!created) {
        // Windows ends a window refused in WM_CREATE with WM_DESTROY, Wine
        // without it: the tool ends here either way (CloseTool runs once).
        g_shell.main = nullptr;
        CloseTool();
    }
    return created;
}

void RunMessageLoop() {
    MSG message;
    // -1 (an error) ends the loop like WM_QUIT.
    while (GetMessageA(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
}

void RunTool(const ToolWindowSpec& spec) {
    StartToolWindow(spec);
    RunMessageLoop();
    ExitProcess(0);
}

void CloseTool() {
    if (g_shell.closed) return;
    g_shell.closed = true;
    g_shell.closing = true;
    if (!g_shell.gaveUp) g_shell.spec->close();
    g_shell.closing = false;
    g_shell.font.Reset();
    g_shell.brush.Reset();
    PostQuitMessage(0);
}

HWND MainWindow() { return g_shell.main; }
HWND Control(WORD id) { return GetDlgItem(g_shell.main, id); }
HFONT UiFont() { return static_cast<HFONT>(g_shell.font.Get()); }
bool ToolClosed() { return g_shell.closed; }
bool SessionEnded() { return g_shell.sessionEnded; }

void SetControlText(WORD id, const char* text) { SetWindowTextA(Control(id), text); }

void EndToolWindow() {
    if (g_shell.main && IsWindow(g_shell.main)) DestroyWindow(g_shell.main);
    // Drain what the close left behind (the quit message among it) so that
    // the next window starts on an empty queue.
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
    }
    UnregisterClassA(kMainClass, GetModuleHandleA(nullptr));
    UnregisterClassA(kDialogClass, GetModuleHandleA(nullptr));
    g_shell = ShellState{};
}
