#pragma once
// fileropt's window in another process, driven as a user drives it: the
// rows of its open-with list (read and selected through memory of that
// process, since the list view's messages carry pointers), 追加 through the
// real file dialog, and the list as the file holds it.

#include <windows.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/win_support.h"

inline constexpr char kFileroptTitle[] = "ファイラ　オプション";

// The open-with list of fileropt's window `main`, in process `processId`.
class FileroptList {
public:
    FileroptList(HWND main, DWORD processId);
    HWND Handle() const { return list_; }
    int Count() const;
    std::vector<std::string> Rows() const;  // each row's text
    void Select(int row) const;             // selected and focused

private:
    HWND list_;
    std::unique_ptr<RemoteMemory> memory_;
};

// Once a click on 追加 has opened the real file dialog: types `program` into
// it, runs `beforeOk`, presses OK and waits for the dialog to close. Fails
// the test when no dialog comes or it stays.
void ChooseProgram(DWORD processId, const std::string& program,
                   const std::function<void()>& beforeOk = {});

// A click sent rather than posted, for a button that opens no dialog (a
// delete, a move): true once the handler has run; false when it was not
// handled in time (a box?).
bool ClickAndWait(HWND main, WORD id, DWORD timeoutMs = 20000);

// A real fileropt.exe and its window (main null when none came).
struct FileroptWindow {
    std::unique_ptr<ToolProcess> process;
    HWND main = nullptr;
    std::unique_ptr<FileroptList> list;

    DWORD Id() const { return process->ProcessId(); }
    int Count() const { return list->Count(); }
    std::vector<std::string> Rows() const { return list->Rows(); }
    void Select(int row) const { list->Select(row); }
    // 追加 clicked (posted: it opens a dialog), then ChooseProgram.
    void Add(const std::string& program, const std::function<void()>& beforeOk = {}) const;
};

// Starts the fileropt.exe at `exe` as the launcher does and waits for its
// window.
FileroptWindow OpenFileropt(const std::string& exe);

// The file's open-with list as the launcher reads it: keys 1.. up to the
// first missing one. A key after that gap, up to `lastKey`, fails the test
// (an entry that fell out of the list).
std::vector<std::string> OpenWithInFile(const std::string& file, int lastKey = 20);
