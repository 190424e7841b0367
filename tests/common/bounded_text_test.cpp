#include "common/bounded_text.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

TEST(BoundedText, CutsAtTheBufferAndNeverOverruns) {
    BoundedText<5> text("abcdefgh");
    EXPECT_EQ(text.View(), "abcd");
    text.Append("xyz");
    EXPECT_EQ(text.View(), "abcd");
    text.Assign("ab").Append("cdef");
    EXPECT_EQ(text.View(), "abcd");
    EXPECT_EQ(text.c_str()[4], '\0');
}

TEST(BoundedText, SyncRecountsWhatAPlatformCallWrote) {
    PathText text;
    std::string filler(300, 'x');
    // A misbehaving writer that leaves no terminator still gives 259 bytes.
    for (int i = 0; i < PathText::BufferSize(); ++i) text.Buffer()[i] = 'x';
    text.Sync();
    EXPECT_EQ(text.Size(), 259u);
    text.Buffer()[3] = '\0';
    text.Sync();
    EXPECT_EQ(text.View(), "xxx");
}

TEST(BoundedText, DecimalIsPlain) {
    struct Case {
        long long value;
        const char* text;
    } cases[] = {
        {0, "0"}, {7, "7"}, {-2, "-2"}, {INT_MAX, "2147483647"}, {INT_MIN, "-2147483648"},
    };
    for (const auto& c : cases) {
        PathText text;
        text.AppendDecimal(c.value);
        EXPECT_EQ(text.View(), c.text) << c.value;
    }
}
