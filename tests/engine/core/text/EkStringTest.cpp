#include "engine/core/text/EkString.h"

#include "tests/support/EkStringTestUtil.h"

#include <gtest/gtest.h>

#include <QString>

namespace {

size_t headerSize()
{
    return sizeof(CEkArrayData);
}

// The capacity of a power-of-two block after the header, terminator included.
int unitsInBlock(size_t blockBytes)
{
    return int((blockBytes - headerSize()) / 2);
}

size_t blockAbove(size_t bytes)
{
    size_t power = 1;
    while (power <= bytes)
        power <<= 1;
    return power;
}

} // namespace

TEST(EkString, NullAndEmptyConstruction)
{
    const CEkChar zero[] = {CEkChar()};
    const CEkChar abc[] = {'a', 'b', 'c'};
    struct Case {
        const char* name;
        CEkString string;
        bool null;
        int size;
    } cases[] = {
        {"default", CEkString(), true, 0},
        {"absent units", CEkString(static_cast<const CEkChar*>(nullptr), 5), true, 0},
        {"zero unit, size -1", CEkString(zero, -1), false, 0},
        {"size 0", CEkString(abc, 0), false, 0},
        {"absent C string", CEkString(static_cast<const char*>(nullptr)), true, 0},
        {"empty C string", CEkString(""), false, 0},
        {"units", CEkString(abc, 3), false, 3},
        {"fromUtf8 absent", CEkString::fromUtf8(nullptr, 3), true, 0},
        {"fromUtf8 size 0", CEkString::fromUtf8("abc", 0), false, 0},
        {"fromLatin1 absent", CEkString::fromLatin1_helper(nullptr, 2), true, 0},
        {"fromLatin1 empty", CEkString::fromLatin1_helper("", -1), false, 0},
        {"fromLocal8Bit absent", CEkString::fromLocal8Bit(nullptr, 2), true, 0},
        {"fromLocal8Bit empty", CEkString::fromLocal8Bit("", -1), false, 0},
        {"fromUcs4 absent", CEkString::fromUcs4(nullptr, 2), true, 0},
        {"fromUtf16 absent", CEkString::fromUtf16(nullptr, 2), true, 0},
        {"fromUtf8 null array", CEkString::fromUtf8(CEkByteArray()), true, 0},
        {"fromLatin1 null array", CEkString::fromLatin1(CEkByteArray()), true, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.string.isNull(), c.null) << c.name;
        EXPECT_EQ(c.string.size(), c.size) << c.name;
        EXPECT_TRUE(c.string.constData()[c.string.size()] == CEkChar()) << c.name;
    }
    EXPECT_TRUE(CEkString() == CEkString(""));
    EXPECT_EQ(CEkString().compare(CEkString("")), 0);
}

TEST(EkString, ConversionsStopAtTheFirstZeroByte)
{
    const CEkByteArray bytes("ab\0cd", 5);
    EXPECT_EQ(CEkString::fromUtf8(bytes), CEkString("ab"));
    EXPECT_EQ(CEkString::fromLatin1(bytes), CEkString("ab"));
}

TEST(EkString, Latin1NarrowsWhatItCannotHoldToQuestionMarks)
{
    EXPECT_EQ(EkUnits({u'a', 0xE9, 0x20AC}).toLatin1(), CEkByteArray("a\xE9?"));
    EXPECT_TRUE(CEkString().toLatin1().isNull());
    EXPECT_FALSE(CEkString("").toLatin1().isNull());
    // Long enough for the 16-unit vector path, with a wide unit in each half.
    CEkString mixed = CEkString::fromLatin1_helper("0123456789abcdef0123456789ABCDEF\xFF", -1);
    mixed.append(CEkChar(char16_t(0x100)));
    CEkString wide = mixed;
    wide.writableData()[3] = CEkChar(char16_t(0x4E2D));
    wide.writableData()[12] = CEkChar(char16_t(0x0141));
    EXPECT_EQ(mixed.toLatin1(), CEkByteArray("0123456789abcdef0123456789ABCDEF\xFF?"));
    EXPECT_EQ(CEkString(wide).toLatin1(), CEkByteArray("012?456789ab?def0123456789ABCDEF\xFF?"));
    EXPECT_EQ(CEkString::fromLatin1(CEkString(wide).toLatin1()).size(), 34);
    EXPECT_EQ(CEkLatin1String("x\xE9").toString(), EkUnits({u'x', 0xE9}));
}

TEST(EkString, Utf8OfNullIsNullAndOfEmptyIsEmpty)
{
    EXPECT_TRUE(CEkString().toUtf8().isNull());
    EXPECT_FALSE(CEkString("").toUtf8().isNull());
    EXPECT_EQ(CEkString("").toUtf8().size(), 0);
}

TEST(EkString, QStringBridgeTurnsEmptyIntoTheOthersNull)
{
    EXPECT_TRUE(CEkString::fromQString(QString("")).isNull());
    EXPECT_TRUE(CEkString::fromQString(QString()).isNull());
    EXPECT_TRUE(CEkString("").toQString().isNull());
    EXPECT_TRUE(CEkString().toQString().isNull());
    const QString text = QString::fromUtf8("Gr\xC3\xBC\xC3\x9F"
                                           "e \xF0\x9F\x98\x80");
    const CEkString engine = CEkString::fromQString(text);
    EXPECT_EQ(engine.size(), text.size());
    EXPECT_EQ(engine.toQString(), text);
    EXPECT_EQ(engine.toUtf8().toQByteArray(), text.toUtf8());
}

TEST(EkString, CopiesShareUntilAWrite)
{
    CEkString a("shared text");
    CEkString b = a;
    EXPECT_TRUE(a.isSharedWith(b));
    b.append('!');
    EXPECT_FALSE(a.isSharedWith(b));
    EXPECT_EQ(a, CEkString("shared text"));
    EXPECT_EQ(b, CEkString("shared text!"));

    CEkString c = a;
    c.resize(3);
    EXPECT_EQ(c, CEkString("sha"));
    EXPECT_EQ(a, CEkString("shared text"));

    a = a; // self-assignment keeps the text
    EXPECT_EQ(a, CEkString("shared text"));
}

TEST(EkString, OneUnitAppendsGrowByPowerOfTwoBlocks)
{
    CEkString s;
    s.append('x');
    const size_t first = blockAbove(headerSize() + 2 * 2);
    EXPECT_EQ(s.capacity(), unitsInBlock(first) - 1);
    const CEkChar* before = s.constData();
    while (s.size() < s.capacity())
        s.append('x');
    EXPECT_EQ(s.constData(), before) << "no reallocation before the block is full";

    CEkString hundred;
    for (int i = 0; i < 100; ++i)
        hundred.append(CEkChar(char16_t('a' + i % 26)));
    EXPECT_EQ(hundred.capacity(), unitsInBlock(blockAbove(headerSize() + 2 * 101)) - 1);
    EXPECT_EQ(hundred.size(), 100);
}

TEST(EkString, ResizeTruncateChop)
{
    CEkString s("abcde");
    s.resize(-3);
    EXPECT_TRUE(s.isEmpty());
    EXPECT_FALSE(s.isNull());

    s = CEkString("abcde");
    s.truncate(100);
    EXPECT_EQ(s, CEkString("abcde"));
    s.chop(0);
    EXPECT_EQ(s, CEkString("abcde"));
    s.chop(2);
    EXPECT_EQ(s, CEkString("abc"));
    const int capacity = s.capacity();
    s.truncate(1);
    EXPECT_EQ(s, CEkString("a"));
    EXPECT_EQ(s.capacity(), capacity) << "shrinking keeps the capacity";
    s.resize(4, CEkChar('-'));
    EXPECT_EQ(s, CEkString("a---"));
}

TEST(EkString, AssignmentReusesAnUnsharedBlock)
{
    CEkString s("a longer text");
    const CEkChar* block = s.constData();
    s = CEkChar('z');
    EXPECT_EQ(s, CEkString("z"));
    EXPECT_EQ(s.constData(), block);
    s = CEkLatin1String("latin");
    EXPECT_EQ(s, CEkString("latin"));
    EXPECT_EQ(s.constData(), block);
    CEkString other = s;
    s = CEkLatin1String("new");
    EXPECT_EQ(other, CEkString("latin"));
    EXPECT_EQ(s, CEkString("new"));
}

TEST(EkString, Local8BitIsUtf8)
{
    const char text[] = "Gr\xC3\xBC\xC3\x9F"
                        "e";
    EXPECT_EQ(CEkString::fromLocal8Bit(text), CEkString::fromUtf8(text, 7));
    EXPECT_EQ(CEkString::fromUtf8(text, 7).toLocal8Bit(), CEkByteArray(text));
    // A count whose last byte is 0 loses that one trailing zero unit.
    EXPECT_EQ(CEkString::fromLocal8Bit("ab\0", 3), CEkString("ab"));
    // Longer than any fixed conversion buffer.
    std::string many;
    for (int i = 0; i < 2500; ++i)
        many += "\xC3\xA9";
    const CEkString wide = CEkString::fromLocal8Bit(many.c_str(), int(many.size()));
    EXPECT_EQ(wide.size(), 2500);
    EXPECT_EQ(wide.at(2499), CEkChar(char16_t(0xE9)));
    EXPECT_TRUE(CEkString::toLocal8Bit_helper(nullptr, 3).isNull());
    EXPECT_FALSE(CEkString::toLocal8Bit_helper(CEkString("").constData(), 0).isNull());
}

TEST(EkString, ConcatenationDecodesUtf8)
{
    const CEkString base("x");
    EXPECT_EQ(base + "\xE2\x82\xAC", EkUnits({u'x', 0x20AC}));
    EXPECT_EQ("a" + base + CEkChar('b'), CEkString("axb"));
}

using EkStringDeathTest = testing::Test;

TEST(EkStringDeathTest, OutgrowingTheBlockLimitEndsWithAMessage)
{
    // The size check fails before anything is allocated.
    EXPECT_DEATH(
        {
            CEkString s("x");
            s.resize(0x7FFFFFF0);
        },
        "CEkString::reallocData: cannot allocate the array block");
    EXPECT_DEATH(CEkString(0x40000000, CEkString::Uninitialized),
                 "CEkString::CEkString: cannot allocate the array block");
}
