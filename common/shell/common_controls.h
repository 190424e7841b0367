#pragma once
// The common controls, registered before a tool's rows are created by the
// tools that need them: fileropt for its list view, additem and setupinfo
// for the version 6 controls their manifest asks for (without the call,
// Windows XP shows no window for such a program). Only these import comctl32.
void RegisterCommonControls();
