/*
 * Pins down how CEkVariant converts between its types and how it holds its contents. One table
 * runs sample values through the conversions, and smaller tests cover text as booleans, bytes with
 * embedded zeros, pointers and rectangles. The last test follows the reference count of a shared
 * string through copies, moves, assignment and clearing.
 */
#include "engine/core/kernel/EkVariant.h"
#include "tests/support/EkStringTestUtil.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

std::string bytes(const CEkByteArray& b)
{
    // The explicit size keeps zero bytes inside the array, which a plain C string would cut off.
    return std::string(b.constData(), size_t(b.size()));
}

} // namespace

TEST(EkVariant, ConversionTable)
{
    struct Row {
        CEkVariant value;
        bool toBool;
        int toInt;
        unsigned toUInt;
        long long toLongLong;
        unsigned long long toULongLong;
        double toDouble;
        const char* toString;
        bool ok;
    };
    int anything = 0;
    // Integers keep their low bits: 4000000000 as int is 4000000000 - 2^32 = -294967296, and
    // 0x100000005 becomes 5. Doubles round with halves going up, so 2.5 gives 3 and -2.5 gives -2,
    // and one too large for int gives INT32_MIN, still with ok true. Text from doubles has six
    // significant digits.
    const Row rows[] = {
        {CEkVariant(true), true, 1, 1, 1, 1, 1.0, "true", true},
        {CEkVariant(false), false, 0, 0, 0, 0, 0.0, "false", true},
        {CEkVariant(-7), true, -7, 4294967289u, -7, 18446744073709551609ull, -7.0, "-7", true},
        {CEkVariant(4000000000u), true, -294967296, 4000000000u, 4000000000ll, 4000000000ull, 4e9,
         "4000000000", true},
        {CEkVariant(0x100000005ll), true, 5, 5, 0x100000005ll, 0x100000005ull, 4294967301.0,
         "4294967301", true},
        {CEkVariant(18446744073709551615ull), true, -1, 4294967295u, -1, 18446744073709551615ull,
         18446744073709551616.0, "18446744073709551615", true},
        {CEkVariant(2.5), true, 3, 3, 3, 3, 2.5, "2.5", true},
        {CEkVariant(-2.5), true, -2, 4294967294u, -2, 18446744073709551614ull, -2.5, "-2.5", true},
        {CEkVariant(3e9), true, INT32_MIN, 3000000000u, 3000000000ll, 3000000000ull, 3e9, "3e+09",
         true},
        {CEkVariant(-1.0), true, -1, 4294967295u, -1, 18446744073709551615ull, -1.0, "-1", true},
        {CEkVariant(1.5f), true, 2, 2, 2, 2, 1.5, "1.5", true},
        {CEkVariant(1e-7), true, 0, 0, 0, 0, 1e-7, "1e-07", true},
        {CEkVariant(1234567.0), true, 1234567, 1234567, 1234567, 1234567, 1234567.0, "1.23457e+06",
         true},
        {CEkVariant(9223372036854775808.0), true, INT32_MIN, 0, INT64_MIN, 9223372036854775808ull,
         9223372036854775808.0, "9.22337e+18", true},
        {CEkVariant(0.0f), false, 0, 0, 0, 0, 0.0, "0", true},
        {CEkVariant(-0.0), false, 0, 0, 0, 0, -0.0, "-0", true},
        {CEkVariant(CEkString(" 42")), true, 42, 42, 42, 42, 42.0, " 42", true},
        {CEkVariant(CEkString("x1")), true, 0, 0, 0, 0, 0.0, "x1", false},
        {CEkVariant(CEkByteArray("-12")), true, -12, 0, -12, 0, -12.0, "-12", true},
        {CEkVariant(static_cast<void*>(&anything)), false, 0, 0, 0, 0, 0.0, "", false},
        {CEkVariant(), false, 0, 0, 0, 0, 0.0, "", false},
        {CEkVariant(SEkRect{1, 2, 3, 4}), false, 0, 0, 0, 0, 0.0, "", false},
    };
    for (const Row& row : rows) {
        const std::string label = "type " + std::to_string(row.value.type()) + " " + row.toString;
        EXPECT_EQ(row.value.toBool(), row.toBool) << label;
        // Starts as the opposite of the expected value, so a conversion that never writes the flag
        // fails. It is reset before each call for the same reason.
        bool ok = !row.ok;
        EXPECT_EQ(row.value.toInt(&ok), row.toInt) << label;
        EXPECT_EQ(ok, row.ok) << label;
        ok = !row.ok;
        EXPECT_EQ(row.value.toLongLong(&ok), row.toLongLong) << label;
        EXPECT_EQ(ok, row.ok) << label;
        ok = !row.ok;
        EXPECT_EQ(row.value.toDouble(&ok), row.toDouble) << label;
        EXPECT_EQ(ok, row.ok) << label;
        ok = !row.ok;
        EXPECT_FLOAT_EQ(row.value.toFloat(&ok), float(row.toDouble)) << label;
        EXPECT_EQ(ok, row.ok) << label;
        EXPECT_EQ(EkU8(row.value.toString()), row.toString) << label;
        EXPECT_EQ(bytes(row.value.toByteArray()), row.toString) << label;
        // Unsigned results are not compared for text and bytes, so the zeros in the "-12" row
        // state no rule.
        if (row.value.type() != EkVariantString && row.value.type() != EkVariantByteArray) {
            EXPECT_EQ(row.value.toUInt(), row.toUInt) << label;
            EXPECT_EQ(row.value.toULongLong(), row.toULongLong) << label;
        }
    }
}

TEST(EkVariant, TextConvertsToBooleans)
{
    struct Case {
        const char* text;
        bool value;
    };
    // The spellings of "false", a lone "0" and empty text count as false. Nothing is trimmed or
    // parsed as a number, so " false" and "00" are true.
    const Case cases[] = {{"FALSE", false}, {"False", false}, {"0", false}, {"", false},
                          {" false", true}, {"no", true},     {"00", true}, {"true", true}};
    for (const Case& c : cases) {
        EXPECT_EQ(CEkVariant(CEkString(c.text)).toBool(), c.value) << c.text;
        EXPECT_EQ(CEkVariant(CEkByteArray(c.text)).toBool(), c.value) << c.text;
    }
    EXPECT_TRUE(CEkVariant(float(NAN)).toBool());
    // Rounded to an integer, -0.5 would be 0, so the truth value must come from the number itself.
    EXPECT_TRUE(CEkVariant(-0.5).toBool());
}

TEST(EkVariant, BytesBecomeTextUpToTheFirstZero)
{
    // The length is given because the literal has a zero in the middle. Text ends there with one
    // character, while the byte array keeps all three.
    const CEkVariant v(CEkByteArray("a\0b", 3));
    EXPECT_EQ(v.toString().size(), 1);
    EXPECT_EQ(EkU8(v.toString()), "a");
    EXPECT_EQ(v.toByteArray().size(), 3);
    EXPECT_EQ(EkU8(CEkVariant(CEkByteArray("gr\xc3\xbc\xc3\x9f")).toString()),
              "gr\xc3\xbc\xc3\x9f");
    EXPECT_EQ(bytes(CEkVariant(CEkString("\xe2\x82\xac")).toByteArray()), "\xe2\x82\xac");
}

TEST(EkVariant, PointersAndRectangles)
{
    int target = 0;
    const CEkVariant pointer(static_cast<void*>(&target));
    EXPECT_EQ(pointer.toPointer(), &target);
    // The results must be null, not merely empty; the table above compares contents and cannot
    // tell the two apart.
    EXPECT_TRUE(pointer.toString().isNull());
    EXPECT_TRUE(pointer.toByteArray().isNull());
    const SEkRect none = pointer.toRect();
    EXPECT_EQ(none.left, 0.0f);
    EXPECT_EQ(none.bottom, 0.0f);
    // An integer is not reinterpreted as an address.
    EXPECT_EQ(CEkVariant(5).toPointer(), nullptr);

    const CEkVariant rect(SEkRect{1, 2, 3, 4});
    EXPECT_EQ(rect.type(), EkVariantRectF);
    // Reads the rectangle from a copy, so the copied contents are checked along with the
    // conversion.
    const SEkRect r = CEkVariant(rect).toRect();
    EXPECT_EQ(r.left, 1.0f);
    EXPECT_EQ(r.top, 2.0f);
    EXPECT_EQ(r.right, 3.0f);
    EXPECT_EQ(r.bottom, 4.0f);
}

TEST(EkVariant, CopiesShareTextAndMovesTakeTheBox)
{
    const CEkString original(CEkLatin1String("shared text"));
    CEkVariant a(original);
    {
        const CEkVariant copy(a);
        EXPECT_TRUE(copy.toString().isSharedWith(original)) << "the text is shared, not copied";
        // The holders are original, a and copy. The temporary returned by toString on the line
        // above has already released its share.
        EXPECT_EQ(original.data_ptr()->ref.load(), 3);
    }
    EXPECT_EQ(original.data_ptr()->ref.load(), 2);

    // The move hands over a's reference instead of adding one, so the count stays at 2 and a is
    // left invalid.
    CEkVariant moved(std::move(a));
    EXPECT_FALSE(a.isValid());
    EXPECT_EQ(EkU8(moved.toString()), "shared text");
    EXPECT_EQ(original.data_ptr()->ref.load(), 2);

    CEkVariant assigned;
    assigned = moved;
    // Self-assignment must neither release the text first nor count it twice: original, moved and
    // assigned make 3 before and after.
    assigned = assigned;
    EXPECT_EQ(original.data_ptr()->ref.load(), 3);
    // Taking on a number gives up the text that was held, which brings the count back to 2;
    // clearing moved then leaves original as the sole owner.
    assigned = CEkVariant(3);
    EXPECT_EQ(original.data_ptr()->ref.load(), 2);
    moved.clear();
    EXPECT_FALSE(moved.isValid());
    EXPECT_EQ(original.data_ptr()->ref.load(), 1);

    // A moved scalar keeps its value.
    CEkVariant scalar(17);
    CEkVariant taken(std::move(scalar));
    EXPECT_EQ(scalar.toInt(), 17);
    EXPECT_EQ(taken.toInt(), 17);
}
