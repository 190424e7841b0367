#pragma once
// What each entry of the new-item wizard's kind list does: the window size
// and controls it sets when chosen, and the value "作成" hands to the
// launcher under "Launcher"/"tmpAddItemNum". Plain data and functions over
// the selected index and the path edit's text; the window only carries the
// results to its controls and the settings file.

#include <optional>
#include <string_view>

#include "common/bounded_text.h"
#include "common/special_items.h"

inline constexpr int kWindowHeight = 135;
inline constexpr int kNarrowWidth = 235;  // the left part only: label, kind list, buttons
inline constexpr int kWideWidth = 490;    // with the file group right of x = 235

enum class HandOffSource {
    None,          // nothing to hand off (the create button stays disabled)
    PathEditText,  // the path the user picked, as the path edit shows it
    Token,         // a special item's token
};

struct ItemKindRow {
    const char* entry;   // text in the kind list
    int width;           // window width set on selection (height stays kWindowHeight)
    bool emptiesPath;    // the path edit is emptied on selection
    bool enablesCreate;  // "作成" enabled on selection (else disabled until a pick)
    HandOffSource source;
    const char* token;  // for HandOffSource::Token
};

// In list order: the index is the list position.
// clang-format off
inline constexpr ItemKindRow kItemKinds[] = {
    {.entry = "", .width = kNarrowWidth, .emptiesPath = false, .enablesCreate = false,
     .source = HandOffSource::None, .token = nullptr},
    {.entry = "ファイルを選択", .width = kWideWidth, .emptiesPath = true, .enablesCreate = false,
     .source = HandOffSource::PathEditText, .token = nullptr},
    {.entry = SpecialItemOf(ItemKind::MyDocuments)->displayName, .width = kNarrowWidth,
     .emptiesPath = false, .enablesCreate = true, .source = HandOffSource::Token,
     .token = SpecialItemOf(ItemKind::MyDocuments)->token},
    {.entry = SpecialItemOf(ItemKind::Shutdown)->displayName, .width = kNarrowWidth,
     .emptiesPath = false, .enablesCreate = true, .source = HandOffSource::Token,
     .token = SpecialItemOf(ItemKind::Shutdown)->token},
    {.entry = SpecialItemOf(ItemKind::Reboot)->displayName, .width = kNarrowWidth,
     .emptiesPath = false, .enablesCreate = true, .source = HandOffSource::Token,
     .token = SpecialItemOf(ItemKind::Reboot)->token},
};
// clang-format on

// The row at a list index. An index outside the list (CB_GETCURSEL gives -1
// when nothing is selected) reads as the empty entry, which offers nothing to
// create.
const ItemKindRow& ItemKindAt(int index);

// The hand-off is read from the path edit with a 259-byte buffer, so it holds
// at most 258 bytes.
using HandOffText = BoundedText<259>;

// The value "作成" writes for the selected index and the path edit's text, or
// nothing: the empty entry has no value, and neither has an empty path (the
// launcher would get an item without a target).
std::optional<HandOffText> HandOffFor(int index, std::string_view pathText);

// Whether a path a picker returned can become the hand-off: a picker may
// return no path at all (a folder outside the file system), and a path longer
// than the hand-off can hold would reach the launcher cut, naming something
// else. Such a pick counts as not made.
bool PickedPathUsable(std::string_view path);
