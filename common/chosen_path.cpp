#include "chosen_path.h"

#include "path_utils.h"

namespace {

// A path cut for a message box: a 300-character path fits the box, but a
// path of thousands does not; the cut falls on a character boundary.
constexpr std::size_t kShownPathBytes = 400;

void AppendShownPath(PathMessage& text, std::string_view path) {
    if (path.size() <= kShownPathBytes) {
        text.Append(path);
        return;
    }
    std::size_t cut = LastCharacterStart(Slice(path, 0, kShownPathBytes + 1));
    text.Append(Slice(path, 0, cut)).Append("...");
}

const char* ReasonOf(PathProblem problem) {
    switch (problem) {
    case PathProblem::Unrepresentable:
        return "Sidebin.ini に保存できない文字 (Shift-JIS にない文字) が含まれています。";
    case PathProblem::TooLong:
        return "パスが長すぎるため、Sidebin.ini に保存できません。";
    case PathProblem::Missing:
        return "このパスの場所が見つかりません。Sidebin.ini に保存できない文字 "
               "(Shift-JIS にない文字) が似た文字に置き換えられている可能性があります。";
    case PathProblem::None:
        break;
    }
    return "";
}

// Why the tool's own module path names no folder it can use (no full stop:
// the box and restart's line end it each in their own way).
const char* OwnReasonOf(PathProblem problem) {
    switch (problem) {
    case PathProblem::TooLong:
        return "プログラムのパスが長すぎます";
    case PathProblem::Missing:
        return "Windows が渡したパスにこのプログラムのフォルダが見つかりません。"
               "Shift-JIS にない文字が似た文字に置き換えられている可能性があります";
    case PathProblem::Unrepresentable:
    case PathProblem::None:
        break;
    }
    return "フォルダのパスに Shift-JIS にない文字が含まれています";
}

}  // namespace

PathProblem ProblemOfPath(std::string_view path, std::size_t capacity, PathPresence presence) {
    if (path.empty()) return PathProblem::None;
    // 0x3F is never the second byte of a code page 932 character, and '?'
    // can be no part of a Windows file name: every '?' is a replaced character.
    if (path.find('?') != std::string_view::npos) return PathProblem::Unrepresentable;
    if (path.size() > capacity) return PathProblem::TooLong;
    if (presence == PathPresence::Absent) return PathProblem::Missing;
    return PathProblem::None;
}

PathProblem ProblemOfOwnPath(std::string_view modulePath, PathPresence folderPresence) {
    if (modulePath.empty()) return PathProblem::TooLong;
    std::string_view folder = FolderOfPath(modulePath);
    // No folder at all: nothing is found beside the tool either.
    if (folder.empty()) return PathProblem::Missing;
    return ProblemOfPath(folder, PathText::Capacity, folderPresence);
}

PathMessage RefusedPathMessage(PathProblem problem, std::string_view path,
                               std::string_view outcome) {
    PathMessage text("選択した場所は使えません。");
    text.Append(ReasonOf(problem)).Append("\n\n");
    AppendShownPath(text, path);
    text.Append("\n\n").Append(outcome);
    return text;
}

PathMessage OwnPathMessage(PathProblem problem, std::string_view modulePath,
                           std::string_view outcome) {
    PathMessage text("このプログラムのフォルダを特定できないため、Sidebin.ini を開けません。");
    text.Append(OwnReasonOf(problem)).Append("。\n\n");
    AppendShownPath(text, modulePath.empty() ? std::string_view("(取得できません)") : modulePath);
    text.Append("\n\n").Append(outcome);
    return text;
}

PathMessage OwnPathLine(PathProblem problem, std::string_view modulePath) {
    PathMessage line("自分のフォルダを特定できないため、Sidebin.exe の場所を決められません");
    if (!modulePath.empty()) line.Append(": ").Append(modulePath);
    line.Append(" (").Append(OwnReasonOf(problem)).Append(")");
    return line;
}
