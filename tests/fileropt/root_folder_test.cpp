#include "fileropt/root_folder.h"

#include <gtest/gtest.h>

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

}  // namespace
