#include "tests/support/fileropt_driver.h"

#include <commctrl.h>

#include <gtest/gtest.h>

#include "fileropt/fileropt_ids.h"
#include "tests/support/printable.h"

namespace {
// Where a request and the text it reads lie in the remote page.
constexpr std::size_t kRequestAt = 0;
constexpr std::size_t kTextAt = 1024;
constexpr std::size_t kTextRoom = 1024;
}  // namespace

FileroptList::FileroptList(HWND main, DWORD processId)
    : list_(GetDlgItem(main, fileropt_ids::IdOpenWithList)),
      memory_(std::make_unique<RemoteMemory>(processId)) {}

int FileroptList::Count() const {
    return static_cast<int>(SendMessageA(list_, LVM_GETITEMCOUNT, 0, 0));
}

std::vector<std::string> FileroptList::Rows() const {
    std::vector<std::string> rows;
    const int count = Count();
    for (int row = 0; row < count; ++row) {
        LVITEMA request{};
        request.iSubItem = 0;
        request.pszText = memory_->At(kTextAt);
        request.cchTextMax = static_cast<int>(kTextRoom);
        memory_->Write(kRequestAt, &request, sizeof request);
        SendMessageA(list_, LVM_GETITEMTEXTA, static_cast<WPARAM>(row),
                     reinterpret_cast<LPARAM>(memory_->At(kRequestAt)));
        rows.push_back(memory_->Text(kTextAt, kTextRoom));
    }
    return rows;
}

void FileroptList::Select(int row) const {
    LVITEMA request{};
    request.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
    request.state = LVIS_SELECTED | LVIS_FOCUSED;
    memory_->Write(kRequestAt, &request, sizeof request);
    SendMessageA(list_, LVM_SETITEMSTATE, static_cast<WPARAM>(row),
                 reinterpret_cast<LPARAM>(memory_->At(kRequestAt)));
}

void ChooseProgram(DWORD processId, const std::string& program,
                   const std::function<void()>& beforeOk) {
    HWND dialog = WaitForTopWindow(processId, "実行ファイルを選択");
    ASSERT_NE(dialog, nullptr) << "no file dialog";
    HWND field = FileDialogNameField(dialog);
    ASSERT_NE(field, nullptr);
    SendMessageA(field, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(program.c_str()));
    if (beforeOk) beforeOk();
    PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDOK)));
    ASSERT_TRUE(WaitUntil([&] { return !IsWindow(dialog); })) << "the file dialog stays";
}

void FileroptWindow::Add(const std::string& program, const std::function<void()>& beforeOk) const {
    PostClick(main, fileropt_ids::IdAddProgram);
    ChooseProgram(Id(), program, beforeOk);
}

FileroptWindow OpenFileropt(const std::string& exe) {
    FileroptWindow tool;
    tool.process = std::make_unique<ToolProcess>(exe, "\"" + exe + "\"");
    EXPECT_TRUE(tool.process->Started()) << exe;
    tool.main = tool.process->WaitForWindow();
    EXPECT_NE(tool.main, nullptr) << "fileropt: no window";
    tool.list = std::make_unique<FileroptList>(tool.main, tool.Id());
    return tool;
}

std::vector<std::string> OpenWithInFile(const std::string& file, int lastKey) {
    std::vector<std::string> entries;
    bool gap = false;
    for (int key = 1; key <= lastKey; ++key) {
        std::string value = ReadSetting(file, "OpenWith", std::to_string(key).c_str(), "\n");
        if (value == "\n") {
            gap = true;
        } else if (gap) {
            ADD_FAILURE() << "[OpenWith] " << key << " lies after a gap: " << Printable(value);
        } else {
            entries.push_back(value);
        }
    }
    return entries;
}

bool ClickAndWait(HWND main, WORD id, DWORD timeoutMs) {
    DWORD_PTR result = 0;
    return SendMessageTimeoutA(main, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                               reinterpret_cast<LPARAM>(GetDlgItem(main, id)), SMTO_NORMAL,
                               timeoutMs, &result) != 0;
}
