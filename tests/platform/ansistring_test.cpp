/*
 * Checks the string's storage: an empty value holds no pointer, while a filled one keeps a
 * reference count and a length as two ints right before its characters.
 */
#include "platform/ansistring.h"

#include <gtest/gtest.h>

TEST(AnsiString, LayoutAndReferences)
{
    AnsiString empty;
    EXPECT_EQ(empty.c_ptr(), nullptr);
    EXPECT_EQ(empty.Length(), 0);

    AnsiString s("2*x+1");
    ASSERT_NE(s.c_ptr(), nullptr);
    const int* header = reinterpret_cast<const int*>(s.c_ptr()) - 2;
    EXPECT_EQ(header[0], 1);  // reference count
    EXPECT_EQ(header[1], 5);  // length
    {
        AnsiString t = s;
        EXPECT_EQ(t.c_ptr(), s.c_ptr());
        EXPECT_EQ(s.RefCount(), 2);
        // FromBoundary over an existing character pointer shares the buffer and raises the count;
        // leaving the block drops the count back to 1.
        AnsiString u = AnsiString::FromBoundary(s.c_ptr());
        EXPECT_EQ(s.RefCount(), 3);
    }
    EXPECT_EQ(s.RefCount(), 1);
    EXPECT_EQ(AnsiString::FromBoundary(nullptr).c_ptr(), nullptr);
    EXPECT_EQ(s.View(), "2*x+1");
}
