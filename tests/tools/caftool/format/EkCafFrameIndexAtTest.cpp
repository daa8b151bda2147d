#include "tools/caftool/format/EkCafFrameIndexAt.h"

#include "tools/caftool/format/EkCafFormat.h"
#include "tools/caftool/format/EkCafRepeatPattern.h"

#include <gtest/gtest.h>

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
