#pragma once
// What the tools fix about the launcher (Sidebin.exe), in one place: how it
// starts each tool, what each tool leaves in Sidebin.ini for it to read after
// the tool's process has ended, and the values only the launcher writes.
// Sidebin.exe and Sidebin.ini lie in one folder (LauncherProgramName and
// SettingsFileName in settings_keys.h); the tools lie in a folder directly
// below it. No GUI tool reports back otherwise: exit code 0, no message to
// the launcher, no signal. restart, which the launcher does not start, tells
// by its exit code whether it started Sidebin.exe (restart_exit below).

#include <cstddef>
#include <span>
#include <string_view>

#include "bounded_text.h"
#include "settings_keys.h"

// The folder below the launcher's folder that holds the tools. Any name works
// for the tools themselves (they only climb one level); this is the one the
// install layout, the stand-in launcher and the demo use.
inline constexpr char ToolsFolderName[] = "tools";

// Long enough for a 259-byte program path, its quotes, the blank and an
// argument of a settings value's length.
using CommandLineText = BoundedText<780>;

// The command line the launcher starts a tool with: the program path in
// double quotes, one blank, then the argument. A tool takes its argument as
// the text two characters after the line's last double quote, so the path
// must be quoted and the blank must be exactly one character. A tool without
// an argument gets the quoted path alone (reads as an empty argument).
inline CommandLineText ToolCommandLine(std::string_view toolPath, std::string_view argument) {
    CommandLineText line;
    line.Append('"').Append(toolPath).Append('"');
    if (!argument.empty()) line.Append(' ').Append(argument);
    return line;
}

// One setting a tool leaves. A null key means the keys are given by the run:
// the item key (the item number in decimal) for the item sections, "1" to N
// for the open-with list.
struct LeftSetting {
    const char* section;
    const char* key;
};

enum class ToolArgument {
    None,
    ItemNumber,   // the item number in decimal
    VersionText,  // the version text, SetupModeSuffix appended for setup mode
    PassedOn,     // the argument text for the new launcher instance
};

struct ToolContract {
    const char* name;     // "additem"
    const char* program;  // "additem.exe", in the tools folder
    ToolArgument argument;
    bool console;  // restart is a console program, the rest have a window
    std::span<const LeftSetting> leaves;
};

// "F" after the version text starts setupinfo in its first-run setup mode.
inline constexpr char SetupModeSuffix[] = "F";

// restart starts the launcher with ShellExecuteA, this verb, its own argument
// text as parameters, no working folder, and hidden (SW_HIDE).
inline constexpr char LauncherStartVerb[] = "open";

// restart's exit codes, for a script that starts it: 0 only when it started
// Sidebin.exe, else the reason it started nothing.
namespace restart_exit {
inline constexpr int Started = 0;
inline constexpr int NoTarget = 1;          // no path to Sidebin.exe could be formed
inline constexpr int Missing = 2;           // no file at that path
inline constexpr int NotAFile = 3;          // a folder at that path
inline constexpr int Refused = 4;           // the platform refused the start
inline constexpr int OwnFolderUnnamed = 5;  // its own folder cannot be named
}  // namespace restart_exit

namespace launcher_contract_detail {
inline constexpr LeftSetting kItemPropLeaves[] = {
    {section::ItemName, nullptr},
    {section::ItemIcon, nullptr},
    {section::ItemCommandLine, nullptr},
    {section::ItemWorkingFolder, nullptr},
};
// Absent after a cancel or a close; else the new item's target: a full path
// or a special item token (special_items.h).
inline constexpr LeftSetting kAddItemLeaves[] = {
    {section::Launcher, key::TmpAddItemNum},
};
inline constexpr LeftSetting kFilerOptionsLeaves[] = {
    {section::Filer, key::RootFolder},
    {section::OpenWith, nullptr},
};
inline constexpr LeftSetting kSetupInfoLeaves[] = {
    {section::Filer, key::RootFolder},
};
}  // namespace launcher_contract_detail

// clang-format off
inline constexpr ToolContract kToolContracts[] = {
    {.name = "itemprop", .program = "itemprop.exe", .argument = ToolArgument::ItemNumber,
     .console = false, .leaves = launcher_contract_detail::kItemPropLeaves},
    {.name = "additem", .program = "additem.exe", .argument = ToolArgument::None,
     .console = false, .leaves = launcher_contract_detail::kAddItemLeaves},
    {.name = "fileropt", .program = "fileropt.exe", .argument = ToolArgument::None,
     .console = false, .leaves = launcher_contract_detail::kFilerOptionsLeaves},
    {.name = "setupinfo", .program = "setupinfo.exe", .argument = ToolArgument::VersionText,
     .console = false, .leaves = launcher_contract_detail::kSetupInfoLeaves},
    {.name = "restart", .program = "restart.exe", .argument = ToolArgument::PassedOn,
     .console = true, .leaves = {}},
};
// clang-format on

// The tool of that name (exact, lower case as above), or null.
inline const ToolContract* FindToolContract(std::string_view name) {
    for (const ToolContract& tool : kToolContracts) {
        if (name == tool.name) return &tool;
    }
    return nullptr;
}

// Provided by the launcher and written by no tool: "Window"/"SkinPath" (a
// folder path ending in a backslash that holds the special items' icon files)
// and "ItemPath" of every item itemprop is started for.
