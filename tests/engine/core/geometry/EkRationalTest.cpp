/*
 * Checks the rounded 64-bit rescaling a * b / c against hand-worked tables, FFmpeg's
 * av_rescale_rnd and a Python script, whose integers have no size limit. randomTriples() feeds the
 * last two from one fixed seed, so the script sees the first 5000 of the triples compared with
 * FFmpeg. The remaining tests cover inputs that yield EkNoTime with a logged message, and the
 * equality and reduction of SEkRational.
 */
#include "engine/core/geometry/EkRational.h"

#include "tests/support/EkLogCapture.h"
#include "tests/support/EkTestFolders.h"
#include "tests/support/EkTestProcess.h"

extern "C" {
#include <libavutil/mathematics.h>
}
#include <gtest/gtest.h>

#include <fstream>
#include <random>
#include <sstream>
#include <vector>

namespace {

struct Triple {
    int64_t a, b, c;
};

// Random operands of every size: small, 32-bit, and large enough for the 128-bit path.
std::vector<Triple> randomTriples(int count)
{
    std::mt19937_64 random(99);
    // Picks the bit count first, so short numbers turn up as often as long ones. With 3 bits the
    // shift is 61 and the result lies in 0..7; at most 63 bits keep it non-negative.
    const auto magnitude = [&](int maxBits) {
        const int bits = int(random() % maxBits) + 1;
        return int64_t(random() >> (64 - bits));
    };
    std::vector<Triple> triples;
    for (int i = 0; i < count; ++i) {
        int64_t a = magnitude(63);
        if (random() % 2)
            a = -a;
        // A magnitude may be 0, so the divisor is raised to 1. Braces evaluate the two draws from
        // left to right, which keeps the sequence fixed.
        triples.push_back({a, magnitude(40), std::max<int64_t>(1, magnitude(40))});
    }
    return triples;
}

} // namespace

TEST(EkRational, RescaleRoundsHalvesAwayFromZero)
{
    struct Case {
        int64_t a, b, c, expected;
    };
    // The first row is 1.5, which becomes 2, and its negative becomes -2. INT64_MAX * 3 overflows
    // 64 bits although the quotient fits.
    const Case cases[] = {
        {3, 1, 2, 2},
        {-3, 1, 2, -2},
        {1, 1, 3, 0},
        {1000000000000, 3000000000, 1000000000, 3000000000000},
        {INT64_MAX, 1, 1, INT64_MAX},
        {INT64_MAX, 3, 7, 3952873730080618203},
        {5000000000, 2, 3, 3333333333},
    };
    for (const Case& c : cases)
        EXPECT_EQ(EkRescaleRounded(c.a, c.b, c.c), c.expected) << c.a << " " << c.b << " " << c.c;

    EXPECT_EQ(EkMicrosecondsToMilliseconds(1500), 2);
    EXPECT_EQ(EkMicrosecondsToMilliseconds(1499), 1);
    EXPECT_EQ(EkMicrosecondsToMilliseconds(-1500), -2);
    // Three ticks of 1/25 second are 0.12 s, or 120000 microseconds.
    EXPECT_EQ(EkRescaleRational(3, SEkRational{1, 25}, SEkRational{1, 1000000}), 120000);
    EXPECT_EQ(EkRoundToMilli(0.0015), 2);
    // Halves go upwards here, -1.5 to -1, unlike the -1500 microseconds above, which give -2.
    EXPECT_EQ(EkRoundToMilli(-0.0015), -1);
    EXPECT_EQ(EkRoundToMilli(1e300), EkNoTime);
    EXPECT_DOUBLE_EQ(EkMilliToDouble(1500), 1.5);
}

TEST(EkRational, RescaleAgreesWithFFmpeg)
{
    for (const Triple& t : randomTriples(20000)) {
        const int64_t reference = av_rescale_rnd(t.a, t.b, t.c, AV_ROUND_NEAR_INF);
        if (reference == INT64_MIN)
            continue; // beyond 64 bits, where FFmpeg gives up
        ASSERT_EQ(EkRescaleRounded(t.a, t.b, t.c), reference) << t.a << " " << t.b << " " << t.c;
    }
}

TEST(EkRational, RescaleAgreesWithExactIntegerArithmetic)
{
    const std::vector<Triple> triples = randomTriples(5000);
    const std::string input = EkFreshTestFolder() + "/rescale-input.txt";
    {
        // The inner block closes the stream, so the file is complete before the script reads it.
        std::ofstream out(input);
        for (const Triple& t : triples)
            out << t.a << " " << t.b << " " << t.c << "\n";
    }
    // Exact: sign(a) * ((|a| * b + c // 2) // c), or "none" beyond 64 bits.
    const std::string script = "import sys\n"
                               "for line in open(sys.argv[1]):\n"
                               "    a, b, c = map(int, line.split())\n"
                               "    r = (abs(a) * b + c // 2) // c\n"
                               "    r = -r if a < 0 else r\n"
                               "    print(r if -2**63 <= r < 2**63 else 'none')\n";
    int status = 0;
    std::istringstream lines(EkReadCommandOutput(EkPythonCommand(script, input), &status));
    ASSERT_EQ(status, 0);
    size_t index = 0, compared = 0;
    for (std::string line; std::getline(lines, line) && index < triples.size();) {
        // The index advances for "none" lines as well, or the later results would be paired with
        // the wrong triples.
        const Triple& t = triples[index++];
        if (line == "none")
            continue;
        ASSERT_EQ(EkRescaleRounded(t.a, t.b, t.c), std::stoll(line))
            << t.a << " " << t.b << " " << t.c;
        ++compared;
    }
    EXPECT_EQ(index, triples.size());
    // Without this the test could pass on an output made up almost entirely of "none".
    EXPECT_GT(compared, triples.size() / 2);
}

TEST(EkRational, ZeroTimeBasesAndTheMostNegativeValueGiveNoTime)
{
    // Has to exist before the calls, because the four refusals are counted through their messages.
    EkLogCapture capture;
    EXPECT_EQ(EkRescaleRational(1000, SEkRational{1, 0}, SEkRational{1, 1000}), EkNoTime);
    EXPECT_EQ(EkRescaleRational(1000, SEkRational{1, 25}, SEkRational{0, 1}), EkNoTime);
    EXPECT_EQ(EkRescaleRounded(INT64_MIN, 1, 1), EkNoTime);
    EXPECT_EQ(EkRescaleRounded(5, 1, -2), EkNoTime);
    EXPECT_EQ(capture.messages().size(), 4u);
    // The numbers are those passed on by the first call: b = 1 * 1000 and c = 0 * 1.
    EXPECT_TRUE(capture.contains("EkRescaleRounded: cannot rescale 1000 by 1000 / 0"));
    // The value next to it is an ordinary time.
    EXPECT_EQ(EkRescaleRounded(INT64_MIN + 1, 1, 1), INT64_MIN + 1);
}

TEST(EkRational, EqualityComparesReducedFractions)
{
    struct Case {
        SEkRational a, b;
        bool equal;
    };
    // A zero denominator equals nothing, not even itself, while zeros over different denominators
    // are equal.
    const Case cases[] = {
        {{2, 4}, {1, 2}, true},  {{0, 5}, {0, 7}, true},   {{1, 0}, {1, 0}, false},
        {{1, 2}, {1, 0}, false}, {{-2, 4}, {-1, 2}, true}, {{30000, 1001}, {30, 1}, false},
        {{3, 6}, {1, 2}, true},  {{25, 1}, {50, 2}, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.a == c.b, c.equal)
            << c.a.num << "/" << c.a.den << " " << c.b.num << "/" << c.b.den;
        EXPECT_EQ(c.a != c.b, !c.equal);
    }

    // The common divisor is 6, and the sign stays in the numerator.
    SEkRational r{-30, 12};
    r.reduce();
    EXPECT_EQ(r.num, -5);
    EXPECT_EQ(r.den, 2);
    SEkRational prime{7, 3};
    prime.reduce();
    EXPECT_EQ(prime.num, 7);
}
