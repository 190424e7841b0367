#include "tests/support/fileropt_driver.h"

#include <commctrl.h>

std::vector<std::string> RemoteList::Rows() {
    std::vector<std::string> rows;
    int count = Count();
    for (int row = 0; row < count; ++row) {
        LVITEMA request{};
        request.iSubItem = 0;
        request.pszText = memory_.At(1024);
        request.cchTextMax = 1024;
        memory_.Write(0, &request, sizeof request);
        SendMessageA(list_, LVM_GETITEMTEXTA, static_cast<WPARAM>(row),
                     reinterpret_cast<LPARAM>(memory_.At(0)));
        rows.push_back(memory_.Text(1024, 1024));
    }
    return rows;
}

int RemoteList::Count() const {
    return static_cast<int>(SendMessageA(list_, LVM_GETITEMCOUNT, 0, 0));
}

void RemoteList::Select(int row) {
    LVITEMA request{};
    request.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
    request.state = LVIS_SELECTED | LVIS_FOCUSED;
    memory_.Write(0, &request, sizeof request);
    SendMessageA(list_, LVM_SETITEMSTATE, static_cast<WPARAM>(row),
                 reinterpret_cast<LPARAM>(memory_.At(0)));
}

bool ClickAndWait(HWND main, WORD id, DWORD timeoutMs) {
    DWORD_PTR result = 0;
    return SendMessageTimeoutA(main, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                               reinterpret_cast<LPARAM>(GetDlgItem(main, id)), SMTO_NORMAL,
                               timeoutMs, &result) != 0;
}

bool ChooseProgram(DWORD processId, const std::string& program) {
    HWND dialog = WaitForTopWindow(processId, "実行ファイルを選択");
    if (!dialog) return false;
    HWND field = FileDialogNameField(dialog);
    if (!field) return false;
    SendMessageA(field, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(program.c_str()));
    PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDOK)));
    return WaitUntil([&] { return !IsWindow(dialog); });
}
