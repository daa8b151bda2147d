/*
 * Checks placeholder substitution with arg, number formatting, and parsing on strings and views.
 * Table rows run the conversion while the table is built and keep the result beside the expected
 * text. A format without a placeholder is checked through the captured log as well as the returned
 * string. The death tests come last and run their statements in a child process, because a block
 * that cannot be allocated ends the program.
 */
#include "engine/core/text/EkString.h"

#include "tests/support/EkLogCapture.h"
#include "tests/support/EkStringTestUtil.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

TEST(EkStringFormat, ArgTable)
{
    // One call replaces the lowest number present, wherever it occurs, and 0 counts as a number.
    // At most two digits are read, so "%123" is placeholder 12 followed by a '3'. "%L1" and "%%"
    // remain plain text.
    struct Case {
        CEkString result;
        const char* expected;
    } cases[] = {
        {CEkString("%1 of %2").arg(3), "3 of %2"},
        {CEkString("%1 of %2").arg(3).arg(7), "3 of 7"},
        {CEkString("%1%1").arg("ab"), "abab"},
        {CEkString("%2 %1").arg("x"), "%2 x"},
        {CEkString("%0 %1").arg("x"), "x %1"},
        {CEkString("%123").arg("x"), "x3"},
        {CEkString("%L1 %1").arg("x"), "%L1 x"},
        {CEkString("50%% %1").arg("x"), "50%% x"},
        {CEkString("%99 %10").arg("x"), "%99 x"},
        {CEkString("%1").arg("ab", 5, CEkChar('*')), "***ab"},
        {CEkString("%1").arg("ab", -5, CEkChar('*')), "ab***"},
        {CEkString("%1").arg("ab", 1, CEkChar('*')), "ab"},
        {CEkString("%1").arg(-42, 6, 10, CEkChar('0')), "-00042"},
        {CEkString("%1").arg(42, 6, 10, CEkChar('0')), "000042"},
        {CEkString("%1").arg(-42, -6, 10, CEkChar('0')), "-42000"},
        {CEkString("%1").arg(-42, 6), "   -42"},
        {CEkString("%1").arg(255ull, 8, 16, CEkChar('0')), "000000ff"},
        {CEkString("%1").arg(0.1), "0.1"},
        {CEkString("%1").arg(1e21), "1e+21"},
        {CEkString("%1").arg(-2.5, 7, 'g', 6, CEkChar('0')), "-0002.5"},
        {CEkString("[%1]").arg(3.14159, 0, 'f', 2), "[3.14]"},
        {CEkString("%1 %2").arg(CEkString("%2")), "%2 %2"},
    };
    // A positive width pads on the left, a negative one on the right, and a width below the text's
    // length cuts nothing. Zero fill goes behind the sign: -42 in six places is "-00042". Inserted
    // text isn't scanned again in the same call, so an argument of "%2" stays.
    for (const Case& c : cases)
        EXPECT_EQ(c.result, CEkString(c.expected)) << c.expected;
}

TEST(EkStringFormat, ArgWithoutEscapeWarnsAndKeepsTheFormat)
{
    EkLogCapture log;
    EXPECT_EQ(CEkString("100%").arg("x"), CEkString("100%"));
    EXPECT_TRUE(log.contains("CEkString::arg: Argument missing: 100%, x\n"));
    // Cleared so that the next check can't be met by the message already logged.
    log.clear();
    EXPECT_EQ(CEkString("100%").arg(2.5), CEkString("100%"));
    EXPECT_TRUE(log.contains("CEkString::arg: Argument missing: 100%, 2.5\n"));
    log.clear();
    EXPECT_EQ(CEkString("none").arg(7), CEkString("none"));
    // The integer overload writes its message without spaces. The whole log is compared here, so a
    // second message would fail too.
    EXPECT_EQ(log.text(), "CEkString::arg: Argument missing:none,7\n");
}

TEST(EkStringFormat, NumberTable)
{
    // Outside base 10 a negative number is written as its 64-bit two's complement, so -1 gives
    // sixteen 'f'. The smallest long long is included because its magnitude, 2^63, does not fit
    // the signed type. A precision of -1 means six digits.
    struct Case {
        CEkString result;
        const char* expected;
    } cases[] = {
        {CEkString::number(0), "0"},
        {CEkString::number(-1, 16), "ffffffffffffffff"},
        {CEkString::number(255, 16), "ff"},
        {CEkString::number(35, 36), "z"},
        {CEkString::number(-255), "-255"},
        {CEkString::number(4294967295u), "4294967295"},
        {CEkString::number(std::numeric_limits<long long>::min()), "-9223372036854775808"},
        {CEkString::number(18446744073709551615ull), "18446744073709551615"},
        {CEkString::number(0.1, 'g', 17), "0.10000000000000001"},
        {CEkString::number(1.0), "1"},
        {CEkString::number(2.5, 'f', 3), "2.500"},
        {CEkString::number(1234.5, 'e', -1), "1.234500e+03"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.result, CEkString(c.expected)) << c.expected;
}

TEST(EkStringFormat, ParsingWithTheOkFlag)
{
    // Surrounding blanks are accepted, trailing letters are not, and a failure yields 0. The limit
    // is that of int: 2^31 fails while -2^31 passes. Only ASCII digits count: U+0661 is an Arabic
    // digit one, and U+0131 has the low byte of '1', so narrowing units to bytes would read "11".
    struct IntCase {
        CEkString text;
        int base;
        long long value;
        bool ok;
    } ints[] = {
        {CEkString(" 42 "), 10, 42, true},
        {CEkString("42x"), 10, 0, false},
        {CEkString("0x1A"), 16, 26, true},
        {CEkString("-17"), 10, -17, true},
        {CEkString("2147483648"), 10, 0, false},
        {CEkString("-2147483648"), 10, -2147483648ll, true},
        {EkUnits({0x661}), 10, 0, false},
        {EkUnits({u'1', 0x131}), 10, 0, false},
        {CEkString(), 10, 0, false},
        {CEkString(""), 10, 0, false},
    };
    for (const IntCase& c : ints) {
        // Starts as the opposite of the expected flag, so a call that never writes it fails.
        bool ok = !c.ok;
        EXPECT_EQ(c.text.toInt(&ok, c.base), c.value);
        EXPECT_EQ(ok, c.ok);
        ok = !c.ok;
        EXPECT_EQ(c.text.midRef(0).toInt(&ok, c.base), c.value);
        EXPECT_EQ(ok, c.ok);
    }

    bool ok = false;
    EXPECT_EQ(CEkString("4294967295").toUInt(&ok), 4294967295u);
    EXPECT_TRUE(ok);
    EXPECT_EQ(CEkString("4294967296").midRef(0).toUInt(&ok), 0u);
    EXPECT_FALSE(ok);
    // A minus sign is refused instead of wrapping to 4294967295.
    EXPECT_EQ(CEkString("-1").toUInt(&ok), 0u);
    EXPECT_FALSE(ok);
    EXPECT_EQ(CEkString("9223372036854775807").toLongLong(&ok), 9223372036854775807ll);
    EXPECT_TRUE(ok);
    EXPECT_EQ(CEkString("9223372036854775808").toLongLong(&ok), 0);
    EXPECT_FALSE(ok);
    EXPECT_EQ(CEkString("18446744073709551615").toULongLong(&ok), 18446744073709551615ull);
    EXPECT_TRUE(ok);
    EXPECT_EQ(CEkString("12").toInt(nullptr), 12);

    EXPECT_DOUBLE_EQ(CEkString(" 2.5 ").toDouble(&ok), 2.5);
    EXPECT_TRUE(ok);
    // 1e-400 is below the smallest double and reported as a failure; 1e-310 is subnormal but still
    // representable, so it passes.
    EXPECT_EQ(CEkString("1e-400").toDouble(&ok), 0.0);
    EXPECT_FALSE(ok);
    EXPECT_GT(CEkString("1e-310").midRef(0).toDouble(&ok), 0.0);
    EXPECT_TRUE(ok);
    // 1e39 fits a double but not a float, whose largest value is about 3.4e38. The overflow gives
    // 0 and a false flag, whereas the written word "inf" is a valid infinity.
    EXPECT_EQ(CEkString("1e39").midRef(0).toFloat(&ok), 0.0f);
    EXPECT_FALSE(ok);
    EXPECT_EQ(CEkString("1e39").toFloat(&ok), 0.0f);
    EXPECT_FALSE(ok);
    EXPECT_TRUE(std::isinf(CEkString("inf").midRef(0).toFloat(&ok)));
    EXPECT_TRUE(ok);
    EXPECT_FLOAT_EQ(CEkString("0.25").toFloat(&ok), 0.25f);
    EXPECT_TRUE(ok);
}

using EkStringFormatDeathTest = testing::Test;

// 2^31 is one more than the largest int, so a length summed in int would overflow. Matching the
// message makes sure that the program ends at the allocation and not by a stray write.
TEST(EkStringFormatDeathTest, AResultPastTheBlockLimitEndsWithAMessage)
{
    // The final length is known before anything is allocated: 1024 escapes
    // of an argument of 2^21 units would need 2^31 units.
    EXPECT_DEATH(
        {
            CEkString format;
            for (int i = 0; i < 1024; ++i)
                format.append(CEkLatin1String("%1"));
            CEkString argument;
            argument.resize(1 << 21, CEkChar('x'));
            format.arg(argument);
        },
        "CEkString::arg: cannot allocate the array block");
}

TEST(EkStringFormatDeathTest, AFieldWidthOfIntMinAsksForTheLargestPadding)
{
    // INT_MIN pads like -INT_MAX, which no block can hold: every form ends
    // with the allocation message, none negates INT_MIN.
    const int width = std::numeric_limits<int>::min();
    const CEkString format("%1");
    // Each statement dies in its own child process, so all four overloads are reached.
    EXPECT_DEATH(format.arg(CEkString("x"), width), "cannot allocate the array block");
    EXPECT_DEATH(format.arg(7ll, width), "cannot allocate the array block");
    EXPECT_DEATH(format.arg(7ull, width), "cannot allocate the array block");
    EXPECT_DEATH(format.arg(0.5, width), "cannot allocate the array block");
}
