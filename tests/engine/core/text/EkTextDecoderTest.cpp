#include "engine/core/text/EkTextDecoder.h"

#include "engine/core/text/EkString.h"
#include "tests/support/EkLogCapture.h"
#include "tests/support/EkStringTestUtil.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>

TEST(EkTextDecoder, Utf8SequencesSplitBetweenCallsDecodeWhole)
{
    CEkTextDecoder decoder(CEkTextDecoder::Utf8Mib);
    EXPECT_EQ(decoder.toUnicode("\xEF\xBB\xBF"
                                "A",
                                4),
              CEkString("A"));
    EXPECT_EQ(decoder.toUnicode("\xEF\xBB\xBF"
                                "A",
                                4),
              EkUnits({0xFEFF, u'A'}));

    CEkTextDecoder split(CEkTextDecoder::Utf8Mib);
    const CEkString first = split.toUnicode("\xE2\x82", 2);
    EXPECT_TRUE(first.isEmpty());
    EXPECT_FALSE(first.isNull());
    EXPECT_EQ(split.toUnicode(CEkByteArray("\xAC")), EkUnits({0x20AC}));
    EXPECT_FALSE(split.hasFailure());

    // An empty call between the halves keeps the unfinished sequence.
    CEkTextDecoder paused(CEkTextDecoder::Utf8Mib);
    EXPECT_TRUE(paused.toUnicode("\xC3", 1).isEmpty());
    EXPECT_TRUE(paused.toUnicode("", 0).isEmpty());
    EXPECT_EQ(paused.toUnicode("\xA9", 1), EkUnits({0xE9}));
    EXPECT_FALSE(paused.hasFailure());
}

TEST(EkTextDecoder, AnySplitDecodesLikeTheWholeInput)
{
    // Valid sequences of every length, a leading byte-order mark, and broken
    // input: stray continuation bytes, overlong forms, an encoded surrogate,
    // a value above U+10FFFF, leads cut off by ASCII or by another lead, and
    // a sequence cut off at the very end.
    const std::string pieces[] = {"\xEF\xBB\xBF",
                                  "plain ascii text, long enough for a block ",
                                  "\xC3\xA9",
                                  "\xE2\x82\xAC",
                                  "\xF0\x9F\x98\x80",
                                  "\xE4\xB8\xAD\xE6\x96\x87",
                                  "\x80",
                                  "\xBF\xBF",
                                  "\xC0\x80",
                                  "\xC1",
                                  "\xE0\x80\x80",
                                  "\xED\xA0\x80",
                                  "\xF4\x90\x80\x80",
                                  "\xF5",
                                  "\xFF",
                                  "\xE2\x82\x41",
                                  "\xF0\x9F\xC0\x41",
                                  "\xF0\x9F\x98\xE2",
                                  "\xC3\xC3\xA9",
                                  "\xF0\x9F"};
    std::mt19937 rng(13);
    for (int round = 0; round < 300; ++round) {
        std::string input;
        for (int i = 0; i < 12; ++i)
            input += pieces[rng() % std::size(pieces)];
        CEkTextDecoder whole(CEkTextDecoder::Utf8Mib);
        const CEkString expected = whole.toUnicode(input.data(), int(input.size()));

        CEkTextDecoder split(CEkTextDecoder::Utf8Mib);
        CEkString joined;
        for (size_t at = 0; at < input.size();) {
            // Empty pieces too, and now and then a long one.
            const size_t size = std::min(input.size() - at, size_t(rng() % 4 ? rng() % 4 : 40));
            joined.append(split.toUnicode(input.data() + at, int(size)));
            at += size;
        }
        ASSERT_EQ(joined, expected) << round;
        ASSERT_EQ(split.hasFailure(), whole.hasFailure()) << round;
    }
}

TEST(EkTextDecoder, Latin1AndUnsupportedNumbers)
{
    CEkTextDecoder latin1(CEkTextDecoder::Latin1Mib);
    EXPECT_EQ(latin1.toUnicode("\xE9\x80", 2), EkUnits({0xE9, 0x80}));
    EXPECT_FALSE(latin1.hasFailure());

    EkLogCapture log;
    CEkTextDecoder unsupported(3);
    EXPECT_TRUE(unsupported.toUnicode("abc", 3).isNull());
    EXPECT_EQ(log.text(), "Unsupported mib!\n");
}

TEST(EkTextDecoder, NamesToNumbers)
{
    struct Case {
        const char* name;
        int mib;
    } cases[] = {
        {"UTF-8", 106},     {"utf-8", 106}, {"Utf-8", 106}, {"ISO-8859-1", 4},
        {"iso8859-1", 4},   {"CP819", 4},   {"ibm819", 4},  {"iso-ir-100", 4},
        {"csISOLatin1", 4}, {"utf8", 0},    {"latin1", 0},  {"us-ascii", 0},
        {"utf-16", 0},      {"", 0},        {"utf-8 ", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(EkMibForCodecName(CEkByteArray(c.name)), c.mib) << c.name;
    EXPECT_EQ(EkMibForCodecName(CEkByteArray("utf-8\0x", 7)), 0);
}
