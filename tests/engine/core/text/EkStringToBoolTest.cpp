#include "engine/core/text/EkStringToBool.h"

#include <gtest/gtest.h>

namespace {

TEST(EkStringToBoolTest, BooleansFromIntegersAndWords)
{
    const struct {
        const char* text;
        bool expected;
    } cases[] = {
        {"", false},   {"0", false},   {"2", true},   {"-1", true},  {"TRUE", true},
        {"Yes", true}, {"true", true}, {"on", false}, {"no", false}, {"truest", false},
        {"ye", false}, {"00", false},  {"x1", false},
    };
    for (const auto& c : cases) {
        const CEkString text(c.text);
        EXPECT_EQ(EkStringToBool(text), c.expected) << c.text;
        // The same text seen through a view inside a longer string.
        const CEkString padded = CEkString("[") + text + CEkString("]");
        EXPECT_EQ(EkStringRefToBool(CEkStringRef(&padded, 1, text.size())), c.expected) << c.text;
    }
}

} // namespace
