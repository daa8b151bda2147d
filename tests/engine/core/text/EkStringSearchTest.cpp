/*
 * Checks searching, comparing and prefix tests, largely by running the engine and Qt over the same
 * random text and requiring equal positions. The seeds are fixed, so a failing round can be
 * repeated, and the lengths cross the limits at which the search changes its method.
 * Case-insensitive results are held against Qt's case-sensitive search on text folded beforehand,
 * since Qt's own folding reaches beyond ASCII. Another test places the haystack right before an
 * unreadable page, and the remaining ones use literal cases for start positions, null and empty.
 */
#include "engine/core/text/EkStringSearch.h"

#include "engine/core/text/EkString.h"
#include "tests/support/EkStringTestUtil.h"

#include <gtest/gtest.h>

#include <QString>

#include <random>
#include <sys/mman.h>
#include <unistd.h>
#include <vector>

namespace {

// Text from a small alphabet, so that needles occur often; mixed case and a
// few surrogates and Latin-1 letters for the folding rules.
std::vector<char16_t> randomText(std::mt19937& rng, int length)
{
    // 0xE4 and 0xC4 differ by 0x20 just like 'a' and 'A', so a fold that merely sets that bit
    // would match them and be caught. The surrogate halves are drawn independently and often stand
    // unpaired.
    static const char16_t kAlphabet[] = {u'a', u'b', u'A', u'B', u'c', 0xE4, 0xC4, 0xD83D, 0xDE00};
    // The upper bound is inclusive, hence the - 1.
    std::uniform_int_distribution<int> pick(0, int(std::size(kAlphabet)) - 1);
    // The length must not be negative, as the cast would turn it into a huge size.
    std::vector<char16_t> out(static_cast<size_t>(length));
    for (char16_t& unit : out)
        unit = kAlphabet[pick(rng)];
    return out;
}

CEkString engine(const std::vector<char16_t>& units)
{
    // Relies on CEkChar having the size and layout of char16_t.
    return CEkString(reinterpret_cast<const CEkChar*>(units.data()), int(units.size()));
}

QString qt(const std::vector<char16_t>& units)
{
    return QString(reinterpret_cast<const QChar*>(units.data()), int(units.size()));
}

// The reference for case-insensitive search: fold 'A'-'Z' only, then search.
int foldedIndexOf(std::vector<char16_t> haystack, std::vector<char16_t> needle, int from)
{
    // Both texts were passed by value, so folding them in place leaves the caller's vectors alone.
    // One unit folds to one unit, so the position found also holds for the unfolded text.
    for (auto* text : {&haystack, &needle}) {
        for (char16_t& unit : *text)
            unit = char16_t(EkFoldCase(unit));
    }
    return qt(haystack).indexOf(qt(needle), from);
}

// Units that end where an unreadable page begins, so that a read past the
// last unit faults in every build, not only under AddressSanitizer.
class CGuardedUnits {
public:
    explicit CGuardedUnits(const std::vector<char16_t>& units)
    {
        // Asked for at run time because page sizes differ between systems and mprotect works on
        // whole pages.
        m_page = size_t(sysconf(_SC_PAGESIZE));
        m_base = static_cast<char*>(
            mmap(nullptr, 2 * m_page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0));
        mprotect(m_base + m_page, m_page, PROT_NONE);
        // The units end exactly at the second page. They have to fit into the first one: the
        // longest text used here is 600 units, or 1200 bytes, against pages of at least 4096
        // bytes. With no units the start is the guard page itself, so even one read faults.
        char16_t* start = reinterpret_cast<char16_t*>(m_base + m_page) - units.size();
        std::copy(units.begin(), units.end(), start);
        m_units = reinterpret_cast<const CEkChar*>(start);
    }
    ~CGuardedUnits() { munmap(m_base, 2 * m_page); }
    // A copy would unmap the same pages a second time in its destructor.
    CGuardedUnits(const CGuardedUnits&) = delete;
    CGuardedUnits& operator=(const CGuardedUnits&) = delete;

    // Valid only as long as this object lives, since the destructor unmaps the pages.
    const CEkChar* units() const { return m_units; }

private:
    size_t m_page = 0;
    char* m_base = nullptr;
    const CEkChar* m_units = nullptr;
};

} // namespace

TEST(EkStringSearch, NoSearchReadsPastTheHaystack)
{
    // Needles that begin like the haystack and run past its end, from
    // starts that count back further than the haystack is long.
    std::mt19937 rng(11);
    for (int length : {0, 1, 2, 3, 7, 600}) {
        const std::vector<char16_t> text = randomText(rng, length);
        const CGuardedUnits haystack(text);
        for (int needleLength : {0, 2, 3, 6, 9}) {
            // Copies as much of the haystack as the needle can hold and fills up with random
            // units. With two units of text and a needle of six, the first two match and the
            // comparison is tempted to go on past the end.
            std::vector<char16_t> needle(text.begin(),
                                         text.begin() + std::min(length, needleLength));
            const std::vector<char16_t> tail = randomText(rng, needleLength - int(needle.size()));
            needle.insert(needle.end(), tail.begin(), tail.end());
            // Taken after the insert, which may have moved the vector's storage.
            const CEkChar* n = reinterpret_cast<const CEkChar*>(needle.data());
            // The first start lies before the text even after the length is added: for 3 units and
            // a needle of 6 it is -9 + 3 = -6.
            for (int from : {-length - needleLength, -needleLength, -1, 0, 1, length}) {
                EXPECT_EQ(
                    EkFindString(haystack.units(), length, from, n, needleLength, CaseSensitive),
                    qt(text).indexOf(qt(needle), from))
                    << length << " " << needleLength << " " << from;
                EXPECT_EQ(
                    EkFindString(haystack.units(), length, from, n, needleLength, CaseInsensitive),
                    foldedIndexOf(text, needle, from))
                    << length << " " << needleLength << " " << from;
            }
        }
    }
    // The same through the string members.
    for (CaseSensitivity cs : {CaseSensitive, CaseInsensitive}) {
        // -3 + 1 is still before the start, and the needle is longer than the text, so there is no
        // match to find.
        EXPECT_EQ(CEkString("a").indexOf(CEkString("abc"), -3, cs), -1);
        EXPECT_EQ(CEkString("ab").indexOf(CEkLatin1String("abc"), -3, cs), -1);
    }
}

TEST(EkStringSearch, CaseSensitiveSearchAgreesWithQt)
{
    std::mt19937 rng(7);
    // Haystacks on both sides of 500 units and needles on both sides of 5
    // units take the hash and the skip-table paths.
    for (int round = 0; round < 400; ++round) {
        // Odd rounds give 521 to 919 units, even rounds 1 to 59.
        const int length = round % 2 ? 520 + round : 1 + round % 60;
        const std::vector<char16_t> haystack = randomText(rng, length);
        const int needleLength = 1 + round % 9;
        const int at = int(rng() % unsigned(length));
        // Cut from the haystack, so it occurs at least once, and shortened where it would run past
        // the end. As at is below the length, it has at least one unit and needle[0] is valid.
        std::vector<char16_t> needle(haystack.begin() + at,
                                     haystack.begin() + std::min(length, at + needleLength));
        // A needle drawn independently may not occur at all, which covers the failing search.
        if (round % 5 == 0)
            needle = randomText(rng, needleLength);
        const CEkString h = engine(haystack);
        const QString q = qt(haystack);
        for (int from : {0, 1, at, length / 2, length - 1, length, -1, -3}) {
            // ASSERT ends the test at the first mismatch instead of reporting it for the many
            // rounds that follow.
            ASSERT_EQ(h.indexOf(engine(needle), from), q.indexOf(qt(needle), from))
                << round << " " << from;
            ASSERT_EQ(h.indexOf(CEkChar(needle[0]), from), q.indexOf(QChar(needle[0]), from));
            ASSERT_EQ(h.lastIndexOf(CEkChar(needle[0]), from),
                      q.lastIndexOf(QChar(needle[0]), from))
                << round << " " << from;
        }
    }
}

TEST(EkStringSearch, CaseInsensitiveSearchFoldsOnlyAscii)
{
    std::mt19937 rng(11);
    for (int round = 0; round < 400; ++round) {
        // Again both sides of 500: 511 to 909 units in odd rounds, 1 to 49 in even ones.
        const int length = round % 2 ? 510 + round : 1 + round % 50;
        const std::vector<char16_t> haystack = randomText(rng, length);
        const std::vector<char16_t> needle = randomText(rng, 1 + round % 8);
        // In the shortest rounds 3 lies past the end, where both sides have to report no match.
        for (int from : {0, 3, length / 2}) {
            ASSERT_EQ(engine(haystack).indexOf(engine(needle), from, CaseInsensitive),
                      foldedIndexOf(haystack, needle, from))
                << round;
        }
    }
}

TEST(EkStringSearch, PathsAndStartPositions)
{
    // 600 units take the skip-table path, 500 the rolling hash.
    CEkString haystack;
    haystack.resize(600, CEkChar('x'));
    // Removing six units and inserting six keeps the length at 600 and puts the only match at 300.
    haystack.remove(300, 6);
    haystack.insert(300, CEkString("ABCDEF"));
    for (int length : {600, 500}) {
        EXPECT_EQ(haystack.left(length).indexOf(CEkString("abcdef"), 7, CaseInsensitive), 300);
        // Starting one unit behind the only match must find nothing.
        EXPECT_EQ(haystack.left(length).indexOf(CEkString("ABCDEF"), 301), -1);
    }

    std::mt19937 rng(5);
    CEkString longText;
    for (int i = 0; i < 1000; ++i)
        longText.append(CEkChar(char16_t('a' + rng() % 26)));
    // With 26 letters, a slice this long practically never repeats, so the first match is the
    // place it was cut from.
    EXPECT_EQ(longText.indexOf(longText.mid(600, 300)), 600);
    EXPECT_EQ(longText.indexOf(longText.mid(600, 40).toUpper(), 0, CaseInsensitive), 600);
    EXPECT_EQ(longText.left(650).indexOf(longText.mid(600, 40)), 600);

    const CEkString abc("abc");
    // An empty needle matches at any start up to the size, so 3 is found at 3 and 4 gives -1.
    EXPECT_EQ(abc.indexOf(CEkString()), 0);
    EXPECT_EQ(abc.indexOf(CEkString(""), 3), 3);
    EXPECT_EQ(abc.indexOf(CEkString(""), 4), -1);
    const CEkString abcabc("abcabc");
    // -2 becomes 6 - 2 = 4. For a single character a start before the text counts as 0, so -10
    // still finds the one at 1.
    EXPECT_EQ(abcabc.indexOf(CEkChar('b'), -2), 4);
    EXPECT_EQ(abcabc.indexOf(CEkChar('b'), -10), 1);
    // With a string needle the start is not simply raised to 0: -7 becomes -1 and still finds the
    // match at 1, but -9 becomes -3 and gives -1.
    EXPECT_EQ(abcabc.indexOf(CEkString("bc"), -7), 1);
    EXPECT_EQ(abcabc.indexOf(CEkString("bc"), -9), -1);
    // -1 starts at the last unit and goes backwards to 3. A start equal to the size is refused
    // rather than moved to the last unit.
    EXPECT_EQ(abcabc.lastIndexOf(CEkChar('a'), -1), 3);
    EXPECT_EQ(abcabc.lastIndexOf(CEkChar('a'), 6), -1);
    EXPECT_EQ(abcabc.indexOf(CEkLatin1String("CA"), 0, CaseInsensitive), 2);
    EXPECT_EQ(abc.indexOf(CEkLatin1String("abcd")), -1);
}

TEST(EkStringSearch, ComparisonAndEquality)
{
    EXPECT_TRUE(CEkString() == CEkString(""));
    EXPECT_EQ(CEkString().compare(CEkString("")), 0);
    // No folding outside ASCII: the sharp s is not expanded to "SS", and the umlauts in the next
    // line differ by case only but stay unequal.
    EXPECT_FALSE(CEkString("STRASSE").compare(CEkString("Straße"), CaseInsensitive) == 0);
    EXPECT_FALSE(CEkString("ÄRGER").compare(CEkString("ärger"), CaseInsensitive) == 0);
    EXPECT_EQ(CEkString("ABC").compare(CEkString("abc"), CaseInsensitive), 0);
    EXPECT_LT(CEkString("ab").compare(CEkString("abc"), CaseInsensitive), 0);
    EXPECT_GT(CEkString("abd").compare(CEkString("ABC"), CaseInsensitive), 0);
    EXPECT_TRUE(CEkString("ab") < CEkString("abc"));
    // Order goes by unit value, not by alphabet: 'B' is 0x42 and 'a' is 0x61.
    EXPECT_TRUE(CEkString("B") < CEkString("a"));
    EXPECT_FALSE(CEkString("a") < CEkString("a"));

    EXPECT_TRUE(CEkString("h\xC3\xA9") == CEkLatin1String("h\xE9"));
    EXPECT_TRUE(CEkString("") == CEkLatin1String());
    // The exact numbers are fixed, not only their sign: 'c' - 'd' is -1 after folding, and when
    // one text is a prefix of the other the result is the difference in length, as in 2 - 0 below.
    EXPECT_EQ(CEkString("abc").compare(CEkLatin1String("ABD"), CaseInsensitive), -1);
    EXPECT_EQ(CEkString("abc").compare(CEkLatin1String("ab")), 1);
    EXPECT_EQ(CEkString("ab").compare(CEkLatin1String("AB"), CaseInsensitive), 0);
    EXPECT_EQ(CEkString("ab").compare(CEkLatin1String()), 2);
    EXPECT_TRUE(CEkString("b") > CEkLatin1String("a"));
    EXPECT_TRUE(CEkString("a") > CEkLatin1String(""));
    EXPECT_FALSE(CEkString("") > CEkLatin1String(""));

    EXPECT_TRUE(CEkString("\xE2\x82\xAC") == "\xE2\x82\xAC");
    EXPECT_TRUE(CEkString("") == static_cast<const char*>(nullptr));
    // A null pointer with length -1 counts as empty text, so the one-unit string is greater.
    EXPECT_EQ(CEkString::compare_helper(CEkString("x").constData(), 1,
                                        static_cast<const char*>(nullptr), -1),
              1);

    const CEkString text("key=value");
    EXPECT_TRUE(text.midRef(4) == CEkString("value"));
    EXPECT_TRUE(CEkLatin1String("key") == text.leftRef(3));
    EXPECT_TRUE(CEkLatin1String() == CEkStringRef());
    EXPECT_FALSE(CEkLatin1String() == text.leftRef(1));
}

TEST(EkStringSearch, PrefixAndSuffixTests)
{
    const CEkString null;
    const CEkString empty("");
    const CEkString text("Hello");
    // A null needle begins and ends everything, even a null string. An empty needle that is not
    // null fits an empty string but not a null one, so these rows must not be merged. The haystack
    // is a reference to one of the three locals above, which therefore have to outlive the table.
    struct Case {
        const CEkString& haystack;
        CEkString needle;
        CaseSensitivity cs;
        bool starts;
        bool ends;
    } cases[] = {
        {null, CEkString(), CaseSensitive, true, true},
        {null, CEkString(""), CaseSensitive, false, false},
        {empty, CEkString(), CaseSensitive, true, true},
        {empty, CEkString(""), CaseSensitive, true, true},
        {text, CEkString(), CaseSensitive, true, true},
        {text, CEkString(), CaseInsensitive, true, true},
        {text, CEkString(""), CaseInsensitive, true, true},
        {null, CEkString(), CaseInsensitive, true, true},
        {empty, CEkString(), CaseInsensitive, true, true},
        {text, CEkString("He"), CaseSensitive, true, false},
        {text, CEkString("he"), CaseSensitive, false, false},
        {text, CEkString("hE"), CaseInsensitive, true, false},
        {text, CEkString("LLO"), CaseInsensitive, false, true},
        {text, CEkString("Hello!"), CaseSensitive, false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.haystack.startsWith(c.needle, c.cs), c.starts);
        EXPECT_EQ(c.haystack.endsWith(c.needle, c.cs), c.ends);
    }
    EXPECT_TRUE(null.startsWith(CEkLatin1String()));
    EXPECT_FALSE(null.startsWith(CEkLatin1String("")));
    EXPECT_TRUE(empty.startsWith(CEkLatin1String("")));
    EXPECT_TRUE(text.startsWith(CEkLatin1String("HEL"), CaseInsensitive));
    EXPECT_TRUE(text.endsWith(CEkLatin1String("llo")));
    // Six units against five: the compare position would be -1, so the length has to be checked
    // first.
    EXPECT_FALSE(text.endsWith(CEkLatin1String("xHello")));
    EXPECT_TRUE(text.startsWith(CEkChar('h'), CaseInsensitive));
    // An empty string has no first unit to compare.
    EXPECT_FALSE(empty.startsWith(CEkChar('h')));
    EXPECT_TRUE(text.endsWith(CEkChar('o')));
    EXPECT_TRUE(text.midRef(1).startsWith(CEkLatin1String("ELL"), CaseInsensitive));
    EXPECT_TRUE(text.midRef(1).endsWith(CEkChar('O'), CaseInsensitive));
    // The position counts from the view's start: 'l' is at 1 in "ello" but at 2 in the whole text.
    EXPECT_EQ(text.midRef(1).indexOf(CEkChar('l')), 1);

    // Folding is surrogate-aware but nothing outside ASCII folds.
    const CEkString pair = EkUnits({0xD83D, 0xDE00, u'A'});
    // The needle starts with the second half of the pair, so a suffix is matched unit by unit and
    // may split a character, while 'a' still folds to match 'A'.
    EXPECT_TRUE(pair.endsWith(EkUnits({0xDE00, u'a'}), CaseInsensitive));
}
