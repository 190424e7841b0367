#pragma once
// The launcher's special items: targets that are not paths. An item whose
// "ItemPath" equals one of the tokens (ignoring case) is that special item;
// additem hands the same tokens to the launcher.

enum class ItemKind { Ordinary, MyDocuments, Shutdown, Reboot };

struct SpecialItem {
    ItemKind kind;
    const char* token;
    const char* displayName;  // the default display name
    const char* iconFile;     // in the skin folder
};

// Compared in this order.
inline constexpr SpecialItem kSpecialItems[] = {
    {ItemKind::MyDocuments, "$$MYDOCUMENTS", "マイドキュメント", "mydocuments.ico"},
    {ItemKind::Shutdown, "$$SHUTDOWN", "電源を切る", "shutdown.ico"},
    {ItemKind::Reboot, "$$REBOOT", "再起動", "reboot.ico"},
};

// The table's row of a kind; null for ItemKind::Ordinary, which has none.
// constexpr, so that additem's kind list is built from the table at compile
// time.
constexpr const SpecialItem* SpecialItemOf(ItemKind kind) {
    for (const SpecialItem& item : kSpecialItems) {
        if (item.kind == kind) return &item;
    }
    return nullptr;
}
