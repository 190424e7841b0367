#pragma once
// The real fileropt.exe driven from the test process: its list's rows read
// and selected through memory of its process (the list view's messages carry
// pointers), a button clicked and waited for, a program chosen in the real
// file dialog that 追加 opens.

#include <windows.h>

#include <string>
#include <vector>

#include "tests/support/win_support.h"

class RemoteList {
public:
    RemoteList(HWND list, DWORD processId) : list_(list), memory_(processId) {}

    std::vector<std::string> Rows();
    int Count() const;
    void Select(int row);

private:
    HWND list_;
    RemoteMemory memory_;
};

// A click sent rather than posted, for a button that opens no dialog (a
// delete, a move): true once the handler has run; false when it was not
// handled in time (a box?).
bool ClickAndWait(HWND main, WORD id, DWORD timeoutMs = 20000);

// Types the program into the open dialog of the process that 追加 opened and
// presses its OK: true once the dialog has gone.
bool ChooseProgram(DWORD processId, const std::string& program);
