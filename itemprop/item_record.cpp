#include "itemprop/item_record.h"

#include <limits>

#include "common/path_utils.h"
#include "common/platform_text.h"
#include "common/settings_keys.h"

namespace {

constexpr char kAbsent[] = "Error";  // what an absent "ItemPath" or "ItemName" reads as
constexpr char kNoSkin[] = "NULL";   // what an absent "SkinPath" reads as

// Value of one digit in the given base, or -1.
int DigitValue(char c, int base) {
    int value = -1;
    if (c >= '0' && c <= '9') value = c - '0';
    else if (c >= 'a' && c <= 'f') value = c - 'a' + 10;
    else if (c >= 'A' && c <= 'F') value = c - 'A' + 10;
    return value < base ? value : -1;
}

// Reads the run of digits at text[i...] into a magnitude that stops growing
// once it is past every 32-bit value, so a long run of digits can neither
// overflow nor wrap around into range again.
std::uint64_t ReadDigits(std::string_view text, std::size_t i, int base) {
    constexpr std::uint64_t kPastRange = std::uint64_t{1} << 32;
    std::uint64_t magnitude = 0;
    for (; i < text.size(); ++i) {
        int digit = DigitValue(text[i], base);
        if (digit < 0) break;
        magnitude = magnitude * static_cast<unsigned>(base) + static_cast<unsigned>(digit);
        if (magnitude > kPastRange) magnitude = kPastRange;
    }
    return magnitude;
}

// The value the number rule reads, before truncation to 32 bits: ReadDigits
// keeps the magnitude at most 2^32, well inside 64 bits.
std::int64_t ReadNumber(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    if (i < text.size() && text[i] == '&') {
        if (i + 1 >= text.size()) return 0;
        char radix = text[i + 1];
        int base = (radix == 'H' || radix == 'h') ? 16 : (radix == 'O' || radix == 'o') ? 8 : 0;
        if (base == 0) return 0;
        return static_cast<std::int64_t>(ReadDigits(text, i + 2, base));
    }
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) {
        negative = text[i] == '-';
        ++i;
    }
    // A fraction may follow the digits; truncation toward zero drops it, so
    // it never changes the number.
    std::int64_t magnitude = static_cast<std::int64_t>(ReadDigits(text, i, 10));
    return negative ? -magnitude : magnitude;
}

constexpr std::int64_t kMax = std::numeric_limits<std::int32_t>::max();
constexpr std::int64_t kMin = std::numeric_limits<std::int32_t>::min();

}  // namespace

// A value beyond the 32-bit range is held at the nearest end of it rather
// than wrapped, so an icon index read from a damaged location still names
// one definite icon.
std::int32_t ItemNumberFromText(std::string_view text) {
    std::int64_t value = ReadNumber(text);
    if (value > kMax) value = kMax;
    if (value < kMin) value = kMin;
    return static_cast<std::int32_t>(value);
}

bool ItemNumberInRange(std::string_view text) {
    std::int64_t value = ReadNumber(text);
    return value >= kMin && value <= kMax;
}

ItemKey ItemKeyOf(std::int32_t number) {
    ItemKey key;
    key.AppendDecimal(number);
    return key;
}

ItemKind SpecialItemKind(std::string_view path) {
    for (const SpecialItem& item : kSpecialItems) {
        if (EqualsNoCase(path, item.token)) return item.kind;
    }
    return ItemKind::Ordinary;
}

ValueText DefaultDisplayName(std::string_view path) {
    if (const SpecialItem* special = SpecialItemOf(SpecialItemKind(path))) {
        return ValueText(special->displayName);
    }
    // Empty unless the path has the "X:\" form (a network path, "Error").
    return ValueText(SplitPath(path).name);
}

PathText SkinIconPath(std::string_view skinFolder, ItemKind kind) {
    PathText path(skinFolder);
    if (const SpecialItem* special = SpecialItemOf(kind)) path.Append(special->iconFile);
    return path;
}

namespace {
// A value that could not be read reads as absent here: the fault in the
// store makes the caller drop the whole item.
StoredValue StoredCopy(SettingsFile& settings, const ItemKey& key) {
    return settings.ReadStored(key.c_str()).value_or(StoredValue());
}
}  // namespace

LoadedItem LoadItem(SettingsFile& settings, std::int32_t number) {
    ItemKey key = ItemKeyOf(number);
    LoadedItem item;
    settings.SetSection(section::Window);
    item.skinFolder.Assign(settings.ReadValue(key::SkinPath, kNoSkin));
    settings.SetSection(section::ItemPath);
    item.storedPath = StoredCopy(settings, key);
    item.path.Assign(item.storedPath ? item.storedPath->View() : std::string_view(kAbsent));
    settings.SetSection(section::ItemName);
    item.storedName = settings.ReadAtStart(key.c_str());
    // A stored "Error" in any case cannot be told from an absent name.
    const StoredValue& name = item.storedName.stored;
    if (!name || EqualsNoCase(*name, kAbsent)) {
        item.displayName = DefaultDisplayName(item.path);
    } else {
        item.displayName = *name;
    }
    settings.SetSection(section::ItemIcon);
    item.iconLocation.Assign(settings.ReadValue(key.c_str(), ""));
    settings.SetSection(section::ItemCommandLine);
    item.storedCommandLine = settings.ReadAtStart(key.c_str());
    if (item.storedCommandLine.stored) item.commandLine = *item.storedCommandLine.stored;
    settings.SetSection(section::ItemWorkingFolder);
    item.workingFolder.Assign(settings.ReadValue(key.c_str(), ""));
    return item;
}

namespace {

bool StoreName(SettingsFile& settings, const ItemKey& key, std::string_view itemPath,
               std::string_view nameField) {
    ValueText defaultName = DefaultDisplayName(itemPath);
    ValueText name(nameField);
    settings.SetSection(section::ItemName);
    // An empty name is written (as an empty value) unless the default name is
    // empty too: it is the user's choice of showing no name.
    return settings.WriteValue(key.c_str(),
                               EqualsNoCase(name, defaultName) ? nullptr : name.c_str());
}

bool StoreCommandLine(SettingsFile& settings, const ItemKey& key,
                      std::string_view commandLineField) {
    ValueText commandLine(commandLineField);
    settings.SetSection(section::ItemCommandLine);
    return settings.WriteValue(key.c_str(), commandLine.Empty() ? nullptr : commandLine.c_str());
}

bool MayStore(SettingsFile& settings, const char* sectionName, const ItemKey& key,
              bool changedByUser, const ValueAsRead& atStart) {
    settings.SetSection(sectionName);
    return settings.MayWriteBack(key.c_str(), changedByUser, atStart);
}

}  // namespace

std::optional<bool> StillTheItem(SettingsFile& settings, std::int32_t number,
                                 const LoadedItem& atStart) {
    settings.SetSection(section::ItemPath);
    std::optional<StoredValue> now = settings.ReadStored(ItemKeyOf(number).c_str());
    if (!now) return std::nullopt;
    return MayWriteBack(false, atStart.storedPath, now);
}

ItemWrite WriteIfStillTheItem(SettingsFile& settings, std::int32_t number,
                              const LoadedItem& atStart, const char* section, const char* value) {
    SettingsFile::Turn turn(settings);
    std::optional<bool> same = StillTheItem(settings, number, atStart);
    if (!same) return ItemWrite::Failed;
    if (!*same) return ItemWrite::ItemChanged;
    settings.SetSection(section);
    return settings.WriteValue(ItemKeyOf(number).c_str(), value) ? ItemWrite::Written
                                                                 : ItemWrite::Failed;
}

ItemSaveLoss SaveItemOnClose(SettingsFile& settings, std::int32_t number, const LoadedItem& atStart,
                             std::string_view nameField, std::string_view commandLineField,
                             const ItemSaveLoss* retry) {
    SettingsFile::Turn turn(settings);
    ItemKey key = ItemKeyOf(number);
    ItemSaveLoss loss;
    bool nameChanged = nameField != atStart.displayName.View();
    bool lineChanged = commandLineField != atStart.commandLine.View();
    bool name = !retry || retry->name;
    bool line = !retry || retry->commandLine;
    if (!name && !line) return loss;
    std::optional<bool> same = StillTheItem(settings, number, atStart);
    if (!same || !*same) {
        loss.name = name && nameChanged;
        loss.commandLine = line && lineChanged;
        loss.itemChanged = same.has_value();
        return loss;
    }
    if (name && MayStore(settings, section::ItemName, key, nameChanged, atStart.storedName)) {
        loss.name = !StoreName(settings, key, atStart.path, nameField) && nameChanged;
    }
    if (line &&
        MayStore(settings, section::ItemCommandLine, key, lineChanged, atStart.storedCommandLine)) {
        loss.commandLine = !StoreCommandLine(settings, key, commandLineField) && lineChanged;
    }
    return loss;
}
