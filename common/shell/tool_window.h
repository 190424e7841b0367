#pragma once
// The window shell of the four GUI tools: one process, one thread, one
// top-level window of fixed layout. A tool supplies data and routines only:
// its ToolWindowSpec with a layout table, a command table, a load routine and
// a close routine. The shell creates the UI font and the background brush,
// registers "NORMALDLG" and "NORMAL0", builds the controls, routes clicks,
// runs the message loop and ends the process with exit code 0.

#include <windows.h>

#include <memory>
#include <span>

struct ControlSpec {
    WORD id;  // from 1000 upward in creation order
    const char* cls;
    const char* text;
    DWORD exStyle;
    DWORD style;  // the shell adds WS_CHILD | WS_VISIBLE to every row
    int x, y, width, height;
};

struct CommandRoute {
    WORD id;
    WORD code;  // notification code (high word of wParam) the handler runs on
    void (*handler)();
};

struct ToolWindowSpec {
    const char* caption;
    DWORD exStyle;
    DWORD style;
    int width, height;
    std::span<const ControlSpec> layout;
    std::span<const CommandRoute> commands;
    // End of WM_CREATE. False: the tool cannot go on (it has told the user
    // why); the window is destroyed before it is shown and the tool ends
    // without its close routine, so nothing is saved. A load that gives up
    // does so before it acquires anything the close routine releases.
    // A session that ends while a box of the load routine is open ends the
    // tool this way too, once the box is gone.
    bool (*load)();
    // The tool's own closing steps (saving, icons). Every write comes before
    // the first box: when the session ends while that box is open, the
    // close routine runs a second time inside WM_ENDSESSION (the file may
    // be free by then), and that run writes only what the first could not
    // store, so no value is written twice.
    void (*close)();
    // Files dropped on the main window (fileropt's drops): the handle is the
    // tool's to release.
    void (*dropFiles)(HDROP drop) = nullptr;
    // Runs before the rows are created: RegisterCommonControls
    // (common_controls.h) for a tool with a common control or the common
    // controls manifest; none for a tool of the system's own controls only.
    void (*registerControls)() = nullptr;
};

// Start-up up to the created window (the controls exist and the load routine
// has run). In-process tests drive the window from here. Null when the load
// routine gave up (the quit message is then posted).
HWND StartToolWindow(const ToolWindowSpec& spec);

// GetMessageA until WM_QUIT (or -1).
void RunMessageLoop();

// The whole life of a tool: start-up, loop, ExitProcess(0).
[[noreturn]] void RunTool(const ToolWindowSpec& spec);

// The close routine: the tool's closing steps, then the UI font and the
// background brush are deleted and the quit message posted. It runs once per
// run whichever way the tool ends (an ending button, WM_DESTROY after the
// window was closed, or WM_ENDSESSION when the user's session ends, also
// while a box or a picker of the tool is open); a second call does nothing.
void CloseTool();

HWND MainWindow();
HWND Control(WORD id);
HFONT UiFont();
// The close routine has begun. A handler whose box or picker was open when
// the tool closed (the session ended meanwhile) resumes once it is gone: it
// checks this and writes nothing more.
bool ToolClosed();
// The session is ending (WM_ENDSESSION came): nobody is left to answer a
// message box, so none is shown.
bool SessionEnded();

// For in-process tests: destroys a window left by a button close, releases
// what the run still holds and unregisters the classes, so that the next
// StartToolWindow begins afresh.
void EndToolWindow();

// Begins a tool's state afresh: the load routine's first step. In-process
// tests open one window after another in one process, and a fault, a count
// or a handle left by the last window must not reach the next. The state is
// rebuilt in place rather than assigned, so that parts referring to each
// other (fileropt's list and the store it writes) are rebuilt alike.
template <class State>
void StartAfresh(State& state) {
    std::destroy_at(&state);
    std::construct_at(&state);
}

// Sets a control's text (WM_SETTEXT) and reads one back, cut to the buffer.
template <class Text>
void ReadControlText(WORD id, Text& text) {
    GetWindowTextA(Control(id), text.Buffer(), text.BufferSize());
    text.Sync();
}
void SetControlText(WORD id, const char* text);
