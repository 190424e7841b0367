#pragma once
// The filer's list of open-with programs, as the settings file holds it:
// section "OpenWith", keys "1", "2", ... each holding a program path in its
// own pair of double quotes (the writer adds a second pair, so the file line
// reads 1=""C:\Tools\viewer.exe""). The list ends at the first key that reads
// as "取得失敗". Every edit goes to the file at once; the rows of the view are
// the only other copy, and row r always shows key r+1.
//
// The list is read with one read of the whole section, its keys found in it
// as reads of one key find them, and each edit checks its rows against one
// such read and writes once: a delete or a move writes the whole section,
// which lands whole or not at all, an add writes its one key. Where the store
// cannot read whole sections, or a write of the section could not keep the
// section's other lines as they are (comments, blank lines, blanks around a
// name), the list reads and writes key by key instead, as it always could.

#include <cstdint>
#include <string_view>

#include "common/bounded_text.h"
#include "common/chosen_path.h"
#include "common/profile_section.h"
#include "common/settings_file.h"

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
    virtual void RowText(int index, ValueText& text) = 0;
    // Around many rows inserted or deleted at once (a load, a reload): the
    // display is drawn once at the end, not after every row.
    virtual void HoldDrawing(bool hold) { (void)hold; }

protected:
    ~OpenWithView() = default;
};

// Replaces a shortcut's path by its target path; false when the shortcut
// cannot be resolved (the path is then left as it was).
using ShortcutResolver = bool (*)(PathText& path);

// What the file system says of a path as the tool got it (PresenceOf under
// Windows). Without one only the path's own text is judged.
using PresenceProbe = PathPresence (*)(const char* path);

// What an edit did, for the window to tell the user. Another program (a
// second fileropt, the launcher) may change the list between two edits, so
// every edit first checks the rows it relies on against the file; the check
// and the edit's writes take one turn at the file (SettingsFile::Turn), so
// that no other tool writes between them.
enum class ListEdit {
    Done,       // as asked, or nothing to do
    Reloaded,   // the rows no longer matched the file: nothing written, rows read afresh
    Failed,     // the file failed before anything was written (the store holds the
                // fault); the rows are as they were
    Unsettled,  // the file failed part way (the store holds the fault): the file
                // may hold part of the edit, or the rows part of a reload
    Refused,    // the chosen or dropped path cannot be stored (Refusal,
                // RefusedPath): nothing written
    Unmovable,  // key by key only: an entry the edit would move cannot be read
                // whole (cut, or characters code page 932 lacks): nothing written
    Stranded,   // key by key only: done, but entries another program added after
                // the list's old end could not follow it down (not readable
                // whole): they stay after a gap; rows read afresh
};

class OpenWithList {
public:
    OpenWithList(SettingsFile& settings, OpenWithView& view, PresenceProbe presence = nullptr)
        : settings_(settings), view_(view), presence_(presence) {}

    // Prepares the view and fills a row per entry, in one pass over the keys.
    // A fault in the store means the rows are not the file's list.
    void LoadList();
    // Drops the rows shown and fills them from the file again.
    void Reload();

    // The two ways of adding, over plain texts; the window's file dialog and
    // drops come here through fileropt/open_with_win32.h.
    // What a file chooser returned: the chosen program, or nothing (chosen is
    // false after a cancel), which stores nothing. A program is appended
    // after the file's last entry, wherever the rows end.
    ListEdit AddChosen(bool chosen, std::string_view path);
    // The first path of a drop: a program (".exe", any case, also a folder
    // named so) is appended; a shortcut is first replaced by its target;
    // anything else is ignored. A program or shortcut path that cannot be
    // stored (a '?' for a character code page 932 lacks, a name that names
    // nothing as the platform gave it, more than a path buffer holds) is
    // refused, and so is a shortcut target that holds a '?' or is too long.
    // A target that does not exist is still taken: a shortcut may outlive
    // its program, and that is no mangled name.
    ListEdit AddDroppedPath(std::string_view path, ShortcutResolver resolve);

    // Why the last Refused edit refused its path, and the path as it came.
    PathProblem Refusal() const { return refusal_; }
    std::string_view RefusedPath() const { return refusedPath_; }

    ListEdit RemoveSelected();
    ListEdit MoveUp();
    ListEdit MoveDown();

    std::int32_t EntryCount() const { return entryCount_; }

private:
    using KeyText = BoundedText<16>;
    static KeyText Key(std::int32_t number);

    // ---- through one read of the whole section ----
    // Rows for the keys from entryCount_ + 1 on, up to the list's end; key
    // `added` as if it held `addedText` (the one an add has just written).
    void FillRows(const ProfileSection& section, std::int32_t added = 0,
                  const char* addedText = nullptr);
    void ReloadFrom(const ProfileSection& section, std::int32_t added = 0,
                    const char* addedText = nullptr);
    // Entry `number` is there and its row shows what a read of it gives.
    bool Shows(const ProfileSection& section, std::int32_t number);
    enum class Change { Remove, Swap };
    // A delete of row `row`, or a swap of rows `row` and row + 1: the read,
    // the check of the rows, the new lines and the write, in this order and
    // in this one call (the store's lock of the file goes around all of it).
    ListEdit EditSection(Change change, int row, bool selectUpper);
    // What the rows show after the swap of rows `upper` and upper + 1.
    void ShowSwapped(int upper, bool selectUpper, const char* upperText, const char* lowerText);

    // ---- key by key ----
    ListEdit AppendByKeys(std::string_view path);
    ListEdit RemoveByKeys(std::int32_t s);
    ListEdit SwapByKeys(int upper, bool selectUpper);

    ListEdit AppendPath(std::string_view path);
    // True (with the reason kept) when the path cannot be stored.
    bool Refuse(std::string_view path, bool askPresence);
    void InsertRows();
    enum class Row { Matches, Differs, Unmovable };
    // Whether entry `number` is there and holds what its row shows; with
    // `moving`, also whether it can be written elsewhere as read.
    Row CheckRow(std::int32_t number, bool moving);
    bool RowMatches(std::int32_t number) { return CheckRow(number, false) == Row::Matches; }
    // The list ends at key `end`, the key after it is absent, and the keys
    // from end + 2 on hold entries another program added after an end that
    // has since moved down: they move down to follow the list, and the rows
    // are read afresh.
    ListEdit CloseGapAfter(std::int32_t end);
    // Whether the key of entry `number` is absent (false after a fault too).
    bool Absent(std::int32_t number);
    // The rows an edit relies on did not match: reload, unless the file failed.
    ListEdit Mismatch();

    SettingsFile& settings_;
    OpenWithView& view_;
    PresenceProbe presence_;
    std::int32_t entryCount_ = 0;
    PathProblem refusal_ = PathProblem::None;
    BoundedText<1024> refusedPath_;
};
