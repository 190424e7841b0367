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
    InsertRows();
}

// Each row is inserted as its key is read, so the file is read once.
void OpenWithList::InsertRows() {
    entryCount_ = 0;
    for (;;) {
        ValueText value(settings_.ReadValue(Key(entryCount_ + 1).c_str(), kEndOfList));
        if (EqualsNoCase(value, kEndOfList)) break;
        view_.InsertRow(entryCount_, value.c_str());
        ++entryCount_;
    }
}

void OpenWithList::Reload() {
    for (std::int32_t row = entryCount_ - 1; row >= 0; --row) view_.DeleteRow(row);
    settings_.SetSection(section::OpenWith);
    InsertRows();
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
    // The file's list normally ends where the rows do. When it does not,
    // another program has changed it: the entry still goes after the file's
    // last one, so it neither overwrites an entry nor leaves a gap, and the
    // rows are read afresh to show the list it joined.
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
    SettingsFile::Turn turn(settings_);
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

ListEdit OpenWithList::Swap(int upper, bool selectUpper) {
    SettingsFile::Turn turn(settings_);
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
    // The row that is selected afterwards is set first, as the selection
    // moves with the entry.
    if (selectUpper) {
        view_.SetRowText(upper, lowerText.c_str(), true);
        view_.SetRowText(upper + 1, upperText.c_str(), false);
    } else {
        view_.SetRowText(upper + 1, upperText.c_str(), true);
        view_.SetRowText(upper, lowerText.c_str(), false);
    }
    return ListEdit::Done;
}

ListEdit OpenWithList::MoveUp() {
    std::int32_t s = view_.SelectedRow();
    if (s < 1 || s + 1 > entryCount_) return ListEdit::Done;
    return Swap(s - 1, true);
}

ListEdit OpenWithList::MoveDown() {
    std::int32_t s = view_.SelectedRow();
    if (s < 0 || s + 1 >= entryCount_) return ListEdit::Done;
    return Swap(s, false);
}
