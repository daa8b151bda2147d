#include "engine/core/EkTextDecoder.h"

#include "engine/core/EkString.h"
#include "tests/support/EkLogCapture.h"
#include "tests/support/EkStringTestUtil.h"

#include <gtest/gtest.h>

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

    CEkTextDecoder cut(CEkTextDecoder::Utf8Mib);
    cut.toUnicode("\xE2\x82", 2);
    EXPECT_EQ(cut.toUnicode("", 0), EkUnits({0xFFFD}));
    EXPECT_TRUE(cut.hasFailure());
}

TEST(EkTextDecoder, FedAtEverySplitPointEqualsDecodingWhole)
{
    const std::string text =
        "\xE4\xB8\xAD\xE6\x96\x87 text \xF0\x9F\x98\x80\xC3\xA9\xE2\x82\xAC end";
    const CEkString whole = CEkString::fromUtf8(text.data(), int(text.size()));
    for (size_t split = 1; split < text.size(); ++split) {
        CEkTextDecoder decoder(CEkTextDecoder::Utf8Mib);
        CEkString joined = decoder.toUnicode(text.data(), int(split));
        joined.append(decoder.toUnicode(text.data() + split, int(text.size() - split)));
        EXPECT_EQ(joined, whole) << split;
        EXPECT_FALSE(decoder.hasFailure());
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
