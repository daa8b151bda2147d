/*
 * Pins down what slicing, splitting, trimming and conversion of a byte array return, and whether
 * the result still uses the source's block. Text is compared with literal tables, while sharing is
 * checked through isSharedWith or by comparing constData pointers, so a change that keeps the text
 * right but adds a copy still fails.
 */
#include "engine/core/text/EkByteArray.h"

#include "tests/support/EkTestBytes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

TEST(EkByteArray, PiecesShareTheWholeAndCopyParts)
{
    const CEkByteArray a("abcdefghij");
    EXPECT_TRUE(a.left(10).isSharedWith(a));
    EXPECT_TRUE(a.left(0).isEmpty());
    EXPECT_FALSE(a.left(-1).isNull());
    EXPECT_EQ(a.left(3), "abc");
    // Positions -3 to 1 are asked for; the part before 0 is cut off, which leaves units 0 and 1.
    EXPECT_EQ(a.mid(-3, 5), "ab");
    // Starting past the ten bytes gives null, starting exactly at the end gives an empty array
    // that is not null.
    EXPECT_TRUE(a.mid(11).isNull());
    EXPECT_TRUE(a.mid(10).isEmpty());
    EXPECT_FALSE(a.mid(10).isNull());
    EXPECT_TRUE(a.mid(0, -1).isSharedWith(a));
    EXPECT_EQ(a.mid(7), "hij");
    EXPECT_EQ(a.leftJustified(12, '.'), "abcdefghij..");
    EXPECT_TRUE(a.leftJustified(5).isSharedWith(a));
    EXPECT_EQ(a.leftJustified(5, ' ', true), "abcde");
}

TEST(EkByteArray, SplitKeepsEmptyPieces)
{
    struct Case {
        const char* text;
        std::vector<std::string> pieces;
    };
    const Case cases[] = {
        {",a,,b,", {"", "a", "", "b", ""}},
        {"abc", {"abc"}},
        {"", {""}},
        {",", {"", ""}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> pieces;
        for (const CEkByteArray& piece : CEkByteArray(c.text).split(','))
            pieces.push_back(EkTestBytes(piece));
        EXPECT_EQ(pieces, c.pieces) << c.text;
    }
}

TEST(EkByteArray, TrimmedAndSimplified)
{
    struct Case {
        const char* text;
        const char* trimmed;
        const char* simplified;
    };
    // Only ASCII white space counts here: the bytes 0x85 and 0xa0 survive both calls, although
    // CEkString treats those units as spaces.
    const Case cases[] = {
        {"  a \t\n b  ", "a \t\n b", "a b"},
        {"a\tb", "a\tb", "a b"},
        {"a b", "a b", "a b"},
        {" \r\n\v\f", "", ""},
        {"\x85x\xa0", "\x85x\xa0", "\x85x\xa0"},
        {"", "", ""},
    };
    for (const Case& c : cases) {
        const CEkByteArray a(c.text);
        EXPECT_EQ(EkTestBytes(a.trimmed()), c.trimmed) << c.text;
        EXPECT_EQ(EkTestBytes(a.simplified()), c.simplified) << c.text;
        EXPECT_EQ(EkTestBytes(CEkByteArray(c.text).trimmed()), c.trimmed) << c.text;
    }
    const CEkByteArray single("a b");
    EXPECT_TRUE(single.simplified().isSharedWith(single));
    EXPECT_TRUE(single.trimmed().isSharedWith(single));
    const CEkByteArray tab("a\tb");
    EXPECT_FALSE(tab.simplified().isSharedWith(tab));
    EXPECT_TRUE(CEkByteArray("   ").trimmed().isEmpty());

    // A temporary that owns its block is trimmed in place.
    CEkByteArray temporary("  in place  ");
    // Taken before the move, since only the address is compared later.
    const char* block = temporary.constData();
    const CEkByteArray trimmed = std::move(temporary).trimmed();
    EXPECT_EQ(trimmed, "in place");
    EXPECT_EQ(trimmed.constData(), block);
    CEkByteArray blanks("    ");
    EXPECT_TRUE(std::move(blanks).trimmed().isEmpty());
}

TEST(EkByteArray, LowerCaseAndHex)
{
    const CEkByteArray lower("already lower 123 \xdf");
    EXPECT_TRUE(lower.toLower().isSharedWith(lower));
    // 0xc0 and 0xde move up by 0x20 to 0xe0 and 0xfe; 0xd7 and 0xdf have no lower case here and
    // stay.
    EXPECT_EQ(CEkByteArray("MiXeD \xc0\xd7\xde\xdf").toLower(), "mixed \xe0\xd7\xfe\xdf");
    EXPECT_EQ(CEkByteArray("\x01\xab\xff", 3).toHex(), "01abff");
    EXPECT_TRUE(CEkByteArray("").toHex().isNull());
}
