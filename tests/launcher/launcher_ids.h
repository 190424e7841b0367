#pragma once
// The controls of the stand-in launcher's window, for it and its test.
#include <windows.h>

enum LauncherControl : WORD {
    IdItemList = 100,
    IdStartItemProp,
    IdStartAddItem,
    IdStartFilerOptions,
    IdStartSetup,
    IdStartVersion,
    IdStartRestart,
    IdReport,
};

inline constexpr char LauncherWindowClass[] = "SidebinStandIn";
