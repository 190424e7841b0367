#pragma once
// The restarter's decisions, over its module path, its command line and the
// numbers the platform answers with: which Sidebin.exe it starts, which
// parameters it passes on, whether it starts anything, the lines it prints
// and its exit code.

#include <cstdint>
#include <string_view>

#include "common/bounded_text.h"
#include "common/chosen_path.h"

// The status line, printed before anything else: 再起動中... and CR LF,
// 13 bytes of code page 932.
std::string_view StatusLine();

// Sidebin.exe beside Sidebin.ini, in ProgramFolderOf the module path
// (path_utils.h: a drive root and a network share are kept), so
// C:\Apps\Sidebin\tools\restart.exe starts C:\Apps\Sidebin\Sidebin.exe. The
// empty text when there is no such folder or the target would pass 259
// characters: a path cut to fit could name some other program.
PathText RestartTarget(std::string_view modulePath);

// What became of the restart. Only Started ends with exit code 0. NoTarget,
// Missing and NotAFile never reach ShellExecuteA, so nothing is started and
// no window opens.
enum class RestartOutcome {
    Started,   // ShellExecuteA accepted the target
    NoTarget,  // no target could be formed from the module path
    Missing,   // nothing at the target path, or nothing whose attributes can be read
    NotAFile,  // a folder at the target path
    Refused,   // ShellExecuteA reported failure (32 or less)
    // The module path as the ANSI call gave it names no folder: a '?' in it
    // (a character code page 932 lacks) or a folder that does not exist as
    // given. The launcher beside it cannot be named either.
    OwnFolderUnnamed,
};

// Whether the restarter can name its own folder, from its module path and
// what the file system says of that path's folder (FolderOfPath): Started
// when it can (the next steps decide), OwnFolderUnnamed when not. A module
// path too long for its buffer (empty) is left to RestartTarget, which
// gives NoTarget for it.
RestartOutcome OwnFolderOutcome(std::string_view modulePath, PathPresence folderPresence);

// GetFileAttributesA's answers that matter here, as the platform numbers
// them (INVALID_FILE_ATTRIBUTES, FILE_ATTRIBUTE_DIRECTORY).
inline constexpr std::uint32_t NoFileAttributes = 0xFFFFFFFFu;
inline constexpr std::uint32_t FolderAttribute = 0x10u;

// Whether the target may be started, from its file attributes: Started when
// nothing stands in the way (the start itself decides then). A folder is
// never handed to ShellExecuteA, which would open a visible file-manager
// window on it, shown whatever the show command says.
RestartOutcome TargetOutcome(std::string_view target, std::uint32_t attributes);

// The outcome of the start request from ShellExecuteA's return value: more
// than 32 is a start, 32 or less is the platform's error number.
RestartOutcome StartOutcome(std::intptr_t shellResult);

// The exit code for the outcome, from restart_exit (common/launcher_contract.h).
int RestartExitCode(RestartOutcome outcome);

// The line after the status line, CR LF ended. Started: the target path
// alone. Otherwise the reason, with
// the path where there is one and ShellExecuteA's number when it refused:
//   ファイルがありません: C:\Apps\Sidebin\Sidebin.exe
//   ファイルではありません: C:\Apps\Sidebin\Sidebin.exe
//   起動できませんでした (エラー 11): C:\Apps\Sidebin\Sidebin.exe
//   Sidebin.exe の場所を決められません
// For OwnFolderUnnamed `target` is the restarter's own module path, and the
// line says why that names no folder:
//   自分のフォルダを特定できないため、Sidebin.exe の場所を決められません:
//   C:\Apps\??\tools\restart.exe (フォルダのパスに Shift-JIS にない文字が含まれています)
using OutcomeText = BoundedText<640>;
OutcomeText OutcomeLine(RestartOutcome outcome, std::string_view target,
                        std::intptr_t shellResult = 0);

// The text after the restarter's own program path, passed on unchanged: the
// path is the quoted text up to the closing quote, or the first word up to a
// blank or tab when it is not quoted; the one blank after it is skipped.
// So no argument passes nothing (never the restarter's own path), a quoted
// last argument is passed with its quotes, and an unquoted program name is
// not passed on.
std::string_view PassedParameters(std::string_view commandLine);
