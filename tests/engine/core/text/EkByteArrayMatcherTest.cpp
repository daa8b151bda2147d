#include "engine/core/text/EkByteArrayMatcher.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>

namespace {

// The reference: the C library's memmem from the adjusted start. A start
// counted from the end that still lies before the beginning searches from 0
// only when the needle reaches into the haystack from there.
int referenceFind(const std::string& haystack, int from, const std::string& needle)
{
    const int n = int(haystack.size());
    if (from < 0)
        from += n;
    if (from + int(needle.size()) < 0 || from + int(needle.size()) > n)
        return -1;
    from = std::max(from, 0);
    const void* hit =
        memmem(haystack.data() + from, size_t(n - from), needle.data(), needle.size());
    return hit ? int(static_cast<const char*>(hit) - haystack.data()) : -1;
}

// Random text over a small alphabet, so that partial matches are frequent.
std::string randomText(std::mt19937& rng, int length, int alphabet)
{
    std::uniform_int_distribution<int> letter(0, alphabet - 1);
    std::string text(size_t(length), ' ');
    for (char& c : text)
        c = static_cast<char>(letter(rng) == alphabet - 1 ? '\xe9' : 'a' + letter(rng));
    return text;
}

} // namespace

TEST(EkByteArrayMatcher, FindAgreesWithMemmemOnEverySearchPath)
{
    std::mt19937 rng(20261213);
    struct Path {
        const char* name;
        int minHaystack, maxHaystack, minNeedle, maxNeedle;
    };
    const Path paths[] = {
        {"single byte", 0, 2000, 1, 1},
        {"rolling hash, short haystack", 2, 500, 2, 40},
        {"rolling hash, short needle", 501, 3000, 2, 5},
        {"rolling hash, needle over 32 bytes", 40, 500, 33, 60},
        {"Boyer-Moore", 501, 5000, 6, 200},
        {"Boyer-Moore, needle over 255 bytes", 600, 6000, 256, 400},
    };
    for (const Path& path : paths) {
        std::uniform_int_distribution<int> haystackLength(path.minHaystack, path.maxHaystack);
        std::uniform_int_distribution<int> needleLength(path.minNeedle, path.maxNeedle);
        for (int round = 0; round < 400; ++round) {
            const int alphabet = 2 + round % 4;
            const std::string haystack = randomText(rng, haystackLength(rng), alphabet);
            std::string needle = randomText(rng, needleLength(rng), alphabet);
            // Half of the needles are cut from the haystack so that they occur.
            if (round % 2 && needle.size() <= haystack.size()) {
                std::uniform_int_distribution<size_t> at(0, haystack.size() - needle.size());
                needle = haystack.substr(at(rng), needle.size());
            }
            const int n = int(haystack.size());
            std::uniform_int_distribution<int> start(-n - 8, n + 3);
            const int from = round % 3 ? start(rng) : 0;
            ASSERT_EQ(EkFindByteArray(haystack.data(), n, from, needle.data(), int(needle.size())),
                      referenceFind(haystack, from, needle))
                << path.name << ", round " << round << ", from " << from;
        }
    }
}

TEST(EkByteArrayMatcher, EdgeCases)
{
    const char* ten = "0123456789";
    EXPECT_EQ(EkFindByteArray(ten, 10, 4, "", 0), 4);
    EXPECT_EQ(EkFindByteArray(ten, 10, -3, "", 0), 7);
    EXPECT_EQ(EkFindByteArray("", 0, 0, "a", 1), -1);
    EXPECT_EQ(EkFindByteArray(ten, 10, -3, "78", 2), 7);
    EXPECT_EQ(EkFindByteArray(ten, 10, -3, "56", 2), -1);
    EXPECT_EQ(EkFindByteArray(ten, 10, 0, ten, 10), 0);
    EXPECT_EQ(EkFindByteArray(ten, 9, 0, ten, 10), -1);
    // Negative lengths find nothing and read nothing.
    EXPECT_EQ(EkFindByteArray(ten, -5, 0, "1", 1), -1);
    EXPECT_EQ(EkFindByteArray(ten, 10, 0, "1", -1), -1);
    EXPECT_EQ(CEkByteArrayMatcher("12", 2).indexIn(ten, -600), -1);
    EXPECT_EQ(CEkByteArrayMatcher("12", -2).indexIn(ten, 10, 3), 3);
    // A start far before the beginning with a needle longer than the haystack.
    EXPECT_EQ(EkFindByteArray(ten, 10, -20, "0123456789ab", 12), -1);
}

TEST(EkByteArrayMatcher, LongNeedleConfirmsEveryByte)
{
    // Only the last 255 bytes fill the skip table; the match still needs all 300.
    std::string needle(300, 'n');
    needle[0] = 'X';
    std::string haystack(2000, 'n');
    EXPECT_EQ(EkFindByteArray(haystack.data(), 2000, 0, needle.data(), 300), -1);
    haystack.replace(1200, 300, needle);
    EXPECT_EQ(EkFindByteArray(haystack.data(), 2000, 0, needle.data(), 300), 1200);

    unsigned char table[256];
    EkBoyerMooreInitSkipTable(reinterpret_cast<const unsigned char*>(needle.data()), 300, table);
    EXPECT_EQ(table['X'], 255); // outside the last 255 bytes
    EXPECT_EQ(table['n'], 0);
}

TEST(EkByteArrayMatcher, SkipTableAndPreparedSearch)
{
    unsigned char table[256];
    EkBoyerMooreInitSkipTable(reinterpret_cast<const unsigned char*>("abcab"), 5, table);
    EXPECT_EQ(table['b'], 0);
    EXPECT_EQ(table['a'], 1);
    EXPECT_EQ(table['c'], 2);
    EXPECT_EQ(table['z'], 5);

    const CEkByteArray haystack("xxabcabxxabcab");
    const CEkByteArrayMatcher matcher(CEkByteArray("abcab"));
    EXPECT_EQ(matcher.indexIn(haystack), 2);
    EXPECT_EQ(matcher.indexIn(haystack, 3), 9);
    EXPECT_EQ(matcher.indexIn(haystack, -5), 2);
    EXPECT_EQ(matcher.indexIn(haystack, 10), -1);
    const CEkByteArrayMatcher empty("", 0);
    EXPECT_EQ(empty.indexIn(haystack, 14), 14);
    EXPECT_EQ(empty.indexIn(haystack, 15), -1);
}
