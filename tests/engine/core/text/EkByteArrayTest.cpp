#include "engine/core/text/EkByteArray.h"

#include "tests/support/EkTestBytes.h"

#include <gtest/gtest.h>

#include <QByteArray>

#include <functional>
#include <set>
#include <string>

TEST(EkByteArray, ConstructionGivesNullEmptyOrACopy)
{
    struct Case {
        CEkByteArray array;
        bool null;
        std::string content;
    };
    const char text[] = "hello\0world";
    const Case cases[] = {
        {CEkByteArray(), true, ""},
        {CEkByteArray(nullptr, 5), true, ""},
        {CEkByteArray("", -1), false, ""},
        {CEkByteArray(text, 0), false, ""},
        {CEkByteArray(text, -1), false, "hello"},
        {CEkByteArray(text, 11), false, std::string(text, 11)},
        {CEkByteArray(0, 'x'), false, ""},
        {CEkByteArray(-4, 'x'), false, ""},
        {CEkByteArray(3, 'x'), false, "xxx"},
        {CEkByteArray(-1, CEkByteArray::Uninitialized), false, ""},
        {CEkByteArray::fromRawData(nullptr, 3), true, ""},
        {CEkByteArray::fromRawData(text, 0), false, ""},
        {CEkByteArray::fromRawData(text, -7), false, ""},
        {CEkByteArray::fromQByteArray(QByteArray()), true, ""},
        {CEkByteArray::fromQByteArray(QByteArray("")), true, ""},
        {CEkByteArray::fromQByteArray(QByteArray("q\0b", 3)), false, std::string("q\0b", 3)},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        EXPECT_EQ(c.array.isNull(), c.null) << "case " << i;
        EXPECT_EQ(EkTestBytes(c.array), c.content) << "case " << i;
        EXPECT_EQ(c.array.constData()[c.array.size()], '\0') << "case " << i;
    }
}

TEST(EkByteArray, CopiesShareUntilWritten)
{
    CEkByteArray a("abc");
    CEkByteArray b = a;
    EXPECT_TRUE(a.isSharedWith(b));
    b.data()[0] = 'x';
    EXPECT_FALSE(a.isSharedWith(b));
    EXPECT_EQ(a, "abc");
    EXPECT_EQ(b, "xbc");
    b = b; // self-assignment keeps the bytes
    EXPECT_EQ(b, "xbc");

    CEkByteArray null;
    EXPECT_NE(null.data(), nullptr);
    EXPECT_FALSE(null.isNull());
    EXPECT_TRUE(null.isEmpty());
}

TEST(EkByteArray, RawDataIsReadInPlaceAndCopiedBeforeAnyWrite)
{
    char owned[] = {'r', 'a', 'w', '!'};
    CEkByteArray raw = CEkByteArray::fromRawData(owned, 3);
    EXPECT_EQ(raw.constData(), owned);
    EXPECT_EQ(raw, "raw");
    const CEkByteArray terminated = raw.nulTerminated();
    EXPECT_NE(terminated.constData(), owned);
    EXPECT_EQ(terminated.constData()[3], '\0');
    EXPECT_EQ(raw.toInt(), 0); // parsers read a terminated copy, never the '!'
    raw.append('x');
    EXPECT_EQ(raw, "rawx");
    EXPECT_EQ(std::string(owned, 4), "raw!");
    // Searching backwards from the end never reads past a raw array's bytes.
    EXPECT_EQ(CEkByteArray::fromRawData(owned, 3).lastIndexOf('!', 3), -1);
}

TEST(EkByteArray, ToolkitBridge)
{
    EXPECT_TRUE(CEkByteArray().toQByteArray().isNull());
    EXPECT_TRUE(CEkByteArray("").toQByteArray().isNull());
    EXPECT_EQ(CEkByteArray("a\0b", 3).toQByteArray(), QByteArray("a\0b", 3));
}

TEST(EkByteArray, AssignCStringReusesTheBlockUnlessShrinkingBelowHalf)
{
    CEkByteArray a(40, 'x');
    const char* block = a.constData();
    a = "0123456789012345678901234567890";
    EXPECT_EQ(a.constData(), block);
    a = "short";
    EXPECT_EQ(a, "short");
    EXPECT_EQ(a.capacity(), 5);
    a = a.constData() + 2; // text inside the array itself
    EXPECT_EQ(a, "ort");
    a = static_cast<const char*>(nullptr);
    EXPECT_TRUE(a.isNull());
    a = "";
    EXPECT_FALSE(a.isNull());
    EXPECT_TRUE(a.isEmpty());
}

TEST(EkByteArray, ResizeTruncateChopClear)
{
    CEkByteArray a("abcdef");
    a.resize(-3);
    EXPECT_TRUE(a.isEmpty());
    EXPECT_FALSE(a.isNull());
    a = "abcdef";
    a.truncate(4);
    EXPECT_EQ(a, "abcd");
    a.truncate(10);
    EXPECT_EQ(a, "abcd");
    a.chop(1);
    EXPECT_EQ(a, "abc");
    a.chop(-2);
    EXPECT_EQ(a, "abc");
    a.chop(10);
    EXPECT_TRUE(a.isEmpty());
    a.resize(3);
    EXPECT_EQ(a.size(), 3);
    EXPECT_EQ(a.constData()[3], '\0');
    a.clear();
    EXPECT_TRUE(a.isNull());

    // A byte array gives memory back when it shrinks below half its capacity.
    CEkByteArray big(1000, 'b');
    big.resize(100);
    EXPECT_LT(big.capacity(), 500);
    EXPECT_EQ(big, std::string(100, 'b').c_str());
}

// Appends within a reserved size never move the bytes, and the reserve
// survives shrinking; reserving from a shared array detaches it.
TEST(EkByteArray, ReservedRoomKeepsTheBlockThroughAppendsAndShrinks)
{
    const CEkByteArray shared("abc");
    CEkByteArray a = shared;
    a.reserve(100000);
    EXPECT_FALSE(a.isSharedWith(shared));
    EXPECT_EQ(a, "abc");
    EXPECT_GE(a.capacity(), 100000);
    const char* block = a.constData();
    for (int i = 0; a.size() + 1000 <= 100000; ++i)
        a.append(std::string(1000, char('a' + i % 26)).c_str());
    EXPECT_EQ(a.constData(), block);
    a.resize(10);
    EXPECT_EQ(a.constData(), block);
    a.reserve(5);
    EXPECT_EQ(a.size(), 10);
    EXPECT_GE(a.capacity(), 100000);
}

TEST(EkByteArray, AppendingToAnEmptyArraySharesAndGrowsByPowersOfTwo)
{
    const CEkByteArray other("shared");
    CEkByteArray a;
    a.append(other);
    EXPECT_TRUE(a.isSharedWith(other));

    // Every block an append grows into is a power of two, header included.
    CEkByteArray b;
    std::set<int> capacities;
    for (int i = 0; i < 10000; ++i) {
        b.append('z');
        capacities.insert(b.capacity());
    }
    EXPECT_EQ(b.size(), 10000);
    for (const int capacity : capacities) {
        const int block = capacity + 1 + int(sizeof(CEkArrayData));
        EXPECT_EQ(block & (block - 1), 0) << capacity;
    }
    EXPECT_LE(capacities.size(), 14u);

    CEkByteArray self("ab");
    self.append(self);
    self.append(self.constData() + 1, 2);
    EXPECT_EQ(self, "abab"
                    "ba");
    self.prepend(self.constData(), 2);
    EXPECT_EQ(self, "ab"
                    "abab"
                    "ba");
}

TEST(EkByteArray, AppendPrependInsertTable)
{
    struct Case {
        const char* start;
        std::function<void(CEkByteArray&)> edit;
        const char* expected;
    };
    const Case cases[] = {
        {"ab", [](CEkByteArray& a) { a.append("cd"); }, "abcd"},
        {"ab", [](CEkByteArray& a) { a.append(static_cast<const char*>(nullptr)); }, "ab"},
        {"ab", [](CEkByteArray& a) { a.append("cdef", 2); }, "abcd"},
        {"ab", [](CEkByteArray& a) { a.append("cd", -1); }, "abcd"},
        {"ab", [](CEkByteArray& a) { a.prepend(CEkByteArray("xy")); }, "xyab"},
        {"ab", [](CEkByteArray& a) { a.prepend("xy", 2); }, "xyab"},
        {"ab", [](CEkByteArray& a) { a.prepend("xy", -2); }, "ab"},
        {"abc", [](CEkByteArray& a) { a.insert(5, "ab", 2); }, "abc  ab"},
        {"abc", [](CEkByteArray& a) { a.insert(1, "XY", 2); }, "aXYbc"},
        {"abc", [](CEkByteArray& a) { a.insert(3, "!", 1); }, "abc!"},
        {"abc", [](CEkByteArray& a) { a.insert(-1, "X", 1); }, "abc"},
        {"abc", [](CEkByteArray& a) { a.insert(1, "X", -5); }, "abc"},
        {"abc", [](CEkByteArray& a) { a.insert(1, a); }, "aabcbc"},
    };
    for (const Case& c : cases) {
        CEkByteArray a(c.start);
        c.edit(a);
        EXPECT_EQ(EkTestBytes(a), c.expected) << "from " << c.start;
        EXPECT_EQ(a.constData()[a.size()], '\0');
    }
}

TEST(EkByteArray, SearchTable)
{
    const CEkByteArray banana("banana");
    EXPECT_EQ(banana.lastIndexOf('a'), 5);
    EXPECT_EQ(banana.lastIndexOf('a', -10), -1);
    EXPECT_EQ(banana.lastIndexOf('a', 4), 3);
    EXPECT_EQ(banana.lastIndexOf('a', 100), 5);
    EXPECT_EQ(banana.indexOf('a', -2), 5);
    EXPECT_EQ(banana.indexOf('a', 6), -1);
    EXPECT_EQ(banana.indexOf('x'), -1);
    EXPECT_EQ(banana.indexOf(CEkByteArray("ana")), 1);
    EXPECT_EQ(banana.indexOf(CEkByteArray("ana"), 2), 3);
    EXPECT_EQ(banana.indexOf(CEkByteArray("ana"), -3), 3);
    EXPECT_EQ(banana.indexOf(CEkByteArray("ana"), 4), -1);
    EXPECT_EQ(banana.indexOf(CEkByteArray(""), 9), 9);
    EXPECT_EQ(banana.indexOf(CEkByteArray("n"), 3), 4);
    EXPECT_TRUE(banana.startsWith("ban"));
    EXPECT_TRUE(banana.startsWith(nullptr));
    EXPECT_FALSE(banana.startsWith("bananas"));
    EXPECT_TRUE(banana.endsWith('a'));
    EXPECT_FALSE(CEkByteArray().endsWith('a'));
    EXPECT_TRUE(banana.endsWith("nana"));
    EXPECT_TRUE(banana.endsWith(""));
    EXPECT_FALSE(banana.endsWith("xbanana"));
}

TEST(EkByteArray, ComparisonTable)
{
    struct Case {
        CEkByteArray a;
        const char* b;
        int sign;
    };
    const Case cases[] = {
        {CEkByteArray(), nullptr, 0},    {CEkByteArray("x"), nullptr, 1},
        {CEkByteArray(), "", 0},         {CEkByteArray("abc"), "abc", 0},
        {CEkByteArray("ab"), "abc", -1}, {CEkByteArray("abc"), "ab", 1},
        {CEkByteArray("\xff"), "a", 1},  {CEkByteArray("a\0b", 3), "a", 1},
    };
    auto sign = [](int v) { return (v > 0) - (v < 0); };
    for (const Case& c : cases) {
        EXPECT_EQ(sign(EkByteArrayCompare(c.a, c.b)), c.sign) << EkTestBytes(c.a);
        const CEkByteArray b(c.b, -1);
        if (c.b && EkTestBytes(c.a).find('\0') == std::string::npos) {
            EXPECT_EQ(sign(EkByteArrayCompare(c.a, b)), c.sign) << EkTestBytes(c.a);
        }
    }
    EXPECT_EQ(CEkByteArray(), CEkByteArray(""));
    EXPECT_LT(CEkByteArray("a"), CEkByteArray("a\0", 2));
}

TEST(EkByteArrayDeathTest, ABlockBeyondTheSizeLimitEndsTheProcessWithAMessage)
{
    // The largest array holds 0x7FFFFFE6 bytes; one more cannot have a block.
    EXPECT_DEATH(CEkByteArray(0x7FFFFFE7, 'x'), "cannot allocate");
    EXPECT_DEATH(CEkByteArray(0x7FFFFFF0, CEkByteArray::Uninitialized), "cannot allocate");
}
