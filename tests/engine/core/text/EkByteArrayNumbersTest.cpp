#include "engine/core/text/EkByteArray.h"

#include "tests/support/EkTestBytes.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <string>

TEST(EkByteArrayNumbers, FormatsIntegersInAnyBase)
{
    EXPECT_EQ(EkTestBytes(CEkByteArray::number(-1, 16)), "ffffffff");
    EXPECT_EQ(EkTestBytes(CEkByteArray::number(-1)), "-1");
    EXPECT_EQ(EkTestBytes(CEkByteArray::number(-255LL, 16)), "ffffffffffffff01");
    EXPECT_EQ(EkTestBytes(CEkByteArray::number(-255LL, 10)), "-255");
    EXPECT_EQ(EkTestBytes(CEkByteArray::number(35, 36)), "z");
    EXPECT_EQ(EkTestBytes(CEkByteArray::number(0)), "0");
    EXPECT_EQ(EkTestBytes(CEkByteArray::number(5u, 2)), "101");
    EXPECT_EQ(EkTestBytes(CEkByteArray::number(LLONG_MIN)), "-9223372036854775808");
    EXPECT_EQ(EkTestBytes(CEkByteArray::number(ULLONG_MAX)), "18446744073709551615");
    EXPECT_EQ(EkTestBytes(CEkByteArray::number(ULLONG_MAX, 36)), "3w5e11264sgsf");
    // A base no digit table covers is taken as 10 rather than dividing by 0.
    EXPECT_EQ(EkTestBytes(CEkByteArray::number(42, 0)), "42");
    EXPECT_EQ(EkTestBytes(CEkByteArray::number(42, 37)), "42");

    CEkByteArray a("previous content");
    a.setNum(12LL);
    EXPECT_EQ(EkTestBytes(a), "12");
}

TEST(EkByteArrayNumbers, FormatsDoublesThroughPrintf)
{
    EXPECT_EQ(EkTestBytes(CEkByteArray::number(0.1, 'g', 17)), "0.10000000000000001");
    EXPECT_EQ(EkTestBytes(CEkByteArray::number(1.0, 'g', 6)), "1");
    EXPECT_EQ(EkTestBytes(CEkByteArray::number(1.5, 'f', 3)), "1.500");
    EXPECT_EQ(EkTestBytes(CEkByteArray::number(1.5, 'e', -1)), "1.500000e+00");
    EXPECT_EQ(EkTestBytes(CEkByteArray::number(-INFINITY)), "-inf");
    // The result is cut at 127 characters.
    EXPECT_EQ(CEkByteArray::number(1e300, 'f', 20).size(), 127);
    // Only the floating-point letters: any other would read a missing argument.
    EXPECT_TRUE(CEkByteArray::number(1.0, 's', 2).isNull());
    EXPECT_TRUE(CEkByteArray::number(1.0, 'n', -1).isNull());
}

TEST(EkByteArrayNumbers, ParsesIntegersWithSurroundingWhiteSpaceOnly)
{
    struct Case {
        const char* text;
        int base;
        long long value;
        bool ok;
    };
    const Case intCases[] = {
        {" 42 ", 10, 42, true}, {"42x", 10, 0, false},        {"0x1A", 16, 26, true},
        {"0x1A", 0, 26, true},  {"2147483648", 10, 0, false}, {"-2147483648", 10, INT_MIN, true},
        {"", 10, 0, false},     {"  ", 10, 0, false},         {"\xa0\x85-7\t", 10, -7, true},
        {"+5", 10, 5, true},    {"1 2", 10, 0, false},        {"z", 36, 35, true},
        {"12", 1, 0, false},
    };
    for (const Case& c : intCases) {
        bool ok = !c.ok;
        EXPECT_EQ(CEkByteArray(c.text).toInt(&ok, c.base), c.value) << c.text;
        EXPECT_EQ(ok, c.ok) << c.text;
    }

    bool ok = true;
    EXPECT_EQ(CEkByteArray("-1").toUInt(&ok), 0u);
    EXPECT_FALSE(ok);
    EXPECT_EQ(CEkByteArray(" -1").toULongLong(&ok), 0u);
    EXPECT_FALSE(ok);
    EXPECT_EQ(CEkByteArray("4294967295").toUInt(&ok), 4294967295u);
    EXPECT_TRUE(ok);
    EXPECT_EQ(CEkByteArray("4294967296").toUInt(&ok), 0u);
    EXPECT_FALSE(ok);
    EXPECT_EQ(CEkByteArray("9223372036854775808").toLongLong(&ok), 0);
    EXPECT_FALSE(ok);
    EXPECT_EQ(CEkByteArray("9223372036854775807").toLongLong(&ok), LLONG_MAX);
    EXPECT_TRUE(ok);
    EXPECT_EQ(CEkByteArray("18446744073709551615").toULongLong(&ok), ULLONG_MAX);
    EXPECT_TRUE(ok);
    EXPECT_EQ(CEkByteArray("18446744073709551616").toULongLong(&ok), 0u);
    EXPECT_FALSE(ok);
    EXPECT_EQ(CEkByteArray("0").toULongLong(&ok), 0u);
    EXPECT_TRUE(ok);
    EXPECT_EQ(EkStrToLongLong(nullptr, &ok), 0);
    EXPECT_FALSE(ok);
    EXPECT_EQ(CEkByteArray("17").toInt(), 17); // the flag is optional
}

TEST(EkByteArrayNumbers, ParsesDoublesAndFloats)
{
    struct Case {
        const char* text;
        double value;
        bool ok;
    };
    const Case cases[] = {
        {" 1.5 ", 1.5, true},     {"1e-400", 0, false}, {"1e-310", 1e-310, true},
        {"1e400", 0, false},      {"0x1p4", 16, true},  {"inf", INFINITY, true},
        {"1,5", 0, false},        {"", 0, false},       {"  ", 0, false},
        {"-0.25\n", -0.25, true},
    };
    for (const Case& c : cases) {
        bool ok = !c.ok;
        EXPECT_EQ(CEkByteArray(c.text).toDouble(&ok), c.value) << c.text;
        EXPECT_EQ(ok, c.ok) << c.text;
    }
    bool ok = false;
    EXPECT_TRUE(std::isnan(CEkByteArray("nan").toDouble(&ok)));
    EXPECT_TRUE(ok);
    EXPECT_EQ(CEkByteArray("1e39").toFloat(&ok), 0.0f);
    EXPECT_FALSE(ok);
    EXPECT_EQ(CEkByteArray("inf").toFloat(&ok), INFINITY);
    EXPECT_TRUE(ok);
    EXPECT_EQ(CEkByteArray("3.4028234663852886e38").toFloat(&ok), 3.4028234663852886e38f);
    EXPECT_TRUE(ok);
}
