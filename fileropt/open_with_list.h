#pragma once
// The filer's list of open-with programs, as the settings file holds it:
// section "OpenWith", keys "1", "2", ... each holding a program path in its
// own pair of double quotes (the writer adds a second pair, so the file line
// reads 1=""C:\Tools\viewer.exe""). The list ends at the first key that reads
// as "取得失敗". Every edit goes to the file at once; the rows of the view are
// the only other copy, and row r always shows key r+1.

#include <cstdint>
#include <string_view>

#include "common/bounded_text.h"
#include "common/settings_file.h"

#ifdef _WIN32
#include <windows.h>
#include <shellapi.h>
#endif

// The row display the list fills (the window's list control; a recording
// view in the tests).
class OpenWithView {
public:
    virtual void PrepareColumns() = 0;  // once, before any row is inserted
    virtual void InsertRow(int index, const char* text) = 0;
    virtual void DeleteRow(int index) = 0;
    // select: this row becomes the one selected row.
    virtual void SetRowText(int index, const char* text, bool select) = 0;
    virtual int SelectedRow() = 0;  // -1 when no row is selected

protected:
    ~OpenWithView() = default;
};

// Replaces a shortcut's path by its target path; false when the shortcut
// cannot be resolved (the path is then left as it was).
using ShortcutResolver = bool (*)(PathText& path);

class OpenWithList {
public:
    OpenWithList(SettingsFile& settings, OpenWithView& view) : settings_(settings), view_(view) {}

    // Counts the entries, prepares the view and fills its rows.
    void LoadList();

    // What a file chooser returned: the chosen program, or nothing (chosen is
    // false after a cancel), which stores nothing.
    void AddChosen(bool chosen, std::string_view path);
    // The first path of a drop: a program (".exe", any case, also a folder
    // named so) is appended; a shortcut is first replaced by its target;
    // anything else is ignored.
    void AddDroppedPath(std::string_view path, ShortcutResolver resolve);

    void RemoveSelected();
    void MoveUp();
    void MoveDown();

#ifdef _WIN32
    // The Win32 ways of adding (open_with_win32.cpp): the file dialog owned
    // by the main window, and a drop handle, which is always released.
    void AddFromDialog(HWND owner);
    void AddDropped(HDROP drop);
#endif

    std::int32_t EntryCount() const { return entryCount_; }

private:
    using KeyText = BoundedText<16>;
    static KeyText Key(std::int32_t number);

    void AppendPath(std::string_view path);
    std::int32_t CountEntries();
    void InsertRows();
    // The file changed behind the list's back: drop the rows shown and load
    // rows and count afresh.
    void Reload(std::int32_t rowsShown);
    // Reads an entry during an edit; false when the key is missing.
    bool ReadEntry(std::int32_t number, ValueText& out);

    SettingsFile& settings_;
    OpenWithView& view_;
    std::int32_t entryCount_ = 0;
};
