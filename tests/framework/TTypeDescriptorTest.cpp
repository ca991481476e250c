// Tags compare all four characters, letter case included.
#include "framework/TTypeDescriptor.h"
#include <gtest/gtest.h>

// Equality must hold between the string and the four-character constructors and fail when just the
// case or just the last character differs.
TEST(TTypeDescriptor, ComparesAllFourCharactersExactly)
{
    EXPECT_EQ(TTypeDescriptor("Para"), TTypeDescriptor("Para"));
    EXPECT_NE(TTypeDescriptor("Para"), TTypeDescriptor("para"));
    EXPECT_NE(TTypeDescriptor("Para"), TTypeDescriptor("Parb"));
    EXPECT_EQ(TTypeDescriptor("Frac"), TTypeDescriptor('F', 'r', 'a', 'c'));
}
