#include "fileropt/open_with_list.h"

#include "common/path_utils.h"
#include "common/platform_text.h"
#include "common/settings_keys.h"

namespace {

// Where the list ends: the first key that reads as this (a missing key reads
// as it too, so the list ends at the first gap in the numbering).
constexpr char kEndOfList[] = "取得失敗";

// What an edit reads a key with, to tell a missing key from any stored value.
// A profile value is the rest of one line of the file, so no read can ever
// return a line break, whoever wrote the file; and the break is not at the
// end, where a reader might trim the default. A read that holds one found no
// key, and the edit must not copy it anywhere.
constexpr char kMissingKey[] = "\n(missing)";

bool IsMissing(std::string_view value) { return value.find('\n') != std::string_view::npos; }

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
    entryCount_ = CountEntries();
    view_.PrepareColumns();
    InsertRows();
}

std::int32_t OpenWithList::CountEntries() {
    std::int32_t i = 0;
    for (;;) {
        ++i;
        if (EqualsNoCase(settings_.ReadValue(Key(i).c_str(), kEndOfList), kEndOfList)) break;
    }
    return i - 1;
}

void OpenWithList::InsertRows() {
    for (std::int32_t i = 1; i <= entryCount_; ++i) {
        ValueText value(settings_.ReadValue(Key(i).c_str(), kEndOfList));
        view_.InsertRow(i - 1, value.c_str());
    }
}

void OpenWithList::Reload(std::int32_t rowsShown) {
    for (std::int32_t row = rowsShown - 1; row >= 0; --row) view_.DeleteRow(row);
    settings_.SetSection(section::OpenWith);
    entryCount_ = CountEntries();
    InsertRows();
}

bool OpenWithList::ReadEntry(std::int32_t number, ValueText& out) {
    out.Assign(settings_.ReadValue(Key(number).c_str(), kMissingKey));
    return !IsMissing(out);
}

void OpenWithList::AppendPath(std::string_view path) {
    ++entryCount_;
    KeyText key = Key(entryCount_);
    ValueText quoted;
    quoted.Append('"').Append(path).Append('"');
    settings_.WriteValue(key.c_str(), quoted.c_str());
    ValueText stored;
    if (!ReadEntry(entryCount_, stored)) {
        // The write did not land, or another program emptied the section:
        // show what the file holds rather than a row it does not have.
        --entryCount_;
        Reload(entryCount_);
        return;
    }
    view_.InsertRow(entryCount_ - 1, stored.c_str());
}

void OpenWithList::AddChosen(bool chosen, std::string_view path) {
    settings_.SetSection(section::OpenWith);
    if (chosen) AppendPath(path);
}

void OpenWithList::AddDroppedPath(std::string_view path, ShortcutResolver resolve) {
    if (path.empty()) return;
    PathText dropped(path);
    // A path without the "X:\" form has no extension here: UNC paths and
    // unresolved shortcuts are never taken.
    if (HasExtension(dropped, ".lnk") && resolve) resolve(dropped);
    if (!HasExtension(dropped, ".exe")) return;
    settings_.SetSection(section::OpenWith);
    AppendPath(dropped);
}

void OpenWithList::RemoveSelected() {
    settings_.SetSection(section::OpenWith);
    std::int32_t s = view_.SelectedRow();
    if (s < 0 || s >= entryCount_) return;
    // Every entry after the deleted one moves down a number. Check first that
    // they are all still there: a key removed by another program would
    // otherwise leave the list half shifted.
    ValueText value;
    for (std::int32_t i = s + 2; i <= entryCount_; ++i) {
        if (!ReadEntry(i, value)) return Reload(entryCount_);
    }
    --entryCount_;
    view_.DeleteRow(s);
    for (std::int32_t i = s + 1; i <= entryCount_; ++i) {
        if (!ReadEntry(i + 1, value)) return Reload(entryCount_);
        settings_.WriteValue(Key(i).c_str(), value.c_str());
    }
    settings_.WriteValue(Key(entryCount_ + 1).c_str(), nullptr);
}

void OpenWithList::MoveUp() {
    std::int32_t s = view_.SelectedRow();
    if (s < 1 || s + 1 > entryCount_) return;
    settings_.SetSection(section::OpenWith);
    KeyText above = Key(s), selected = Key(s + 1);
    // Both values are read before either is written, so a missing key stops
    // the move with the file untouched.
    ValueText kept, moved;
    if (!ReadEntry(s, kept) || !ReadEntry(s + 1, moved)) return Reload(entryCount_);
    settings_.WriteValue(above.c_str(), moved.c_str());
    view_.SetRowText(s - 1, moved.c_str(), true);
    settings_.WriteValue(selected.c_str(), kept.c_str());
    view_.SetRowText(s, kept.c_str(), false);
}

void OpenWithList::MoveDown() {
    std::int32_t s = view_.SelectedRow();
    if (s < 0 || s + 1 >= entryCount_) return;
    settings_.SetSection(section::OpenWith);
    KeyText below = Key(s + 2), selected = Key(s + 1);
    ValueText kept, moved;
    if (!ReadEntry(s + 2, kept) || !ReadEntry(s + 1, moved)) return Reload(entryCount_);
    settings_.WriteValue(below.c_str(), moved.c_str());
    view_.SetRowText(s + 1, moved.c_str(), true);
    settings_.WriteValue(selected.c_str(), kept.c_str());
    view_.SetRowText(s, kept.c_str(), false);
}
