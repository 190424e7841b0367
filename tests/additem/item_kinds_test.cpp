// The kind list of the new-item wizard: what each entry does when chosen and
// what "作成" then hands to the launcher.
#include "additem/item_kinds.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

constexpr char kPath[] = "C:\\My Files\\報告書 2.txt";  // blanks and a 0x5C second byte

struct KindCase {
    int index;
    const char* entry;
    int width;
    bool emptiesPath;
    bool enablesCreate;
    const char* handOff;  // with kPath in the path edit; null: nothing written
};

const KindCase kKinds[] = {
    {0, "", 235, false, false, nullptr},
    {1, "ファイルを選択", 490, true, false, kPath},
    {2, "マイドキュメント", 235, false, true, "$$MYDOCUMENTS"},
    {3, "電源を切る", 235, false, true, "$$SHUTDOWN"},
    {4, "再起動", 235, false, true, "$$REBOOT"},
};

TEST(ItemKinds, EachEntryInListOrder) {
    ASSERT_EQ(std::size(kItemKinds), std::size(kKinds));
    for (const KindCase& expected : kKinds) {
        SCOPED_TRACE(expected.index);
        const ItemKindRow& kind = ItemKindAt(expected.index);
        EXPECT_EQ(&kind, &kItemKinds[expected.index]);
        EXPECT_STREQ(kind.entry, expected.entry);
        EXPECT_EQ(kind.width, expected.width);
        EXPECT_EQ(kWindowHeight, 135);
        EXPECT_EQ(kind.emptiesPath, expected.emptiesPath);
        EXPECT_EQ(kind.enablesCreate, expected.enablesCreate);
        std::optional<HandOffText> value = HandOffFor(expected.index, kPath);
        if (expected.handOff) {
            ASSERT_TRUE(value.has_value());
            EXPECT_EQ(std::string(value->View()), expected.handOff);
        } else {
            EXPECT_FALSE(value.has_value());
        }
    }
}

TEST(ItemKinds, TokensIgnoreThePathAndThePathNeedsOne) {
    // A picked path stays in the edit when a special item is chosen; the
    // token is what goes out.
    for (int index : {2, 3, 4}) {
        EXPECT_EQ(HandOffFor(index, kPath)->View(), HandOffFor(index, "")->View());
    }
    // No pick yet: nothing to hand off (the launcher would get an item
    // without a target).
    EXPECT_FALSE(HandOffFor(1, "").has_value());
}

// The kind list takes its special entries from the launcher's table, the
// same rows itemprop reads its default names and skin icons from.
TEST(ItemKinds, SpecialEntriesAreTheTableRowsOfTheirKind) {
    EXPECT_EQ(SpecialItemOf(ItemKind::Ordinary), nullptr);
    const ItemKind kinds[] = {ItemKind::MyDocuments, ItemKind::Shutdown, ItemKind::Reboot};
    for (int index : {2, 3, 4}) {
        SCOPED_TRACE(index);
        const SpecialItem* item = SpecialItemOf(kinds[index - 2]);
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->kind, kinds[index - 2]);
        EXPECT_EQ(kItemKinds[index].entry, item->displayName);
        EXPECT_EQ(kItemKinds[index].token, item->token);
    }
}

TEST(ItemKinds, AnIndexOutsideTheListIsTheEmptyEntry) {
    for (int index : {-1, 5, 1000}) {
        SCOPED_TRACE(index);
        EXPECT_EQ(&ItemKindAt(index), &kItemKinds[0]);
        EXPECT_FALSE(HandOffFor(index, kPath).has_value());
    }
}

TEST(ItemKinds, HandOffHoldsAtMost258Bytes) {
    const std::string longest = "C:\\" + std::string(255, 'a');  // 258 bytes
    EXPECT_EQ(std::string(HandOffFor(1, longest)->View()), longest);
    // The path edit is read through a 259-byte buffer: one more byte is cut.
    EXPECT_EQ(std::string(HandOffFor(1, longest + "b")->View()), longest);
}

TEST(ItemKinds, PickedPathUsable) {
    const struct {
        std::string path;
        bool usable;
    } cases[] = {
        {"", false},     // a folder outside the file system
        {"C:\\", true},  // a drive root, as the picker gives it
        {kPath, true},
        {"C:\\" + std::string(255, 'a'), true},   // 258 bytes: fits the hand-off
        {"C:\\" + std::string(256, 'a'), false},  // 259: would reach the launcher cut
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(PickedPathUsable(c.path), c.usable);
    }
}

}  // namespace
