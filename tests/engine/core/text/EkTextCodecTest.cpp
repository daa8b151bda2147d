#include "engine/core/text/EkTextCodec.h"

#include "engine/core/text/EkString.h"
#include "tests/support/EkStringTestUtil.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QString>

#include <random>
#include <string>
#include <vector>

namespace {

CEkString decodeUtf8(const std::string& bytes)
{
    return CEkString::fromUtf8(bytes.data(), int(bytes.size()));
}

// Byte strings biased towards the interesting parts of UTF-8: leads,
// continuation bytes, ASCII runs long enough for the vector paths.
std::string randomBytes(std::mt19937& rng, int length)
{
    static const unsigned char kInteresting[] = {0x00, 0x41, 0x7F, 0x80, 0xBF, 0xC0, 0xC1,
                                                 0xC2, 0xDF, 0xE0, 0xE2, 0xED, 0xEF, 0xF0,
                                                 0xF4, 0xF5, 0xFF, 0xA0, 0x9F, 0x8F, 0xBB};
    std::uniform_int_distribution<int> kind(0, 9);
    std::uniform_int_distribution<int> byte(0, 255);
    std::uniform_int_distribution<int> pick(0, int(sizeof kInteresting) - 1);
    std::string out;
    while (int(out.size()) < length) {
        const int k = kind(rng);
        if (k < 3)
            out += char(pick(rng) < 10 ? kInteresting[pick(rng)] : byte(rng));
        else if (k < 5)
            out += std::string(size_t(1 + byte(rng) % 40), char('a' + byte(rng) % 26));
        else
            out += char(byte(rng));
    }
    return out;
}

// Code points of every length, lone surrogates included.
std::vector<char16_t> randomUnits(std::mt19937& rng, int length)
{
    std::uniform_int_distribution<int> kind(0, 9);
    std::uniform_int_distribution<int> value(0, 0xFFFF);
    std::vector<char16_t> out;
    while (int(out.size()) < length) {
        const int k = kind(rng);
        if (k < 3) {
            out.push_back(char16_t(value(rng) & 0x7F));
        }
        else if (k < 5) {
            out.push_back(char16_t(0x80 + value(rng) % 0x780));
        }
        else if (k < 7) {
            out.push_back(char16_t(value(rng)));
        }
        else if (k < 9) {
            const char32_t cp = 0x10000 + char32_t(value(rng)) * 16 % 0x100000;
            out.push_back(CEkChar::highSurrogate(cp));
            out.push_back(CEkChar::lowSurrogate(cp));
        }
        else {
            out.push_back(char16_t(0xD800 + value(rng) % 0x800)); // lone surrogate
        }
    }
    return out;
}

struct DecodeCase {
    std::vector<unsigned char> bytes;
    std::vector<char16_t> units;
};

std::string asString(const std::vector<unsigned char>& bytes)
{
    return std::string(bytes.begin(), bytes.end());
}

} // namespace

TEST(EkTextCodec, Utf8DecodingAgreesWithQtOnRandomBytes)
{
    std::mt19937 rng(1234);
    for (int i = 0; i < 3000; ++i) {
        const std::string bytes = randomBytes(rng, 1 + i % 90);
        const QString expected = QString::fromUtf8(bytes.data(), int(bytes.size()));
        const CEkString actual = decodeUtf8(bytes);
        ASSERT_EQ(actual.toQString(), expected) << QByteArray::fromStdString(bytes).toHex().data();
    }
}

TEST(EkTextCodec, Utf8EncodingAgreesWithQtOnRandomUnits)
{
    std::mt19937 rng(99);
    for (int i = 0; i < 3000; ++i) {
        const std::vector<char16_t> units = randomUnits(rng, 1 + i % 70);
        const CEkString text(reinterpret_cast<const CEkChar*>(units.data()), int(units.size()));
        const QString reference(reinterpret_cast<const QChar*>(units.data()), int(units.size()));
        const CEkByteArray encoded = text.toUtf8();
        ASSERT_EQ(encoded.toQByteArray(), reference.toUtf8()) << i;
        // Well-formed parts survive the round trip exactly as Qt's do.
        ASSERT_EQ(CEkString::fromUtf8(encoded).toQString(), QString::fromUtf8(reference.toUtf8()));
    }
}

TEST(EkTextCodec, Utf8DecodingTable)
{
    // Qt's decoder gives the same units on every row; the table pins the
    // system's own rules.
    const DecodeCase cases[] = {
        {{0xEF, 0xBB, 0xBF, 0x41}, {u'A'}},
        {{0xC0, 0x80}, {0xFFFD, 0xFFFD}},
        {{0xED, 0xA0, 0x80}, {0xFFFD, 0xFFFD, 0xFFFD}},
        {{0xF4, 0x90, 0x80, 0x80}, {0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD}},
        {{0xF0, 0x9F, 0x98, 0x80}, {0xD83D, 0xDE00}},
        {{0xEF, 0xBF, 0xBE}, {0xFFFE}},
        {{0xEF, 0xB7, 0x90}, {0xFDD0}},
        {{0xE2, 0x82}, {0xFFFD, 0xFFFD}},
        {{0xE2, 0x41}, {0xFFFD, u'A'}},
        {{0xF5, 0x41}, {0xFFFD, u'A'}},
        {{0x41, 0xEF, 0xBB, 0xBF}, {u'A', 0xFEFF}},
    };
    for (const DecodeCase& c : cases) {
        const CEkString expected(reinterpret_cast<const CEkChar*>(c.units.data()),
                                 int(c.units.size()));
        EXPECT_EQ(decodeUtf8(asString(c.bytes)), expected);
        bool invalid = true;
        EkUtf8ToString(asString(c.bytes).data(), int(c.bytes.size()), &invalid);
        const bool hasReplacement =
            std::find(c.units.begin(), c.units.end(), 0xFFFD) != c.units.end();
        EXPECT_EQ(invalid, hasReplacement);
    }
}

TEST(EkTextCodec, Utf8EncodingTable)
{
    struct Case {
        std::vector<char16_t> units;
        const char* bytes;
    } cases[] = {
        {{0xD83D, 0xDE00}, "\xF0\x9F\x98\x80"},
        {{0xDC00}, "?"},
        {{0xD800, u'A'}, "?A"},
        {{u'a', 0xD800}, "a?"},
        {{0x20AC}, "\xE2\x82\xAC"},
        {{0xE9}, "\xC3\xA9"},
    };
    for (const Case& c : cases) {
        const CEkString text(reinterpret_cast<const CEkChar*>(c.units.data()), int(c.units.size()));
        EXPECT_EQ(text.toUtf8(), CEkByteArray(c.bytes));
    }
}

TEST(EkTextCodec, StatefulDecodingAtEverySplitPointEqualsWholeDecoding)
{
    const std::string text = "A\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80z \xE4\xB8\xAD\xE6\x96\x87"
                             "\xC3\x28 ok \xF0\x9F\x8C\x8D\xE2\x82\xAC\xC2\xA9\x7F"
                             "0123456789abcdef0123456789\xE2\x82\xAC";
    const CEkString whole = decodeUtf8(text);
    // Every pair of split points, so that a sequence may also be cut twice.
    // An empty call would end the unfinished sequence, so empty pieces are
    // not fed.
    for (size_t first = 0; first <= text.size(); ++first) {
        for (size_t second = first; second <= text.size(); ++second) {
            EkConverterState state;
            CEkString joined;
            const size_t cuts[] = {0, first, second, text.size()};
            for (int piece = 0; piece < 3; ++piece) {
                if (cuts[piece + 1] > cuts[piece])
                    joined.append(EkUtf8DecodeStateful(text.data() + cuts[piece],
                                                       int(cuts[piece + 1] - cuts[piece]), &state));
            }
            ASSERT_EQ(joined, whole) << first << " " << second;
            ASSERT_EQ(state.remainingChars, 0);
            ASSERT_EQ(state.invalidChars, 1) << "the one broken sequence C3 28";
        }
    }
}

TEST(EkTextCodec, StatefulDecodingCarriesUnfinishedSequences)
{
    EkConverterState state;
    const CEkString first = EkUtf8DecodeStateful("\xE2", 1, &state);
    EXPECT_TRUE(first.isEmpty());
    EXPECT_FALSE(first.isNull());
    EXPECT_TRUE(EkUtf8DecodeStateful("\x82", 1, &state).isNull());
    EXPECT_EQ(EkUtf8DecodeStateful("\xAC", 1, &state), EkUnits({0x20AC}));
    EXPECT_EQ(state.invalidChars, 0);

    // An empty call leaves the cut-off sequence waiting for its end.
    EkConverterState cut;
    EkUtf8DecodeStateful("\xE2\x82", 2, &cut);
    EXPECT_TRUE(EkUtf8DecodeStateful("", 0, &cut).isEmpty());
    EXPECT_EQ(cut.remainingChars, 2);
    EXPECT_EQ(cut.invalidChars, 0);

    EkConverterState toNull(EkConverterState::ConvertInvalidToNull);
    EXPECT_EQ(EkUtf8DecodeStateful("a\xFF", 2, &toNull), EkUnits({u'a', 0}));
}

TEST(EkTextCodec, StatefulByteOrderMarkOnlyBeforeTheFirstCharacter)
{
    EkConverterState state;
    EXPECT_EQ(EkUtf8DecodeStateful("\xEF\xBB\xBF"
                                   "A",
                                   4, &state),
              CEkString("A"));
    EXPECT_EQ(EkUtf8DecodeStateful("\xEF\xBB\xBF"
                                   "A",
                                   4, &state),
              EkUnits({0xFEFF, u'A'}));
    // A mark split between calls is still the header.
    EkConverterState split;
    EXPECT_TRUE(EkUtf8DecodeStateful("\xEF\xBB", 2, &split).isEmpty());
    EXPECT_EQ(EkUtf8DecodeStateful("\xBF"
                                   "B",
                                   2, &split),
              CEkString("B"));
    // Without a state, the cut-off tail is replaced byte by byte.
    EXPECT_EQ(EkUtf8DecodeStateful("a\xF0\x9F\x98", 4), EkUnits({u'a', 0xFFFD, 0xFFFD, 0xFFFD}));
}

TEST(EkTextCodec, Utf16DecodingDetectsByteOrder)
{
    const char16_t markThenA[] = {0xFEFF, u'A'};
    const char16_t swappedMarkThenA[] = {0xFFFE, 0x4100};
    const char16_t aThenMark[] = {u'A', 0xFEFF};
    EXPECT_EQ(CEkString::fromUtf16(markThenA, 2), CEkString("A"));
    EXPECT_EQ(CEkString::fromUtf16(swappedMarkThenA, 2), CEkString("A"));
    EXPECT_EQ(CEkString::fromUtf16(aThenMark, 2), EkUnits({u'A', 0xFEFF}));
    const char16_t terminated[] = {u'h', u'i', 0};
    EXPECT_EQ(CEkString::fromUtf16(terminated), CEkString("hi"));

    // Big-endian bytes fed one at a time through a state.
    const char bytes[] = {'\xFE', '\xFF', '\x00', 'x', '\x20', '\xAC'};
    EkConverterState state;
    CEkString joined;
    for (char b : bytes)
        joined.append(EkUtf16Decode(&b, 1, &state));
    EXPECT_EQ(joined, EkUnits({u'x', 0x20AC}));
    EXPECT_EQ(state.remainingChars, 0);
    EXPECT_EQ(EkUtf16Decode("\x00"
                            "A",
                            2, nullptr, BigEndianness),
              CEkString("A"));
    EXPECT_EQ(EkUtf16Decode("A\x00"
                            "B",
                            3),
              CEkString("A"))
        << "a last odd byte is dropped";
}

TEST(EkTextCodec, Ucs4DecodingDetectsByteOrder)
{
    const char32_t smiley[] = {0x1F600};
    EXPECT_EQ(CEkString::fromUcs4(smiley, 1), EkUnits({0xD83D, 0xDE00}));
    const char32_t marks[] = {0xFEFF, 0x41, 0xFEFF, 0x42};
    EXPECT_EQ(CEkString::fromUcs4(marks, 4), EkUnits({u'A', 0xFEFF, u'B'}));
    EXPECT_EQ(EkUcs4Decode("\x00\x00\xFE\xFF\x00\x00\x00\x43", 8), CEkString("C"));

    // Surrogate values and values past U+10FFFF become U+FFFD. Qt differs
    // here: it passes a surrogate value through and writes a broken pair for
    // a value past U+10FFFF.
    const char32_t invalid[] = {0xD800, 0x110000, 0x44};
    EXPECT_EQ(CEkString::fromUcs4(invalid, 3), EkUnits({0xFFFD, 0xFFFD, u'D'}));

    const char bytes[] = "\xFF\xFE\x00\x00\x00\xF6\x01\x00";
    EkConverterState state;
    CEkString joined;
    for (int i = 0; i < 8; ++i)
        joined.append(EkUcs4Decode(bytes + i, 1, &state));
    EXPECT_EQ(joined, EkUnits({0xD83D, 0xDE00}));
}
