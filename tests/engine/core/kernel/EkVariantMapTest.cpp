/*
 * Checks that the option map keeps the first value on insert, copies by value, and looks keys up
 * exactly.
 */
#include "engine/core/kernel/EkVariantMap.h"

#include <gtest/gtest.h>

TEST(EkVariantMap, InsertKeepsTheFirstValueAndCopiesAreIndependent)
{
    EkVariantMap options;
    EXPECT_TRUE(options.insert({CEkString("rate"), CEkVariant(48000)}).second);
    // insert does not overwrite: the second value is refused and 48000 stays. Replacing a value
    // takes operator[], as on the copy below.
    EXPECT_FALSE(options.insert({CEkString("rate"), CEkVariant(44100)}).second);
    EXPECT_EQ(EkVariantMapValue(options, CEkString("rate")).toInt(), 48000);

    EkVariantMap copy = options;
    copy[CEkString("rate")] = CEkVariant(22050);
    copy[CEkString("path")] = CEkVariant(CEkString("a.mp4"));
    EXPECT_EQ(EkVariantMapValue(options, CEkString("rate")).toInt(), 48000);
    EXPECT_EQ(options.size(), 1u);
    EXPECT_EQ(EkVariantMapValue(copy, CEkString("rate")).toInt(), 22050);
    EXPECT_EQ(EkVariantMapValue(copy, CEkString("path")).toString(), CEkString("a.mp4"));
}

TEST(EkVariantMap, LookupIsExactAndAnAbsentKeyGivesTheInvalidValue)
{
    EkVariantMap options;
    options[CEkString("Flag")] = CEkVariant(true);
    EXPECT_TRUE(EkVariantMapValue(options, CEkString("Flag")).toBool());
    // The key differs from the stored one in case alone. A missing key yields an invalid variant
    // rather than an error.
    const CEkVariant absent = EkVariantMapValue(options, CEkString("flag"));
    EXPECT_FALSE(absent.isValid());
    EXPECT_EQ(absent.type(), EkVariantInvalid);
}
