#pragma once
// The one search for a top-level window, for the tests and for the drivers
// (tests/release/screenshot_driver.cpp, tests/bench/startup_driver.cpp): a
// visible window of a process, known by its id or by the program file it
// runs, of a class, with a caption.

#include <windows.h>

// What the window must be; a field left as it is matches any window.
struct WindowQuery {
    DWORD processId = 0;            // the process that owns it
    const char* image = nullptr;    // the program file its process runs (any case)
    const char* cls = nullptr;      // its class
    const char* caption = nullptr;  // its whole caption
    HWND exclude = nullptr;         // a window not to take (one found before)
    bool ownerless = false;         // a main window, not a dialog that an owner holds
    bool hiddenToo = false;         // also a window not (yet) shown
};

// The first top-level window that matches (a visible one unless hiddenToo),
// now; null when none does.
HWND FindTopWindow(const WindowQuery& query);
// Looks every 50 ms until a window matches; null once the timeout has passed.
HWND WaitForTopWindow(const WindowQuery& query, DWORD timeoutMs = 20000);
