#pragma once
// One launcher item as Sidebin.ini holds it: five sections, one key each, the
// key being the item number in plain decimal. Plain rules over texts and the
// settings store, so they run without a window.

#include <cstdint>
#include <optional>
#include <string_view>

#include "common/bounded_text.h"
#include "common/settings_file.h"
#include "common/special_items.h"

using ItemKey = BoundedText<16>;

// The number reading rule: blanks and tabs skipped; "&H" hexadecimal or "&O"
// octal digits; else an optional sign, decimal digits and an optional
// fraction; whatever does not fit ends the number (no digits give 0). The
// value is truncated toward zero to 32 bits; a value beyond the 32-bit range
// is held at the nearest end of it (never wrapped). Also reads the icon index.
std::int32_t ItemNumberFromText(std::string_view text);

// Whether the number the rule reads lies inside the signed 32-bit range. An
// argument outside it names no item: held at the range's end it would name
// another one (2147483648 would edit item 2147483647).
bool ItemNumberInRange(std::string_view text);

ItemKey ItemKeyOf(std::int32_t number);

ItemKind SpecialItemKind(std::string_view path);

// The name an item shows when "ItemName" is absent: the special item's name,
// or the file name of the path without its last extension (empty for a path
// without a drive).
ValueText DefaultDisplayName(std::string_view path);

// The skin folder followed directly by the kind's icon file (no separator).
PathText SkinIconPath(std::string_view skinFolder, ItemKind kind);

// What itemprop reads when it starts. The texts are held whole up to the 511
// characters the store reads back, so opening and closing the window never
// shortens a stored value.
struct LoadedItem {
    ValueText skinFolder;     // "Window"/"SkinPath", default "NULL"
    ValueText path;           // "ItemPath", default "Error"
    ValueText displayName;    // "ItemName", or the default display name
    ValueText iconLocation;   // "ItemIcon", default empty
    ValueText commandLine;    // "ItemCommandLine", default empty
    ValueText workingFolder;  // "ItemWorkingFolder", default empty
    // The two values closing may write, as the file held them (nothing: the
    // key was absent), to tell another program's change from none.
    // A name or command line the read could not give whole (cut, or holding
    // characters code page 932 lacks) is left by closing unless the user
    // changed it (MayWriteBack).
    ValueAsRead storedName;
    ValueAsRead storedCommandLine;
    // What names the item: "ItemPath" as the file held it. Another program
    // (the launcher deleting or reordering items) may give the number to
    // another item or to none while the window is open.
    StoredValue storedPath;
};

// A read that failed leaves a fault in the store and the item half read: the
// caller must not show it or save over it.
LoadedItem LoadItem(SettingsFile& settings, std::int32_t number);

// Whether "ItemPath" still holds what LoadItem read, so that a write under
// the item's number still goes to the item shown; nothing when it could not
// be read (the store holds the fault).
std::optional<bool> StillTheItem(SettingsFile& settings, std::int32_t number,
                                 const LoadedItem& atStart);

// What a value written the moment it is chosen (the icon, the working
// folder) came to. Failed: the store holds the fault.
enum class ItemWrite { Written, ItemChanged, Failed };

// Writes `value` (null: removes the key) under the item's number in
// `section`, in one turn at the file with the check that the number still
// names the item read (StillTheItem), so that the write never lands in
// another item.
ItemWrite WriteIfStillTheItem(SettingsFile& settings, std::int32_t number,
                              const LoadedItem& atStart, const char* section, const char* value);

// What closing could not save of what the user changed.
struct ItemSaveLoss {
    bool name = false;
    bool commandLine = false;
    // The number names another item or none now: nothing was written.
    bool itemChanged = false;
};

// Closing writes "ItemName" (removed when the field equals the default
// display name, ignoring case) and "ItemCommandLine" (removed when empty),
// but a value the user left as it was shown only while the file still holds
// what LoadItem read (MayWriteBack) and was read whole, so closing never puts
// an old or mangled copy over the stored value. Nothing is written when the
// number no longer names the item read (StillTheItem). The reads and the
// writes take one turn at the file, so no other tool writes between them.
// After a fault nothing more is written.
// With `retry`, the loss of an earlier closing, closing tries again what that
// one could not store of the user's changes, and nothing else: what it did
// store is not written twice, and with nothing lost the file is not touched.
ItemSaveLoss SaveItemOnClose(SettingsFile& settings, std::int32_t number, const LoadedItem& atStart,
                             std::string_view nameField, std::string_view commandLineField,
                             const ItemSaveLoss* retry = nullptr);
