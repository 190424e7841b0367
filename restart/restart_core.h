#pragma once
// The restarter's decisions, over its module path and command line only:
// which Sidebin.exe it starts, which parameters it passes on, and the two
// lines it prints.

#include <string_view>

#include "common/bounded_text.h"

// The status line, printed before anything else: 再起動中... and CR LF,
// 13 bytes of code page 932.
std::string_view StatusLine();

// Sidebin.exe beside Sidebin.ini: in the parent folder of the restarter's own
// folder, by the rule the GUI tools use to find the settings file, so
// C:\Apps\Sidebin\tools\restart.exe starts C:\Apps\Sidebin\Sidebin.exe.
//  - At a drive root (C:\restart.exe) there is no parent: the root itself is
//    used, C:\Sidebin.exe, where the tools there look for C:\Sidebin.ini.
//  - A network path keeps its share: \\srv\share\Sidebin\tools\restart.exe
//    starts \\srv\share\Sidebin\Sidebin.exe, and a restarter at the share
//    root starts \\srv\share\Sidebin.exe.
//  - Any other form (relative, no folder at all) and a target longer than
//    259 characters give the empty text: nothing is started, since a path cut
//    to fit could name some other program.
PathText RestartTarget(std::string_view modulePath);

// The second line: the target path and CR LF; only CR LF when nothing was
// started, so the line always names exactly what was asked to start.
BoundedText<262> TargetLine(std::string_view target);

// The text after the restarter's own program path, passed on unchanged: the
// path is the quoted text up to the closing quote, or the first word up to a
// blank or tab when it is not quoted; the one blank after it is skipped.
// So no argument passes nothing (never the restarter's own path), a quoted
// last argument is passed with its quotes, and an unquoted program name is
// not passed on.
std::string_view PassedParameters(std::string_view commandLine);
