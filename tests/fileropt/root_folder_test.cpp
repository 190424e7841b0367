#include "fileropt/root_folder.h"

#include <gtest/gtest.h>

#include <string>

#include "common/path_utils.h"

namespace {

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
