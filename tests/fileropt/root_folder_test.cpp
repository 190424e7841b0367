#include "fileropt/root_folder.h"

#include <gtest/gtest.h>

#include <string>

#include "common/path_utils.h"

namespace {

struct FolderCase {
    const char* picked;
    const char* shown;
};

TEST(RootFolderTest, ABackslashEndsEveryFolderOnce) {
    const FolderCase cases[] = {
        {"C:\\Data", "C:\\Data\\"},
        {"C:\\", "C:\\"},
        {"C:\\Data\\", "C:\\Data\\"},
        // 表 is 0x95 0x5C: its second byte is no backslash.
        {"C:\\表", "C:\\表\\"},
        {"C:\\表\\", "C:\\表\\"},
        {"C:\\ソフト", "C:\\ソフト\\"},
        {"\\\\server\\share", "\\\\server\\share\\"},
    };
    for (const FolderCase& c : cases) {
        SCOPED_TRACE(c.picked);
        PathText folder(c.picked);
        EndWithBackslash(folder);
        EXPECT_EQ(folder.View(), c.shown);
    }
}

TEST(RootFolderTest, AFullPathBufferIsNotOverrun) {
    PathText folder(std::string(259, 'a'));
    EndWithBackslash(folder);
    EXPECT_EQ(folder.Size(), 259u);
}

// A picked folder is stored with its backslash in a path buffer: the longest
// that fits whole is one character shorter unless it ends with one already.
TEST(RootFolderTest, PickedFolderCapacityLeavesRoomForTheBackslash) {
    EXPECT_EQ(PickedFolderCapacity("C:\\Data"), 258u);
    EXPECT_EQ(PickedFolderCapacity("C:\\"), 259u);
    EXPECT_EQ(PickedFolderCapacity("C:\\表"), 258u);  // 0x5C as a second byte is no backslash
    PathText longest(std::string(258, 'a'));
    EndWithBackslash(longest);
    EXPECT_TRUE(EndsWithOneByte(longest, '\\')) << "the longest allowed keeps its backslash";
}

}  // namespace
