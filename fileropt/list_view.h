#pragma once
// The open-with rows on the window's report-style list control.

#include <windows.h>

#include "fileropt/open_with_list.h"

class ListViewRows final : public OpenWithView {
public:
    explicit ListViewRows(WORD id) : id_(id) {}

    // Full-row selection and grid lines, one left-aligned column wider than
    // the control, so long paths scroll sideways.
    void PrepareColumns() override;
    void InsertRow(int index, const char* text) override;
    void DeleteRow(int index) override;
    // The control allows one selected row, so selecting here deselects the
    // row selected before.
    void SetRowText(int index, const char* text, bool select) override;
    int SelectedRow() override;
    void RowText(int index, ValueText& text) override;
    // WM_SETREDRAW: the control redraws itself after each row otherwise,
    // which for thousands of rows takes seconds (minutes under Wine).
    void HoldDrawing(bool hold) override;

private:
    HWND List() const;
    LRESULT Send(UINT message, WPARAM wParam, LPARAM lParam);
    WORD id_;
    WNDPROC own_ = nullptr;  // the list control's own procedure, once asked
};
