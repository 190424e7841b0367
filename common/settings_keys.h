#pragma once
// Every section and key of Sidebin.ini that the tools use, named once.

namespace section {
inline constexpr char Window[] = "Window";
inline constexpr char ItemPath[] = "ItemPath";
inline constexpr char ItemName[] = "ItemName";
inline constexpr char ItemIcon[] = "ItemIcon";
inline constexpr char ItemCommandLine[] = "ItemCommandLine";
inline constexpr char ItemWorkingFolder[] = "ItemWorkingFolder";
inline constexpr char Filer[] = "Filer";
inline constexpr char OpenWith[] = "OpenWith";
inline constexpr char Launcher[] = "Launcher";
}  // namespace section

namespace key {
inline constexpr char SkinPath[] = "SkinPath";            // in Window
inline constexpr char RootFolder[] = "RootFolder";        // in Filer
inline constexpr char TmpAddItemNum[] = "tmpAddItemNum";  // in Launcher
}  // namespace key

inline constexpr char SettingsFileName[] = "Sidebin.ini";
inline constexpr char LauncherProgramName[] = "Sidebin.exe";
