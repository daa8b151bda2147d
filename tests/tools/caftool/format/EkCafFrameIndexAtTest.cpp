#include "tools/caftool/format/EkCafFrameIndexAt.h"

#include "tools/caftool/format/EkCafFormat.h"
#include "tools/caftool/format/EkCafRepeatPattern.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

constexpr uint32_t kNone = EkCafNoFrame;

} // namespace

// Without a repeat pattern: frames by the rate, a time within 0.005 frame of
// a boundary counting as the next frame, and the four loop modes past the end.
TEST(EkCafFrameIndexAt, FramesByRateAndLoopMode)
{
    struct Case {
        SEkRational rate;
        uint32_t frames;
        int64_t timeUs;
        uint32_t expected[4]; // loop modes 0 to 3
    } cases[] = {
        {{15, 1}, 15, -5, {0, 0, 0, 0}},
        {{15, 1}, 15, 0, {0, 0, 0, 0}},
        {{15, 1}, 15, 66333, {0, 0, 0, 0}},
        {{15, 1}, 15, 66334, {1, 1, 1, 1}},
        {{15, 1}, 15, 999666, {14, 14, 14, 14}},
        {{15, 1}, 15, 999667, {kNone, 0, 14, 14}},
        {{15, 1}, 15, 2000000, {kNone, 0, 0, 14}},
        {{15, 1}, 15, 3000000, {kNone, 0, 14, 14}},
        {{10, 1}, 10, 1500000, {kNone, 5, 4, 9}},
        // 30000/1001: frame 300 begins at 10.01 s.
        {{30000, 1001}, 1000, 10010000, {300, 300, 300, 300}},
        {{30000, 1001}, 100, 10010000, {kNone, 0, 99, 99}},
    };
    for (const Case& c : cases) {
        for (int32_t mode = 0; mode < 4; ++mode) {
            SCOPED_TRACE(testing::Message() << c.rate.num << "/" << c.rate.den << " N=" << c.frames
                                            << " T=" << c.timeUs << " mode " << mode);
            EXPECT_EQ(EkCafFrameIndexAt(c.rate, c.frames, c.timeUs, mode, nullptr),
                      c.expected[mode]);
        }
    }
    EXPECT_EQ(EkCafFrameIndexAt({15, 1}, 15, 999667, 7, nullptr), kNone);
    EXPECT_EQ(EkCafFrameIndexAt({15, 1}, 0, 5000, EkCafLoopRepeat, nullptr), kNone);
}

// With a repeat pattern (start 500 ms, end 1000 ms) in a 30-frame sequence at
// 15 fps: the segment repeats count times, then the sequence goes on from the
// segment's end (repeat) or start (mirror) and finally holds its last frame.
TEST(EkCafFrameIndexAt, RepeatPatterns)
{
    struct Case {
        float count;
        int32_t mode;
        int64_t timeUs;
        uint32_t expected;
    } cases[] = {
        {2, EkCafLoopRepeat, 300000, 4},    // before the segment
        {2, EkCafLoopRepeat, 1200000, 10},  // second pass, 700 ms
        {2, EkCafLoopRepeat, 1600000, 16},  // after both passes: 1100 ms
        {2, EkCafLoopRepeat, 5000000, 29},  // held at the last frame
        {0, EkCafLoopRepeat, 9700000, 10},  // for ever: 700 ms
        {2, EkCafLoopMirror, 1200000, 12},  // backwards: 800 ms
        {2, EkCafLoopMirror, 1600000, 9},   // forwards again: 600 ms
        {2, EkCafLoopMirror, 2600000, 9},   // after two there-and-backs: 600 ms
        {0, EkCafLoopMirror, 10700000, 10}, // for ever: 700 ms
        // The other modes ignore the pattern.
        {2, EkCafLoopNone, 1200000, 18},
        {2, EkCafLoopRepeatLastFrame, 5000000, 29},
    };
    const SEkCafRepeatPattern base{500, 1000, 0};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "count " << c.count << " mode " << c.mode << " T=" << c.timeUs);
        SEkCafRepeatPattern pattern = base;
        pattern.count = c.count;
        EXPECT_EQ(EkCafFrameIndexAt({15, 1}, 30, c.timeUs, c.mode, &pattern), c.expected);
    }
}

// Numbers no sequence should hold still give a frame of the sequence (or
// none): rates without frames per second, empty and NaN patterns, and frame
// or pass numbers beyond 64 bits.
TEST(EkCafFrameIndexAt, HostileNumbersStayInsideTheSequence)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const int64_t longest = std::numeric_limits<int64_t>::max();
    struct Case {
        const char* name;
        SEkRational rate;
        uint32_t frames;
        int64_t timeUs;
        SEkCafRepeatPattern pattern; // none when all 0
        uint32_t expected[4];        // loop modes 0 to 3
    } cases[] = {
        {"no frames per second", {0, 1}, 30, 1200000, {}, {0, 0, 0, 0}},
        {"no denominator", {15, 0}, 30, 1200000, {}, {0, 0, 0, 0}},
        {"negative rate", {-15, 1}, 30, 1200000, {}, {0, 0, 0, 0}},
        {"negative denominator", {15, -1}, 30, 1200000, {}, {0, 0, 0, 0}},
        // Held to frame 2^63: 2^63 % 30 is 8, 2^63 % 60 is 8 as well.
        {"frame beyond 64 bits", {2147483647, 1}, 30, longest, {}, {kNone, 8, 8, 29}},
        // Patterns that repeat nothing are no patterns: 1200 ms is frame 18.
        {"empty pattern", {15, 1}, 30, 1200000, {1000, 1000, 2}, {18, 18, 18, 18}},
        {"NaN pattern", {15, 1}, 30, 1200000, {nan, nan, 2}, {18, 18, 18, 18}},
        {"endless pattern", {15, 1}, 30, 1200000, {500, inf, 2}, {18, 18, 18, 18}},
        // A period far below a microsecond: the pass count passes 64 bits.
        {"tiny period", {15, 1}, 30, longest, {0, 1e-30f, 0}, {kNone, 0, 0, 29}},
        // Beyond 2^24 ms: 2,000 ms into a 1,000 ms segment is its start again.
        {"late pattern",
         {1, 1},
         20000,
         int64_t(16779216) * 1000,
         {16777216, 16778216, 0},
         {16779, 16777, 16777, 16779}},
    };
    for (const Case& c : cases) {
        const bool patterned = c.pattern.start != 0 || c.pattern.end != 0;
        for (int32_t mode = 0; mode < 4; ++mode) {
            SCOPED_TRACE(testing::Message() << c.name << ", mode " << mode);
            EXPECT_EQ(EkCafFrameIndexAt(c.rate, c.frames, c.timeUs, mode,
                                        patterned ? &c.pattern : nullptr),
                      c.expected[mode]);
        }
    }
}
