/*
 * Checks the parser that turns JSON text into one binary block, looking at error reports, value
 * encoding and the byte layout. The tests parse a text, then read the block directly through its
 * containers, tables and value words. A value word either holds a small value itself or an offset
 * from the start of its container, and the string and number tests pin down when each form is
 * used. The last test feeds damaged documents in and requires either a proper error or text that
 * is stable when written and parsed again.
 */
#include "engine/io/json/EkJsonParser.h"

#include "tests/engine/io/json/EkJsonTestSupport.h"
#include "tests/support/EkJsonTestDocuments.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

using namespace CEkJsonPrivate;

namespace {

// The offset is the parser's position when it gave up, mostly just behind the byte it could not
// use.
struct ErrorCase {
    std::string text;
    int error;
    int offset;
};

TEST(EkJsonParserTest, ErrorCodesAndOffsets)
{
    const std::string bom = "\xEF\xBB\xBF";
    // In "[1 2]" the 2 is consumed and gives 4, while bad UTF-8 is reported at the start of its
    // sequence, so "ab" and a stray byte inside a string in an array also give 4. A literal needs
    // a further byte behind it: "[true" stops at 2, right after its first letter, like "[tru]",
    // whereas "[nulx]" is compared letter by letter and stops at 5. A byte order mark with nothing
    // behind it is not skipped. Nesting fails at level 1025.
    const ErrorCase cases[] = {
        {"", EkJsonErrorIllegalValue, 0},
        {"   ", EkJsonErrorIllegalValue, 3},
        {"x", EkJsonErrorIllegalValue, 1},
        {"1", EkJsonErrorIllegalValue, 1},
        {bom, EkJsonErrorIllegalValue, 1},
        {"[1 2]", EkJsonErrorMissingComma, 4},
        {"[\"a\" \"b\"]", EkJsonErrorMissingComma, 6},
        {"[01]", EkJsonErrorMissingComma, 3},
        {"[1,]", EkJsonErrorMissingMember, 4},
        {"{\"a\":1,}", EkJsonErrorMissingMember, 8},
        {"{\"a\":}", EkJsonErrorMissingMember, 6},
        {"{,}", EkJsonErrorUnterminatedObject, 2},
        {"{\"a\":1 \"b\":2}", EkJsonErrorUnterminatedObject, 8},
        {"{\"a\":1,2}", EkJsonErrorUnterminatedObject, 8},
        {"{\"a\":", EkJsonErrorUnterminatedObject, 5},
        {"{\"a\":1 ", EkJsonErrorUnterminatedObject, 7},
        {"{\"a\" 1}", EkJsonErrorMissingColon, 6},
        {"[", EkJsonErrorUnterminatedArray, 1},
        {"[ ", EkJsonErrorUnterminatedArray, 2},
        {"[true ", EkJsonErrorUnterminatedArray, 6},
        {"[1,", EkJsonErrorUnterminatedArray, 3},
        {"[1", EkJsonErrorNumberAtEnd, 2},
        {"[1e", EkJsonErrorNumberAtEnd, 3},
        {"[1e+", EkJsonErrorNumberAtEnd, 4},
        {"[-", EkJsonErrorNumberAtEnd, 2},
        {"[tru]", EkJsonErrorIllegalValue, 2},
        {"[true", EkJsonErrorIllegalValue, 2},
        {"[nul]", EkJsonErrorIllegalValue, 2},
        {"[nulx]", EkJsonErrorIllegalValue, 5},
        {"[fals]", EkJsonErrorIllegalValue, 2},
        {"[,1]", EkJsonErrorIllegalValue, 2},
        {"[x]", EkJsonErrorIllegalNumber, 1},
        {"[-]", EkJsonErrorIllegalNumber, 2},
        {"[+1]", EkJsonErrorIllegalNumber, 1},
        {"[1e400]", EkJsonErrorIllegalNumber, 6},
        {"[1e-400]", EkJsonErrorIllegalNumber, 7},
        {"[1e]", EkJsonErrorIllegalNumber, 3},
        {"[-.]", EkJsonErrorIllegalNumber, 3},
        {"[NaN]", EkJsonErrorIllegalNumber, 1},
        {"[Infinity]", EkJsonErrorIllegalNumber, 1},
        {"[-Infinity]", EkJsonErrorIllegalNumber, 2},
        {"[\"\\", EkJsonErrorIllegalEscape, 3},
        {"[\"\\u12\"]", EkJsonErrorIllegalEscape, 7},
        {"[\"\\u12", EkJsonErrorIllegalEscape, 4},
        {"[\"\\uZZZZ\"]", EkJsonErrorIllegalEscape, 5},
        {"[\"\\\xC3\xA9\"]", EkJsonErrorIllegalEscape, 3},
        {"[\"\xC0\x80\"]", EkJsonErrorIllegalUtf8, 2},
        {"[\"\xED\xA0\x80\"]", EkJsonErrorIllegalUtf8, 2},
        {"[\"\xF5\x80\x80\x80\"]", EkJsonErrorIllegalUtf8, 2},
        {"[\"ab\x80\"]", EkJsonErrorIllegalUtf8, 4},
        {"[\"\xE2\x82\"]", EkJsonErrorIllegalUtf8, 2},
        {"[\"\xE2\x82", EkJsonErrorIllegalUtf8, 2},
        {"[\"\xF4\x90\x80\x80\"]", EkJsonErrorIllegalUtf8, 2},
        {"[\"abc", EkJsonErrorUnterminatedString, 6},
        {"[\"abc\"", EkJsonErrorUnterminatedString, 6},
        {"{\"a\"", EkJsonErrorUnterminatedString, 4},
        {"[1] x", EkJsonErrorTrailingGarbage, 4},
        {"[1]]", EkJsonErrorTrailingGarbage, 3},
        {"{} {}", EkJsonErrorTrailingGarbage, 3},
        {std::string(1025, '['), EkJsonErrorTooDeep, 1025},
    };
    for (const ErrorCase& c : cases) {
        SCOPED_TRACE(c.text);
        EkParsedBlock block(c.text);
        EXPECT_EQ(block.d, nullptr);
        EXPECT_EQ(block.error.error, c.error);
        EXPECT_EQ(block.error.offset, c.offset);
    }
}

TEST(EkJsonParserTest, AcceptsWhatTheGrammarAllows)
{
    const std::string bom = "\xEF\xBB\xBF";
    // The parser takes more than strict JSON does: numbers that start or end with the point,
    // unknown escapes such as \q, and raw control characters in strings. The last entry is the
    // deepest nesting allowed, one level less than the failing case above.
    const std::string accepted[] = {
        "[]",
        "{}",
        " \t\r\n[ ] \n",
        bom + "[]",
        "[.5]",
        "[1.]",
        "[-0]",
        "[\"\\q\"]",
        "[\"a\nb\"]",
        "[\"\x01\"]",
        std::string(1024, '[') + std::string(1024, ']'),
    };
    for (const std::string& text : accepted) {
        SCOPED_TRACE(text);
        EkParsedBlock block(text);
        ASSERT_NE(block.d, nullptr);
        EXPECT_EQ(block.error.error, EkJsonErrorNone);
        EXPECT_EQ(block.error.offset, 0);
        EXPECT_EQ(block.d->ref.load(), 1);
    }
}

// The inline flag tells whether the number sits in the value word itself or as a double elsewhere
// in the container.
struct NumberCase {
    const char* text;
    bool isInline;
    double value;
};

TEST(EkJsonParserTest, NumbersAreStoredInlineOnlyForSmallIntegers)
{
    // The inline range ends at 33554431, which is 2^25 - 1, on both sides of zero. The spelling
    // matters too: 1.0 and 1e2 are whole numbers but are stored as doubles because of the point or
    // the exponent. The integer form drops the sign of -0, while -0.0 keeps it.
    const NumberCase cases[] = {
        {"0", true, 0},
        {"-0", true, 0},
        {"7", true, 7},
        {"33554431", true, 33554431},
        {"-33554431", true, -33554431},
        {"33554432", false, 33554432},
        {"-33554432", false, -33554432},
        {"2147483648", false, 2147483648.0},
        {"12345678901234567890", false, 12345678901234567890.0},
        {"1e2", false, 100},
        {"1.0", false, 1},
        {".5", false, 0.5},
        {"1.", false, 1},
        {"-1.5E+3", false, -1500},
        {"0.1", false, 0.1},
        {"1e-310", false, 1e-310},
        {"-0.0", false, -0.0},
        {"1.7976931348623157e308", false, 1.7976931348623157e308},
    };
    for (const NumberCase& c : cases) {
        SCOPED_TRACE(c.text);
        EkParsedBlock block(std::string("[") + c.text + "]");
        ASSERT_NE(block.d, nullptr);
        const Value v = block.array()->at(0);
        EXPECT_EQ(v.type(), DoubleValue);
        EXPECT_EQ(v.isInline(), c.isInline);
        // A number that is not inline is found by its offset, so the conversion needs the start of
        // the container.
        const double d = v.toDouble(block.root()->start());
        EXPECT_EQ(d, c.value);
        // The comparison above treats 0 and -0.0 as equal, so the sign is checked on its own.
        EXPECT_EQ(std::signbit(d), std::signbit(c.value));
    }
}

struct StringCase {
    std::string text; // between the quotes
    bool latin1;
    std::u16string units;
};

TEST(EkJsonParserTest, StringsTakeTheLatin1FormWhenTheyFit)
{
    // A string gets the Latin-1 form when every unit is at most 0xFF and the text is short enough.
    // 32767 letters still fit and 32768 do not. The last case has only 32767 characters but takes
    // 32768 bytes as UTF-8, and it is stored wide. A low surrogate without its partner is kept as
    // it is.
    const StringCase cases[] = {
        {"", true, u""},
        {"abc", true, u"abc"},
        {"\xC3\xA9", true, u"\u00E9"},
        {"\\u00ff", true, u"\u00FF"},
        {"a\\n\\t\\\"\\\\\\/\\b\\f\\r", true, u"a\n\t\"\\/\b\f\r"},
        {"\xE2\x82\xAC", false, u"\u20AC"},
        {"x\\u0100", false, u"x\u0100"},
        {"\\uD83D\\uDE00", false, u"\U0001F600"},
        {"\xF0\x9F\x98\x80", false, u"\U0001F600"},
        {"\\uDE00", false, u"\xDE00"},
        {"a\nb", true, u"a\nb"},
        {std::string(32767, 'a'), true, std::u16string(32767, u'a')},
        {std::string(32768, 'a'), false, std::u16string(32768, u'a')},
        {std::string(40000, 'a'), false, std::u16string(40000, u'a')},
        {std::string(32766, 'a') + "\xC3\xA9", false, std::u16string(32766, u'a') + u"\u00E9"},
    };
    for (const StringCase& c : cases) {
        SCOPED_TRACE(c.text.substr(0, 40));
        EkParsedBlock block("[\"" + c.text + "\"]");
        ASSERT_NE(block.d, nullptr);
        const Value v = block.array()->at(0);
        EXPECT_EQ(v.type(), StringValue);
        EXPECT_EQ(v.isInline(), c.latin1);
        // For strings the inline flag means Latin-1 and not a value inside the word: the
        // characters are reached through the offset in both forms.
        const Text t = Text::at(block.root()->start() + v.offset(), v.isInline());
        std::u16string units;
        for (int i = 0; i < t.length; ++i)
            units += char16_t(t.unit(i));
        EXPECT_EQ(units, c.units);
        // The data is padded to a multiple of four with zero bytes.
        const int stored = c.latin1 ? 2 + t.length : 4 + 2 * t.length;
        // The Latin-1 form has a 2-byte length and one byte per unit, the wide form a 4-byte
        // length and two bytes per unit. "abc" stores 5 bytes, so bytes 5 to 7 must be zero.
        // Blocks can be compared byte by byte only if this padding is fixed.
        for (int i = stored; i < alignedSize(stored); ++i)
            EXPECT_EQ(block.root()->start()[v.offset() + i], 0);
    }
}

TEST(EkJsonParserTest, BinaryLayoutOfAnObject)
{
    EkParsedBlock block("{\"b\":[1.5,true],\"\xC3\xA9\":null,\"a\":\"x\"}");
    ASSERT_NE(block.d, nullptr);
    EXPECT_EQ(load32(block.d->raw), kTag);
    EXPECT_EQ(load32(block.d->raw + 4), 1u);
    const Object* o = static_cast<const Object*>(block.root());
    ASSERT_TRUE(o->isObject());
    ASSERT_EQ(o->length(), 3);
    EXPECT_EQ(int(o->size) + kHeaderSize, block.d->alloc);
    // Entries with their values' data in text order (b at 12, its array at 20,
    // é at 48, a at 56, its string at 64), then the table in key order.
    EXPECT_EQ(o->size, 80u);
    // The string "x" at 64 takes a 2-byte length and one character, padded to 4, so the table
    // begins at 68. Its three 4-byte slots end at 80, the size of the object.
    EXPECT_EQ(o->tableOffset, 68u);
    // Table slots hold offsets from the start of the object. The order is by key, a, b, \xE9,
    // although the entries lie in text order.
    EXPECT_EQ(o->tableAt(0), 56u);
    EXPECT_EQ(o->tableAt(1), 12u);
    EXPECT_EQ(o->tableAt(2), 48u);
    const char* keys[] = {"a", "b", "\xE9"};
    for (int i = 0; i < 3; ++i) {
        const Entry* e = o->entryAt(i);
        EXPECT_EQ(o->tableAt(i) % 4, 0u);
        EXPECT_TRUE(e->value().latinKey());
        EXPECT_EQ(compareText(e->key(), Text{keys[i], 1, true}), 0);
    }
    // The offset in the value counts from the start of the enclosing object, not of the block or
    // the entry.
    const Base* nested =
        reinterpret_cast<const Base*>(o->start() + o->entryAt(1)->value().offset());
    EXPECT_FALSE(nested->isObject());
    EXPECT_EQ(nested->length(), 2);
    // Twelve bytes of container header, eight for the double 1.5 and two value words of four bytes
    // each; true fits in its word.
    EXPECT_EQ(nested->size, 12u + 8 + 8);
}

TEST(EkJsonParserTest, LastDuplicateKeyWins)
{
    EkParsedBlock block("{\"a\":1,\"b\":2,\"a\":3}");
    ASSERT_NE(block.d, nullptr);
    EXPECT_EQ(block.root()->length(), 2);
    // The later value replaces the earlier one, and the members are written in key order.
    EXPECT_EQ(block.write(true), "{\"a\":3,\"b\":2}");
}

TEST(EkJsonParserTest, OffsetsBeyondTwentySevenBitsAreTooLarge)
{
    // Each "[]," becomes a twelve-byte container: the outer array's data passes
    // the 27-bit offset limit while the text is a quarter of that.
    const int count = 0x7FFFFFF / 12 + 2;
    std::string text = "[";
    text.reserve(3 * size_t(count) + 2);
    for (int i = 0; i < count; ++i)
        text += "[],";
    // The last comma becomes the closing bracket, since a comma before it would be rejected as a
    // missing member.
    text.back() = ']';
    EkParsedBlock block(text);
    EXPECT_EQ(block.d, nullptr);
    EXPECT_EQ(block.error.error, EkJsonErrorTooLarge);
}

// Whether a key in the container or below holds a surrogate without its
// partner: UTF-8 cannot carry one, so the writer puts '?' in its place.
bool holdsUnpairedSurrogateKey(const Base* container)
{
    for (int i = 0; i < container->length(); ++i) {
        // An array's table holds the value words themselves. An object's table holds entry
        // offsets, so this first reading is meaningless there and is replaced by the value of the
        // entry below.
        Value value{container->tableAt(i)};
        if (container->isObject()) {
            const Entry* entry = static_cast<const Object*>(container)->entryAt(i);
            const Text key = entry->key();
            for (int u = 0; u < key.length; ++u) {
                const unsigned unit = key.unit(u);
                const bool high = unit >= 0xD800 && unit < 0xDC00;
                const bool low = unit >= 0xDC00 && unit < 0xE000;
                // A high surrogate followed by a low one is a valid pair, and the loop then steps
                // over both. D83D DE00 passes, while DE00 D83D is caught at its first unit.
                const bool pairedHigh = high && u + 1 < key.length && key.unit(u + 1) >= 0xDC00 &&
                                        key.unit(u + 1) < 0xE000;
                if (pairedHigh)
                    ++u;
                else if (high || low)
                    return true;
            }
            value = entry->value();
        }
        // Only containers are followed. An empty one ends the recursion at once, and the parser's
        // nesting limit bounds its depth.
        if ((value.type() == ArrayValue || value.type() == ObjectValue) &&
            holdsUnpairedSurrogateKey(
                reinterpret_cast<const Base*>(container->start() + value.offset())))
            return true;
    }
    return false;
}

// Byte-flipped, truncated and spliced documents: the parser either rejects
// them or accepts text that then writes and re-parses to the same form. A
// key with an unpaired surrogate comes back with '?' in its place and may
// then sort elsewhere: its form is fixed from the second writing on.
TEST(EkJsonParserTest, CorruptedCorpusNeverCrashesOrHangs)
{
    // A fixed seed gives the same sequence on each run, so a failing text can be produced again.
    std::mt19937 random(20261213);
    // Structural characters, pieces of escapes, numbers and literals, and bytes that break or
    // begin UTF-8 sequences. It is an array without a terminator, so sizeof is exactly the number
    // of choices.
    const char kInteresting[] = {'"', '\\', '[',    ']',    '{',    '}',    ',',    ':',  'u', '0',
                                 '-', 'e',  '\x80', '\xC3', '\xED', '\xF4', '\xFF', '\0', ' ', 'n'};
    int accepted = 0;
    for (int doc = 0; doc < 300; ++doc) {
        EkJsonGeneratorOptions options;
        options.maxDepth = 4;
        const std::string original = EkJsonGenerator(uint32_t(doc), options).document();
        for (int variant = 0; variant < 40; ++variant) {
            std::string text = original;
            const int flips = 1 + int(random() % 4);
            // A truncation can cut the text down to nothing, and the remainder by its size would
            // then divide by zero.
            for (int i = 0; i < flips && !text.empty(); ++i) {
                const size_t at = random() % text.size();
                switch (random() % 4) {
                case 0:
                    text[at] = char(text[at] ^ (1 << (random() % 8)));
                    break;
                case 1:
                    text[at] = kInteresting[random() % sizeof kInteresting];
                    break;
                case 2:
                    text.resize(at);
                    break;
                default: {
                    // Drawn one by one, so that every compiler splices the
                    // same: the order of a call's arguments is its choice.
                    const size_t length = random() % 16;
                    const size_t from = random() % text.size();
                    // Inserts up to 15 bytes of the text's own content; near the end substr
                    // returns fewer.
                    text.insert(at, text.substr(from, length));
                    break;
                }
                }
            }
            EkParsedBlock block(text);
            if (!block.d) {
                // A rejected text must carry an error code and an offset at most one past its
                // length.
                EXPECT_GT(block.error.error, 0);
                EXPECT_LE(block.error.offset, int(text.size()) + 1);
                continue;
            }
            ++accepted;
            const std::string written = block.write(true);
            EkParsedBlock again(written);
            ASSERT_NE(again.d, nullptr) << written;
            if (holdsUnpairedSurrogateKey(block.root())) {
                const std::string settled = again.write(true);
                // Putting '?' for a surrogate can change the order of the members but not the
                // length, so the sizes must match even where the texts differ.
                EXPECT_EQ(settled.size(), written.size());
                EXPECT_EQ(EkParsedBlock(settled).write(true), settled);
            }
            else {
                EXPECT_EQ(again.write(true), written);
            }
        }
    }
    // Without a single accepted text the round trip above would never have been tested.
    EXPECT_GT(accepted, 0);
}

} // namespace
