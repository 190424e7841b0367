#include "fileropt/open_with_list.h"

#include "common/path_utils.h"
#include "common/platform_text.h"
#include "common/settings_keys.h"

namespace {

// Where the list ends: the first key that reads as this (a missing key reads
// as it too, so the list ends at the first gap in the numbering).
constexpr char kEndOfList[] = "取得失敗";

bool HasExtension(std::string_view path, std::string_view extension) {
    return EqualsNoCase(SplitPath(path).extension, extension);
}

}  // namespace

OpenWithList::KeyText OpenWithList::Key(std::int32_t number) {
    KeyText key;
    key.AppendDecimal(number);
    return key;
}

void OpenWithList::LoadList() {
    settings_.SetSection(section::OpenWith);
    view_.PrepareColumns();
    view_.HoldDrawing(true);
    InsertRows();
    view_.HoldDrawing(false);
}

// One read of the section; where the store reads key by key, each row is
// inserted as its key is read, so the file is still read once. A file that
// fails gives no rows (the store holds the fault), as a read of the first
// key that gives the end of the list would.
void OpenWithList::InsertRows() {
    entryCount_ = 0;
    ProfileSection section;
    SectionAccess read = settings_.ReadSection(section, false);
    if (read == SectionAccess::Done) FillRows(section);
    if (read != SectionAccess::Unsupported) return;
    for (;;) {
        ValueText value(settings_.ReadValue(Key(entryCount_ + 1).c_str(), kEndOfList));
        if (EqualsNoCase(value, kEndOfList)) break;
        view_.InsertRow(entryCount_, value.c_str());
        ++entryCount_;
    }
}

void OpenWithList::Reload() {
    view_.HoldDrawing(true);
    for (std::int32_t row = entryCount_ - 1; row >= 0; --row) view_.DeleteRow(row);
    settings_.SetSection(section::OpenWith);
    InsertRows();
    view_.HoldDrawing(false);
}

void OpenWithList::FillRows(const ProfileSection& section, std::int32_t added,
                            const char* addedText) {
    for (;;) {
        std::int32_t number = entryCount_ + 1;
        ValueText value;
        if (number == added) {
            value.Assign(addedText);
        } else {
            int line = section.FindKey(number);
            if (!section.HasValue(line)) break;
            section.ReadAsValue(line, value);
        }
        if (EqualsNoCase(value, kEndOfList)) break;
        view_.InsertRow(entryCount_, value.c_str());
        ++entryCount_;
    }
}

void OpenWithList::ReloadFrom(const ProfileSection& section, std::int32_t added,
                              const char* addedText) {
    view_.HoldDrawing(true);
    for (std::int32_t row = entryCount_ - 1; row >= 0; --row) view_.DeleteRow(row);
    entryCount_ = 0;
    FillRows(section, added, addedText);
    view_.HoldDrawing(false);
}

bool OpenWithList::Shows(const ProfileSection& section, std::int32_t number) {
    int line = section.FindKey(number);
    if (!section.HasValue(line)) return false;
    ValueText stored, shown;
    section.ReadAsValue(line, stored);
    view_.RowText(number - 1, shown);
    return stored.View() == shown.View();
}

ListEdit OpenWithList::EditSection(Change change, int row, bool selectUpper) {
    // The rows the edit relies on must be what the file holds, as for an edit
    // key by key: a delete's selected entry and all after it, up to the
    // list's end (and the key after that must be free, or another program has
    // added meanwhile); a swap's two entries. Rows that differ are read
    // afresh from the same read and nothing is written. The read, the check
    // and the write take one turn at the file.
    SettingsFile::Turn turn(settings_);
    auto byKeys = [&] {
        return change == Change::Remove ? RemoveByKeys(row) : SwapByKeys(row, selectUpper);
    };
    ProfileSection section;
    switch (settings_.ReadSection(section, true)) {
    case SectionAccess::Done:
        break;
    case SectionAccess::Unsupported:
        return byKeys();
    default:
        return ListEdit::Failed;
    }
    std::int32_t first = row + 1;
    std::int32_t last = change == Change::Remove ? entryCount_ : row + 2;
    for (std::int32_t number = first; number <= last; ++number) {
        if (!Shows(section, number)) {
            ReloadFrom(section);
            return ListEdit::Reloaded;
        }
    }
    if (change == Change::Remove && section.Holds(entryCount_ + 1)) {
        ReloadFrom(section);
        return ListEdit::Reloaded;
    }
    SectionEdit edit;
    if (!section.Whole() || !edit.Prepare(section)) return byKeys();
    // The entries move whole, as the section read gives them, also those a
    // read of one key gives cut or in code page 932 only.
    if (change == Change::Remove) {
        for (std::int32_t number = first; number < last; ++number) {
            edit.TakeValue(section.FindKey(number), section.FindKey(number + 1));
        }
        edit.Drop(section.FindKey(last));
    } else {
        edit.TakeValue(section.FindKey(first), section.FindKey(last));
        edit.TakeValue(section.FindKey(last), section.FindKey(first));
    }
    switch (settings_.WriteSection(section, edit)) {
    case SectionAccess::Done:
        break;
    case SectionAccess::Unsupported:
        return byKeys();
    case SectionAccess::Changed:
        // Another program wrote the file since the read: nothing written.
        Reload();
        return settings_.Faulted() ? ListEdit::Unsettled : ListEdit::Reloaded;
    case SectionAccess::Failed:
        return ListEdit::Failed;
    }
    if (change == Change::Remove) {
        view_.HoldDrawing(true);
        view_.DeleteRow(row);
        view_.HoldDrawing(false);
        --entryCount_;
    } else {
        ValueText upperText, lowerText;
        section.ReadAsValue(section.FindKey(first), upperText);
        section.ReadAsValue(section.FindKey(last), lowerText);
        ShowSwapped(row, selectUpper, upperText.c_str(), lowerText.c_str());
    }
    return ListEdit::Done;
}

void OpenWithList::ShowSwapped(int upper, bool selectUpper, const char* upperText,
                               const char* lowerText) {
    // The row that is selected afterwards is set first, as the selection
    // moves with the entry.
    if (selectUpper) {
        view_.SetRowText(upper, lowerText, true);
        view_.SetRowText(upper + 1, upperText, false);
    } else {
        view_.SetRowText(upper + 1, upperText, true);
        view_.SetRowText(upper, lowerText, false);
    }
}

OpenWithList::Row OpenWithList::CheckRow(std::int32_t number, bool moving) {
    ValueLoss loss = ValueLoss::None;
    std::optional<StoredValue> stored =
        settings_.ReadStored(Key(number).c_str(), moving ? &loss : nullptr);
    if (!stored || !*stored) return Row::Differs;
    ValueText shown;
    view_.RowText(number - 1, shown);
    if ((*stored)->View() != shown.View()) return Row::Differs;
    return loss == ValueLoss::None ? Row::Matches : Row::Unmovable;
}

bool OpenWithList::Absent(std::int32_t number) {
    std::optional<StoredValue> stored = settings_.ReadStored(Key(number).c_str());
    return stored && !*stored;
}

ListEdit OpenWithList::Mismatch() {
    if (settings_.Faulted()) return ListEdit::Failed;
    Reload();
    return settings_.Faulted() ? ListEdit::Unsettled : ListEdit::Reloaded;
}

ListEdit OpenWithList::AppendPath(std::string_view path) {
    SettingsFile::Turn turn(settings_);
    settings_.SetSection(section::OpenWith);
    // One read to check the rows and find the file's last entry, then the one
    // key written: an add changes one line, which a write of one key lands
    // whole, and leaves every other line as it is.
    ProfileSection section;
    switch (settings_.ReadSection(section, false)) {
    case SectionAccess::Done:
        break;
    case SectionAccess::Unsupported:
        return AppendByKeys(path);
    default:
        return ListEdit::Failed;
    }
    // The file's list normally ends where the rows do. When it does not,
    // another program has changed it: the entry still goes after the file's
    // last one, so it neither overwrites an entry nor leaves a gap, and the
    // rows are read afresh to show the list it joined.
    bool rowsEndThere =
        (entryCount_ == 0 || Shows(section, entryCount_)) && !section.Holds(entryCount_ + 1);
    std::int32_t last = entryCount_;
    if (!rowsEndThere) {
        last = 0;
        while (section.Holds(last + 1)) ++last;
    }
    ValueText quoted;
    quoted.Append('"').Append(path).Append('"');
    // A failed write adds no row: the window shows only what the file holds.
    if (!settings_.WriteValue(Key(last + 1).c_str(), quoted.c_str())) return ListEdit::Failed;
    // An entry written into a gap makes the entries after the gap part of
    // the list: they are shown too.
    if (!rowsEndThere || section.Holds(last + 2)) {
        ReloadFrom(section, last + 1, quoted.c_str());
        return ListEdit::Done;
    }
    view_.InsertRow(entryCount_, quoted.c_str());
    ++entryCount_;
    return ListEdit::Done;
}

// The same rules as AppendPath's, with a read for each key.
ListEdit OpenWithList::AppendByKeys(std::string_view path) {
    bool rowsEndThere = (entryCount_ == 0 || RowMatches(entryCount_)) && Absent(entryCount_ + 1);
    if (settings_.Faulted()) return ListEdit::Failed;
    std::int32_t last = entryCount_;
    if (!rowsEndThere) {
        last = 0;
        while (!Absent(last + 1)) {
            if (settings_.Faulted()) return ListEdit::Failed;
            ++last;
        }
    }
    ValueText quoted;
    quoted.Append('"').Append(path).Append('"');
    // A failed write adds no row: the window shows only what the file holds.
    if (!settings_.WriteValue(Key(last + 1).c_str(), quoted.c_str())) return ListEdit::Failed;
    // Another program may have changed the list between the look and the
    // write, and the write itself may have closed a gap in the numbering:
    // the new entry must be reachable from key 1, and entries it made
    // reachable after it must be shown.
    std::int32_t reach = 0;
    while (!Absent(reach + 1)) {
        if (settings_.Faulted()) return ListEdit::Unsettled;
        ++reach;
    }
    if (settings_.Faulted()) return ListEdit::Unsettled;
    if (reach < last + 1) return CloseGapAfter(reach);
    if (!rowsEndThere || reach > last + 1) {
        Reload();
        return settings_.Faulted() ? ListEdit::Unsettled : ListEdit::Done;
    }
    view_.InsertRow(entryCount_, quoted.c_str());
    ++entryCount_;
    return ListEdit::Done;
}

bool OpenWithList::Refuse(std::string_view path, bool askPresence) {
    PathPresence presence = PathPresence::Unknown;
    if (askPresence && presence_) {
        BoundedText<1024> text(path);
        presence = presence_(text.c_str());
    }
    refusal_ = ProblemOfPath(path, PathText::Capacity, presence);
    refusedPath_.Assign(path);
    return refusal_ != PathProblem::None;
}

ListEdit OpenWithList::CloseGapAfter(std::int32_t end) {
    settings_.SetSection(section::OpenWith);
    // Every entry that moves is first read whole, so that none is moved
    // unless all of them can be: a move cut short would list one twice.
    std::int32_t lastStranded = end + 1;
    for (;; ++lastStranded) {
        ValueLoss loss = ValueLoss::None;
        std::optional<StoredValue> stored =
            settings_.ReadStored(Key(lastStranded + 1).c_str(), &loss);
        if (!stored) return ListEdit::Unsettled;
        if (!*stored) break;
        if (loss != ValueLoss::None) {
            Reload();
            return settings_.Faulted() ? ListEdit::Unsettled : ListEdit::Stranded;
        }
    }
    for (std::int32_t to = end + 1; to < lastStranded; ++to) {
        std::optional<StoredValue> stored = settings_.ReadStored(Key(to + 1).c_str());
        if (!stored || !*stored || !settings_.WriteValue(Key(to).c_str(), (*stored)->c_str())) {
            return ListEdit::Unsettled;
        }
    }
    if (lastStranded > end + 1 && !settings_.WriteValue(Key(lastStranded).c_str(), nullptr)) {
        return ListEdit::Unsettled;
    }
    Reload();
    return settings_.Faulted() ? ListEdit::Unsettled : ListEdit::Done;
}

ListEdit OpenWithList::AddChosen(bool chosen, std::string_view path) {
    if (!chosen) return ListEdit::Done;
    if (Refuse(path, true)) return ListEdit::Refused;
    return AppendPath(path);
}

ListEdit OpenWithList::AddDroppedPath(std::string_view path, ShortcutResolver resolve) {
    if (path.empty()) return ListEdit::Done;
    // A path without the "X:\" form has no extension here: UNC paths and
    // unresolved shortcuts are never taken. Documents and folders are
    // ignored whatever their names, as before: only what would be stored is
    // judged.
    bool shortcut = HasExtension(path, ".lnk");
    if (!shortcut && !HasExtension(path, ".exe")) return ListEdit::Done;
    if (Refuse(path, true)) return ListEdit::Refused;
    PathText dropped(path);
    if (shortcut && resolve) resolve(dropped);
    if (!HasExtension(dropped, ".exe")) return ListEdit::Done;
    if (shortcut && Refuse(dropped, false)) return ListEdit::Refused;
    return AppendPath(dropped);
}

ListEdit OpenWithList::RemoveSelected() {
    std::int32_t s = view_.SelectedRow();
    if (s < 0 || s >= entryCount_) return ListEdit::Done;
    settings_.SetSection(section::OpenWith);
    return EditSection(Change::Remove, s, false);
}

ListEdit OpenWithList::RemoveByKeys(std::int32_t s) {
    settings_.SetSection(section::OpenWith);
    // Every entry after the deleted one moves down a key, and the last key
    // goes: the selected entry and all after it must be what the rows show,
    // and the list must end with them, or the shift would drop or duplicate
    // an entry another program has added or moved.
    // The entries after the deleted one are written under another key, so
    // each must also be readable whole: a cut one would move cut.
    bool unmovable = false;
    for (std::int32_t i = s + 1; i <= entryCount_; ++i) {
        Row row = CheckRow(i, i > s + 1);
        if (row == Row::Differs) return Mismatch();
        unmovable = unmovable || row == Row::Unmovable;
    }
    if (!Absent(entryCount_ + 1)) return Mismatch();
    if (unmovable) return ListEdit::Unmovable;
    // The later rows are the file's values, checked just now.
    ValueText next;
    for (std::int32_t i = s + 1; i < entryCount_; ++i) {
        view_.RowText(i, next);
        if (!settings_.WriteValue(Key(i).c_str(), next.c_str())) {
            return i == s + 1 ? ListEdit::Failed : ListEdit::Unsettled;
        }
    }
    const std::int32_t oldLast = entryCount_;
    if (!settings_.WriteValue(Key(oldLast).c_str(), nullptr)) {
        return s + 1 == oldLast ? ListEdit::Failed : ListEdit::Unsettled;
    }
    view_.DeleteRow(s);
    --entryCount_;
    // Another window's add that came while the entries were moving down went
    // after the file's last key then: the old last key, now removed, so the
    // entry stands after a gap and moves down to the list. (One that came
    // after the removal took the key after the new end and is in the list,
    // as an add elsewhere after any edit is; the next edit reads it.)
    std::optional<StoredValue> after = settings_.ReadStored(Key(oldLast + 1).c_str());
    if (!after) return ListEdit::Unsettled;
    if (*after) return CloseGapAfter(entryCount_);
    return ListEdit::Done;
}

// Swaps the entries of rows `upper` and upper + 1 with a write each; the
// selection goes to the row the selected entry moved to.
ListEdit OpenWithList::SwapByKeys(int upper, bool selectUpper) {
    settings_.SetSection(section::OpenWith);
    std::int32_t upperKey = upper + 1;
    // Both entries must be what their rows show: the user swaps what is seen.
    // Both move, so both must be readable whole.
    Row upperRow = CheckRow(upperKey, true);
    Row lowerRow = upperRow == Row::Differs ? Row::Differs : CheckRow(upperKey + 1, true);
    if (upperRow == Row::Differs || lowerRow == Row::Differs) return Mismatch();
    if (upperRow == Row::Unmovable || lowerRow == Row::Unmovable) return ListEdit::Unmovable;
    ValueText upperText, lowerText;
    view_.RowText(upper, upperText);
    view_.RowText(upper + 1, lowerText);
    if (!settings_.WriteValue(Key(upperKey).c_str(), lowerText.c_str())) return ListEdit::Failed;
    if (!settings_.WriteValue(Key(upperKey + 1).c_str(), upperText.c_str())) {
        return ListEdit::Unsettled;
    }
    ShowSwapped(upper, selectUpper, upperText.c_str(), lowerText.c_str());
    return ListEdit::Done;
}

ListEdit OpenWithList::MoveUp() {
    std::int32_t s = view_.SelectedRow();
    if (s < 1 || s + 1 > entryCount_) return ListEdit::Done;
    settings_.SetSection(section::OpenWith);
    return EditSection(Change::Swap, s - 1, true);
}

ListEdit OpenWithList::MoveDown() {
    std::int32_t s = view_.SelectedRow();
    if (s < 0 || s + 1 >= entryCount_) return ListEdit::Done;
    settings_.SetSection(section::OpenWith);
    return EditSection(Change::Swap, s, false);
}
