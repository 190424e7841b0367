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

// What the launcher says, after the tool's file name, when it is asked to
// close while that tool is open.
inline constexpr char ToolOpenNotice[] =
    " が開いています。そのウィンドウを閉じてから Sidebin を閉じてください。";
