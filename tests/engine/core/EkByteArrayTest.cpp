/*
 * Pins down what CEkByteArray promises about content, null versus empty, and storage. Tables of
 * inputs cover the edge cases of editing, searching, comparing and splitting, while block
 * addresses, capacities and isSharedWith() show when bytes are shared, copied or kept in place.
 * Replacement is also compared with QByteArray on random text. The tests share no state beyond a
 * small conversion helper, so they can run in any order.
 */
#include "engine/core/EkByteArray.h"

#include <gtest/gtest.h>

#include <QByteArray>

#include <functional>
#include <random>
#include <set>

#include <string>

namespace {

// Built from pointer and size, so embedded NUL bytes survive and a raw array without a terminator
// is not read past its end.
std::string str(const CEkByteArray& a)
{
    return std::string(a.constData(), size_t(a.size()));
}

} // namespace

TEST(EkByteArray, ConstructionGivesNullEmptyOrACopy)
{
    // Null is recorded apart from the content because a null array and an empty one both read as
    // "".
    struct Case {
        CEkByteArray array;
        bool null;
        std::string content;
    };
    const char text[] = "hello\0world";
    // Length -1 measures up to the first NUL, so text gives "hello", while length 11 keeps the NUL
    // and "world". A null source gives a null array whatever the length; zero or negative counts
    // on a real source give an empty one that is not null.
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
        EXPECT_EQ(str(c.array), c.content) << "case " << i;
        // Even null and empty arrays must offer a readable terminator. For fromRawData(text, 0)
        // this means the result cannot point at text, whose first byte is 'h'.
        EXPECT_EQ(c.array.constData()[c.array.size()], '\0') << "case " << i;
    }
}

TEST(EkByteArray, CopiesShareUntilWritten)
{
    CEkByteArray a("abc");
    CEkByteArray b = a;
    EXPECT_TRUE(a.isSharedWith(b));
    // Non-const data() has to separate b from the shared block first, or the write would show
    // through a as well.
    b.data()[0] = 'x';
    EXPECT_FALSE(a.isSharedWith(b));
    EXPECT_EQ(a, "abc");
    EXPECT_EQ(b, "xbc");
    b = b; // self-assignment keeps the bytes
    EXPECT_EQ(b, "xbc");

    CEkByteArray null;
    // Asking for writable access turns a null array into an empty one that is no longer null.
    EXPECT_NE(null.data(), nullptr);
    EXPECT_FALSE(null.isNull());
    EXPECT_TRUE(null.isEmpty());
}

TEST(EkByteArray, RawDataIsReadInPlaceAndCopiedBeforeAnyWrite)
{
    // There is no terminator, and '!' sits just behind the three wrapped bytes, so any read or
    // write past the length shows up in the results.
    char owned[] = {'r', 'a', 'w', '!'};
    CEkByteArray raw = CEkByteArray::fromRawData(owned, 3);
    EXPECT_EQ(raw.constData(), owned);
    EXPECT_EQ(raw, "raw");
    const CEkByteArray terminated = raw.nulTerminated();
    EXPECT_NE(terminated.constData(), owned);
    EXPECT_EQ(terminated.constData()[3], '\0');
    EXPECT_EQ(raw.toInt(), 0); // parsers read a terminated copy, never the '!'
    // The append must move to a block of its own; writing in place would replace the '!' in the
    // caller's buffer.
    raw.append('x');
    EXPECT_EQ(raw, "rawx");
    EXPECT_EQ(std::string(owned, 4), "raw!");
    // Searching backwards from the end never reads past a raw array's bytes.
    EXPECT_EQ(CEkByteArray::fromRawData(owned, 3).lastIndexOf('!', 3), -1);
}

TEST(EkByteArray, ToolkitBridge)
{
    // Null and empty both cross the bridge as a null QByteArray, so the difference between them is
    // lost on the way.
    EXPECT_TRUE(CEkByteArray().toQByteArray().isNull());
    EXPECT_TRUE(CEkByteArray("").toQByteArray().isNull());
    EXPECT_EQ(CEkByteArray("a\0b", 3).toQByteArray(), QByteArray("a\0b", 3));
}

TEST(EkByteArray, AssignCStringReusesTheBlockUnlessShrinkingBelowHalf)
{
    // The 31 bytes assigned next are more than half of 40, so the block stays. The 5 bytes of
    // "short" are below 20, so a new block of capacity 5 replaces it.
    CEkByteArray a(40, 'x');
    const char* block = a.constData();
    a = "0123456789012345678901234567890";
    EXPECT_EQ(a.constData(), block);
    a = "short";
    EXPECT_EQ(a, "short");
    EXPECT_EQ(a.capacity(), 5);
    // Source and destination overlap here: the bytes from offset 2 must reach the front intact.
    a = a.constData() + 2; // text inside the array itself
    EXPECT_EQ(a, "ort");
    // A null pointer makes the array null, whereas "" below leaves it empty but not null.
    a = static_cast<const char*>(nullptr);
    EXPECT_TRUE(a.isNull());
    a = "";
    EXPECT_FALSE(a.isNull());
    EXPECT_TRUE(a.isEmpty());
}

TEST(EkByteArray, ResizeTruncateChopClear)
{
    CEkByteArray a("abcdef");
    // A negative size counts as zero and does not make the array null; clear() at the end does.
    a.resize(-3);
    EXPECT_TRUE(a.isEmpty());
    EXPECT_FALSE(a.isNull());
    a = "abcdef";
    a.truncate(4);
    EXPECT_EQ(a, "abcd");
    // truncate() can shorten but not lengthen. In the same way chop() ignores a negative count and
    // empties the array when the count exceeds the size.
    a.truncate(10);
    EXPECT_EQ(a, "abcd");
    a.chop(1);
    EXPECT_EQ(a, "abc");
    a.chop(-2);
    EXPECT_EQ(a, "abc");
    a.chop(10);
    EXPECT_TRUE(a.isEmpty());
    // Growing settles the size and the terminator; the values of the new bytes are not checked
    // here.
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

TEST(EkByteArray, AppendingToAnEmptyArraySharesAndGrowsByPowersOfTwo)
{
    const CEkByteArray other("shared");
    CEkByteArray a;
    // With nothing to keep, append() can take over the other array's block instead of copying it.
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
        // A block holds the header, the bytes and one terminator. A power of two has a single bit
        // set, so and-ing it with itself minus one gives zero, as with 64 & 63.
        const int block = capacity + 1 + int(sizeof(CEkArrayData));
        EXPECT_EQ(block & (block - 1), 0) << capacity;
    }
    // Ten thousand one-byte appends may pass through at most 14 capacities, which rules out
    // growing by small fixed steps.
    EXPECT_LE(capacities.size(), 14u);

    CEkByteArray self("ab");
    // The sources lie in the array being changed, so they must survive its block being moved or
    // shifted: "ab" becomes "abab", then "ababba" with the two bytes from offset 1, then
    // "abababba" with the first two in front.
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
    // Inserting at 5 in "abc" fills the gap with two spaces. A negative length means "measure" for
    // append() but "do nothing" for prepend() and insert(), and a negative position also changes
    // nothing. Inserting a into itself at 1 gives "a" + "abc" + "bc".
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
        EXPECT_EQ(str(a), c.expected) << "from " << c.start;
        EXPECT_EQ(a.constData()[a.size()], '\0');
    }
}

TEST(EkByteArray, ReplaceTable)
{
    struct Case {
        const char* text;
        const char* before;
        const char* after;
        const char* expected;
    };
    // An empty pattern matches before each byte and at the end, so "ab" gives "-a-b-". Matches run
    // left to right without overlap: "aaaaa" has "aa" at 0 and 2, leaving one 'a'. Inserted text
    // is not searched again, or "abc" to "abcabc" would not end.
    const Case cases[] = {
        {"ab", "", "-", "-a-b-"},
        {"aaaaa", "aa", "b", "bba"},
        {"hello world", "o", "0", "hell0 w0rld"},
        {"abcabc", "bc", "", "aa"},
        {"abc", "x", "yy", "abc"},
        {"abc", "abc", "abcabc", "abcabc"},
        {"a.b.c", ".", "::", "a::b::c"},
        {"", "", "x", "x"},
    };
    for (const Case& c : cases) {
        CEkByteArray a(c.text, -1);
        a.replace(CEkByteArray(c.before, -1), CEkByteArray(c.after, -1));
        EXPECT_EQ(str(a), c.expected) << c.text << ": " << c.before << " -> " << c.after;
    }

    // Unlike the empty text in the table, which becomes "x", a null array stays null under an
    // empty pattern.
    CEkByteArray null;
    null.replace(CEkByteArray(""), CEkByteArray("x"));
    EXPECT_TRUE(null.isNull());

    // A negative length on either the pattern or the replacement makes the call do nothing.
    CEkByteArray negative("abc");
    negative.replace("b", -1, "xyz", 3);
    negative.replace("b", 1, "xyz", -3);
    EXPECT_EQ(negative, "abc");

    // Patterns taken from the array's own bytes.
    CEkByteArray self("abcabc");
    // Both arguments point into the array being rewritten. The result must be as if they were
    // copied first: each 'a' becomes "bc", so "abcabc" gives "bcbcbcbc".
    self.replace(self.constData(), 1, self.constData() + 1, 2);
    EXPECT_EQ(self, "bcbcbcbc");
    CEkByteArray whole("xy");
    whole.replace(CEkByteArray("y"), whole);
    EXPECT_EQ(whole, "xxy");
}

TEST(EkByteArray, ReplaceWithLongerTextWorksAcrossBatches)
{
    // Each of the 10000 matches adds two bytes, so later pieces move further than earlier ones.
    CEkByteArray a(10000, 'a');
    a.replace("a", 1, "xyz", 3);
    ASSERT_EQ(a.size(), 30000);
    std::string expected;
    for (int i = 0; i < 10000; ++i)
        expected += "xyz";
    EXPECT_EQ(str(a), expected);

    CEkByteArray spaced;
    for (int i = 0; i < 9000; ++i)
        spaced.append("a-", 2);
    spaced.replace("-", 1, "", 0);
    EXPECT_EQ(str(spaced), std::string(9000, 'a'));
    // 9000 bytes have 9001 gaps counting both ends, hence 18001 bytes in the result.
    spaced.replace("", 0, ".", 1);
    EXPECT_EQ(spaced.size(), 18001);
    EXPECT_TRUE(spaced.startsWith(".a.a"));
    EXPECT_TRUE(spaced.endsWith("a.a."));
}

TEST(EkByteArray, ReplaceAgreesWithQByteArrayOnRandomText)
{
    // The fixed seed makes a failing round repeat on the next run.
    std::mt19937 rng(116);
    // Lengths run from 0 to maxLength inclusive, so empty patterns and replacements come up too.
    // Three letters keep the text repetitive enough for short patterns to match often.
    auto randomBytes = [&rng](int maxLength) {
        std::string text(size_t(rng() % unsigned(maxLength + 1)), ' ');
        for (char& c : text)
            c = char('a' + rng() % 3);
        return text;
    };
    for (int round = 0; round < 500; ++round) {
        // The first 450 rounds use up to 60 bytes, the last 50 up to 20000, to reach long texts
        // with many matches.
        const std::string text = randomBytes(round < 450 ? 60 : 20000);
        const std::string before = randomBytes(4);
        const std::string after = randomBytes(6);
        CEkByteArray ours(text.data(), int(text.size()));
        QByteArray theirs(text.data(), int(text.size()));
        ours.replace(CEkByteArray(before.data(), int(before.size())),
                     CEkByteArray(after.data(), int(after.size())));
        theirs.replace(QByteArray(before.data(), int(before.size())),
                       QByteArray(after.data(), int(after.size())));
        ASSERT_EQ(str(ours), theirs.toStdString())
            << "'" << text << "': '" << before << "' -> '" << after << "'";
    }
}

TEST(EkByteArray, SearchTable)
{
    const CEkByteArray banana("banana");
    EXPECT_EQ(banana.lastIndexOf('a'), 5);
    // A negative start counts from the end: 6 - 10 lies before the first byte, so nothing is
    // found. A start beyond the end, as with 100 below, searches from the last byte.
    EXPECT_EQ(banana.lastIndexOf('a', -10), -1);
    EXPECT_EQ(banana.lastIndexOf('a', 4), 3);
    EXPECT_EQ(banana.lastIndexOf('a', 100), 5);
    // The start is 6 - 2 = 4, and the next 'a' from there is at 5.
    EXPECT_EQ(banana.indexOf('a', -2), 5);
    EXPECT_EQ(banana.indexOf('a', 6), -1);
    EXPECT_EQ(banana.indexOf('x'), -1);
    EXPECT_EQ(banana.indexOf(CEkByteArray("ana")), 1);
    EXPECT_EQ(banana.indexOf(CEkByteArray("ana"), 2), 3);
    EXPECT_EQ(banana.indexOf(CEkByteArray("ana"), -3), 3);
    EXPECT_EQ(banana.indexOf(CEkByteArray("ana"), 4), -1);
    // An empty pattern is found at the start position itself, even at 9 in an array of 6 bytes.
    EXPECT_EQ(banana.indexOf(CEkByteArray(""), 9), 9);
    EXPECT_EQ(banana.indexOf(CEkByteArray("n"), 3), 4);
    EXPECT_TRUE(banana.startsWith("ban"));
    // A null prefix counts as an empty one, which any array starts with.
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
    // A null array equals both a null pointer and "". Bytes compare as unsigned, so 0xff ranks
    // above 'a', and bytes after an embedded NUL still make the array the greater one.
    const Case cases[] = {
        {CEkByteArray(), nullptr, 0},    {CEkByteArray("x"), nullptr, 1},
        {CEkByteArray(), "", 0},         {CEkByteArray("abc"), "abc", 0},
        {CEkByteArray("ab"), "abc", -1}, {CEkByteArray("abc"), "ab", 1},
        {CEkByteArray("\xff"), "a", 1},  {CEkByteArray("a\0b", 3), "a", 1},
    };
    // Results are reduced to -1, 0 or 1, so the checks depend on the sign of the comparison and
    // not on its size.
    auto sign = [](int v) { return (v > 0) - (v < 0); };
    for (const Case& c : cases) {
        EXPECT_EQ(sign(EkByteArrayCompare(c.a, c.b)), c.sign) << str(c.a);
        const CEkByteArray b(c.b, -1);
        if (c.b && str(c.a).find('\0') == std::string::npos) {
            EXPECT_EQ(sign(EkByteArrayCompare(c.a, b)), c.sign) << str(c.a);
        }
    }
    EXPECT_EQ(CEkByteArray(), CEkByteArray(""));
    // The trailing NUL counts as a byte, so the one-byte array sorts before the two-byte one.
    EXPECT_LT(CEkByteArray("a"), CEkByteArray("a\0", 2));
}

TEST(EkByteArray, PiecesShareTheWholeAndCopyParts)
{
    const CEkByteArray a("abcdefghij");
    EXPECT_TRUE(a.left(10).isSharedWith(a));
    EXPECT_TRUE(a.left(0).isEmpty());
    EXPECT_FALSE(a.left(-1).isNull());
    EXPECT_EQ(a.left(3), "abc");
    // The range from -3 to 2 is clipped to the array, which leaves the first two bytes.
    EXPECT_EQ(a.mid(-3, 5), "ab");
    // A start past the end gives null, while a start exactly at the end, 10 here, gives an empty
    // piece that is not null.
    EXPECT_TRUE(a.mid(11).isNull());
    EXPECT_TRUE(a.mid(10).isEmpty());
    EXPECT_FALSE(a.mid(10).isNull());
    EXPECT_TRUE(a.mid(0, -1).isSharedWith(a));
    EXPECT_EQ(a.mid(7), "hij");
    EXPECT_EQ(a.leftJustified(12, '.'), "abcdefghij..");
    // A width below the size returns the whole array, still shared, unless the truncate flag is
    // set as in the next check.
    EXPECT_TRUE(a.leftJustified(5).isSharedWith(a));
    EXPECT_EQ(a.leftJustified(5, ' ', true), "abcde");
}

TEST(EkByteArray, SplitKeepsEmptyPieces)
{
    struct Case {
        const char* text;
        std::vector<std::string> pieces;
    };
    // There is one piece more than there are separators: four commas give five pieces, and empty
    // text gives a single empty piece.
    const Case cases[] = {
        {",a,,b,", {"", "a", "", "b", ""}},
        {"abc", {"abc"}},
        {"", {""}},
        {",", {"", ""}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> pieces;
        for (const CEkByteArray& piece : CEkByteArray(c.text).split(','))
            pieces.push_back(str(piece));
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
    // trimmed() touches the ends alone, while simplified() also turns inner runs of whitespace
    // into one space. Bytes 0x85 and 0xa0 are not treated as whitespace.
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
        EXPECT_EQ(str(a.trimmed()), c.trimmed) << c.text;
        EXPECT_EQ(str(a.simplified()), c.simplified) << c.text;
        // The same table is run on a temporary, which may reuse its block and must still give the
        // same text.
        EXPECT_EQ(str(CEkByteArray(c.text).trimmed()), c.trimmed) << c.text;
    }
    const CEkByteArray single("a b");
    EXPECT_TRUE(single.simplified().isSharedWith(single));
    EXPECT_TRUE(single.trimmed().isSharedWith(single));
    const CEkByteArray tab("a\tb");
    // The length stays the same, but the tab becomes a space, so the result needs its own bytes.
    EXPECT_FALSE(tab.simplified().isSharedWith(tab));
    EXPECT_TRUE(CEkByteArray("   ").trimmed().isEmpty());

    // A temporary that owns its block is trimmed in place.
    CEkByteArray temporary("  in place  ");
    const char* block = temporary.constData();
    const CEkByteArray trimmed = std::move(temporary).trimmed();
    EXPECT_EQ(trimmed, "in place");
    // The same address means the text was moved to the front of the existing block, over the
    // leading spaces.
    EXPECT_EQ(trimmed.constData(), block);
}

TEST(EkByteArray, LowerCaseAndHex)
{
    const CEkByteArray lower("already lower 123 \xdf");
    EXPECT_TRUE(lower.toLower().isSharedWith(lower));
    // Case follows Latin-1: 0xc0 and 0xde gain 0x20, while 0xd7 and 0xdf have no lower-case
    // partner in that scheme and stay.
    EXPECT_EQ(CEkByteArray("MiXeD \xc0\xd7\xde\xdf").toLower(), "mixed \xe0\xd7\xfe\xdf");
    // Each byte gives two lower-case digits, so 0x01 keeps its leading zero.
    EXPECT_EQ(CEkByteArray("\x01\xab\xff", 3).toHex(), "01abff");
    EXPECT_TRUE(CEkByteArray("").toHex().isNull());
}

TEST(EkByteArrayDeathTest, ABlockBeyondTheSizeLimitEndsTheProcessWithAMessage)
{
    // The largest array holds 0x7FFFFFE6 bytes; one more cannot have a block.
    EXPECT_DEATH(CEkByteArray(0x7FFFFFE7, 'x'), "cannot allocate");
    // Leaving the bytes uninitialized does not avoid the limit. EXPECT_DEATH runs the statement in
    // a child process, so the test program itself goes on.
    EXPECT_DEATH(CEkByteArray(0x7FFFFFF0, CEkByteArray::Uninitialized), "cannot allocate");
}
