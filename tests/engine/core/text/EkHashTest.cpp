/*
 * Checks the string and byte array hashes against values worked out by hand, covering seeds,
 * non-ASCII input and wraparound.
 */
#include "engine/core/text/EkHash.h"

#include "engine/core/text/EkByteArray.h"
#include "engine/core/text/EkString.h"

#include <gtest/gtest.h>

TEST(EkHash, MultipliesBy31OverUnitsAndBytes)
{
    EXPECT_EQ(EkHashString(CEkString("a")), 97u);
    // 97 * 31 + 98 = 3105.
    EXPECT_EQ(EkHashString(CEkString("ab")), 3105u);
    EXPECT_EQ(EkHashString(CEkString()), 0u);
    // With no units to add, the seed comes back unchanged.
    EXPECT_EQ(EkHashString(CEkString(), 77), 77u);
    EXPECT_EQ(EkHashByteArray(CEkByteArray("ab"), 1), (31u + 97u) * 31u + 98u);

    // Same ASCII text, same hash; bytes count unsigned, units as UTF-16.
    const char* ascii = "streaming-engine/effect";
    EXPECT_EQ(EkHashString(CEkString(ascii), 5), EkHashByteArray(CEkByteArray(ascii), 5));
    EXPECT_EQ(EkHashByteArray(CEkByteArray("\xff", 1)), 255u);
    // Two UTF-8 bytes decode to one unit, so one step is hashed; the four-byte sequence below
    // becomes a surrogate pair and takes two.
    EXPECT_EQ(EkHashString(CEkString("\xc3\xa9")), 0xe9u);
    EXPECT_EQ(EkHashString(CEkString("\xf0\x9f\x98\x80")), 0xd83du * 31u + 0xde00u);

    // Wraps in 32 bits.
    const CEkString longText(CEkLatin1String("zzzzzzzzzzzzzzzzzzzzzzzzzzzzzz"));
    uint32_t expected = 0;
    for (int i = 0; i < longText.size(); ++i)
        expected = expected * 31u + 'z';
    EXPECT_EQ(EkHashString(longText), expected);
}
