#include "fileropt/list_view.h"

#include <commctrl.h>

#include "common/shell/tool_window.h"

namespace {

// The record of row `index`'s text, for inserting and setting alike. `text`
// is the caller's copy: the control takes a writable buffer.
LVITEMA TextItem(int index, ValueText& text) {
    LVITEMA item{};
    item.mask = LVIF_TEXT;
    item.iItem = index;
    item.iSubItem = 0;
    item.pszText = text.Buffer();
    return item;
}

}  // namespace

HWND ListViewRows::List() const { return Control(id_); }

// The rows' messages go to the control's own procedure, past the subclass
// that hands its drops to the window (fileropt.cpp), which takes no part in
// them: through comctl32's subclassing every message costs a look-up of the
// window's properties, under Wine a round trip to its server, and an edit of
// a list of thousands of rows reads every row it relies on.
LRESULT ListViewRows::Send(UINT message, WPARAM wParam, LPARAM lParam) {
    HWND list = List();
    if (!own_) own_ = reinterpret_cast<WNDPROC>(GetClassLongPtrA(list, GCLP_WNDPROC));
    return CallWindowProcA(own_, list, message, wParam, lParam);
}

void ListViewRows::PrepareColumns() {
    // Mask 0 sets the extended styles to exactly these.
    Send(LVM_SETEXTENDEDLISTVIEWSTYLE, 0, LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
    PathText title("実行ファイルパス");
    LVCOLUMNA column{};
    column.mask = LVCF_FMT | LVCF_WIDTH | LVCF_TEXT;
    column.fmt = LVCFMT_LEFT;
    column.cx = 450;
    column.pszText = title.Buffer();
    Send(LVM_INSERTCOLUMNA, 0, reinterpret_cast<LPARAM>(&column));
}

void ListViewRows::InsertRow(int index, const char* text) {
    ValueText row(text);
    LVITEMA item = TextItem(index, row);
    Send(LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&item));
}

void ListViewRows::DeleteRow(int index) { Send(LVM_DELETEITEM, static_cast<WPARAM>(index), 0); }

void ListViewRows::SetRowText(int index, const char* text, bool select) {
    ValueText row(text);
    LVITEMA item = TextItem(index, row);
    if (select) {
        item.mask |= LVIF_STATE;
        item.state = LVIS_SELECTED;
        item.stateMask = LVIS_SELECTED;
    }
    Send(LVM_SETITEMA, 0, reinterpret_cast<LPARAM>(&item));
}

int ListViewRows::SelectedRow() {
    return static_cast<int>(
        Send(LVM_GETNEXTITEM, static_cast<WPARAM>(-1), MAKELPARAM(LVNI_SELECTED, 0)));
}

void ListViewRows::RowText(int index, ValueText& text) {
    LVITEMA item{};
    item.iSubItem = 0;
    item.pszText = text.Buffer();
    item.cchTextMax = ValueText::BufferSize();
    text.Buffer()[0] = '\0';
    Send(LVM_GETITEMTEXTA, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item));
    text.Sync();
}

void ListViewRows::HoldDrawing(bool hold) {
    HWND list = List();
    SendMessageA(list, WM_SETREDRAW, hold ? FALSE : TRUE, 0);
    if (!hold) InvalidateRect(list, nullptr, TRUE);
}
