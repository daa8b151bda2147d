// Glyph motion: the glyph a caption animation has reached, the shuffle of
// the random phase modes, and where a following track sits on the glyph
// records of a DejaVu layout.
#include "engine/storyboard/effects/effect/EkGlyphMotion.h"

#include "engine/io/image/EkFont.h"
#include "engine/storyboard/EkStoryboardDescription.h"
#include "engine/storyboard/EkStoryboardTextLayout.h"
#include "engine/text/EkQtTextLayout.h"
#include "tests/support/EkGuiApplication.h"
#include "tests/support/EkTestProcess.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

SEkStoryboardCharAnimationDesc description(int32_t mode, int32_t phaseTime, int32_t padding,
                                           int32_t maxPhaseDiff = 0)
{
    SEkStoryboardCharAnimationDesc made;
    made.phaseMode = mode;
    made.phaseTime = phaseTime;
    made.paddingTime = padding;
    made.maxPhaseDiff = maxPhaseDiff;
    return made;
}

} // namespace

TEST(GlyphMotionTest, GlyphIndexAtTime)
{
    const struct {
        const char* name;
        SEkStoryboardCharAnimationDesc desc;
        double time;
        int32_t slotCount, visible;
        bool found;
        int32_t index;
        float phase;
    } cases[] = {
        // 5 glyphs and one padding slot over 600 ms: slotCount of 100 ms, shifted
        // by half a slot; glyphs counted from the end.
        {"lastToFirst, first slot", description(4, 600, 1), 60.0, 5, 5, true, 4, 0.1f},
        {"lastToFirst, third slot", description(4, 600, 1), 275.0, 5, 5, true, 2, 0.25f},
        // 3000 ms limited to 10 steps of 100 ms: 12 slotCount of 1000 / 12 ms.
        {"leftToRight limited", description(1, 3000, 1, 100), 1000.0 / 12.0 * 3.5, 11, 11, true,
         3, 0.0f},
        // From the centre only 5 steps: 500 ms.
        {"towardHozCenter limited", description(5, 3000, 1, 100), 500.0 / 12.0 * 3.5, 11, 11,
         true, 3, 0.0f},
        // Within the first half padding slot: slot -1 and its phase.
        {"negative slot", description(1, 600, 1), 20.0, 5, 5, true, -1, 0.7f},
        {"past the slots", description(1, 600, 1), 700.0, 5, 5, false, 0, 0.0f},
        {"no animation time", description(1, 0, 1), 10.0, 5, 5, false, 0, 0.0f},
    };
    for (const auto& c : cases) {
        int32_t index = -7;
        float phase = -1.0f;
        ASSERT_EQ(EkGlyphIndexAtTime(c.desc, c.time, c.slotCount, c.visible, CEkString(), &index,
                                     &phase),
                  c.found)
            << c.name;
        if (!c.found)
            continue;
        EXPECT_EQ(index, c.index) << c.name;
        EXPECT_NEAR(phase, c.phase, 1e-4f) << c.name;
    }

    // A timing list decides before the animation: glyph 2 at 100 ms, 4 at 300.
    int32_t index = 0;
    float phase = 0.0f;
    ASSERT_TRUE(EkGlyphIndexAtTime(description(1, 600, 1), 250.0, 5, 5, CEkString("2,100,4,300"),
                                   &index, &phase));
    EXPECT_EQ(index, 3);
    EXPECT_NEAR(phase, 0.5f, 1e-5f);
    ASSERT_TRUE(EkGlyphIndexAtTime(description(4, 600, 1), 250.0, 5, 5, CEkString("2,100,4,300"),
                                   &index, &phase));
    EXPECT_EQ(index, 1);
    ASSERT_TRUE(EkParseGlyphTiming(50.0, CEkString("-100,0,100"), &index, &phase));
    EXPECT_EQ(index, -1);
    EXPECT_NEAR(phase, 0.25f, 1e-5f);
}

// The shuffle is the Park-Miller generator's order, as a python3 port
// computes it; a state of 0 starts as 1 instead of never changing.
TEST(GlyphMotionTest, ShuffleMatchesParkMillerInPython)
{
    const char* script = R"(
import sys
n, r = int(sys.argv[1]), int(sys.argv[2]) or 1
draws = []
for i in range(n):
    r = r * 16807 % 2147483647
    draws.append((r, i))
order = [0] * n
for position, (_, i) in enumerate(sorted(draws)):
    order[i] = position
print(" ".join(map(str, order)), r)
)";
    for (const uint32_t seed : {0u, 1u, 42u, 2147483646u}) {
        uint32_t state = seed;
        std::vector<int32_t> order;
        EkShuffleGlyphOrder(12, order, &state);
        std::ostringstream ours;
        for (int32_t position : order)
            ours << position << ' ';
        ours << state << '\n';
        EXPECT_EQ(ours.str(), EkReadCommandOutput(EkPythonCommand(
                                  script, "12 " + std::to_string(seed))))
            << seed;
        EXPECT_NE(state, 0u);
    }
    uint32_t zero = 0, one = 1;
    std::vector<int32_t> fromZero, fromOne;
    EkShuffleGlyphOrder(5, fromZero, &zero);
    EkShuffleGlyphOrder(5, fromOne, &one);
    EXPECT_EQ(fromZero, fromOne);
}

TEST(GlyphMotionTest, ApplicableDescriptionFollowsTheCaptionWindow)
{
    SEkStoryboardTextLayout layout;
    auto in = std::make_unique<SEkStoryboardCharAnimationDesc>(description(1, 500, 1));
    in->captionRole = 1;
    auto out = std::make_unique<SEkStoryboardCharAnimationDesc>(description(1, 500, 1));
    out->captionRole = 2;
    const SEkStoryboardCharAnimationDesc* inPtr = in.get();
    const SEkStoryboardCharAnimationDesc* outPtr = out.get();
    layout.charAnimationDescs.push_back(std::move(in));
    layout.charAnimationDescs.push_back(std::move(out));
    SEkStoryboardCaptionWindow window;
    window.effectDuration = 3000;
    window.inDuration = 500;
    window.outDuration = 500;
    EXPECT_EQ(EkApplicableCharAnimationDesc(layout, 100, &window), inPtr);
    // An "in" follower has nothing to follow once its window has passed.
    EXPECT_EQ(EkApplicableCharAnimationDesc(layout, 1000, &window), nullptr);
    EXPECT_EQ(EkApplicableCharAnimationDesc(layout, 2600, &window), outPtr);
    EXPECT_EQ(EkApplicableCharAnimationDesc(layout, 100, nullptr), nullptr);
}

TEST(GlyphMotionTest, SequenceFollowerShowsTheGlyphsFrame)
{
    // Two frames per glyph: glyph 3 at phase 0.5 shows frame 2 x 3 + 1.
    EXPECT_EQ(EkGlyphSequenceFrame(2, 3, 0.5f), 7);
    EXPECT_EQ(EkGlyphSequenceFrame(2, 3, 0.49f), 6);
}

TEST(GlyphMotionTest, SequenceFramesAreShownAtTheirMiddle)
{
    const struct {
        int32_t frame, count;
        SEkRational rate;
        bool known;
        int64_t timeUs;
    } cases[] = {
        {7, 10, {25, 1}, true, 300000},     // 40 ms frames
        {17, 10, {25, 1}, true, 300000},    // wrapped into the sequence
        {-1, 10, {25, 1}, true, 380000},    // the last frame
        {0, 4, {30000, 1001}, true, 16683}, // NTSC frames of 33.367 ms
        {3, 0, {25, 1}, false, -5},         // no frames
        {3, 10, {25, 0}, false, -5},        // no rate
        {3, 10, {0, 1}, false, -5},         {3, 10, {-25, 1}, false, -5},
    };
    for (const auto& c : cases) {
        int64_t timeUs = -5;
        EXPECT_EQ(EkSequenceFrameMiddleUs(c.frame, c.count, c.rate, &timeUs), c.known) << c.frame;
        EXPECT_EQ(timeUs, c.timeUs) << c.frame << " of " << c.count;
    }
}

class GlyphPlacementTest : public testing::Test {
protected:
    static void SetUpTestSuite() { EkEnsureGuiApplication(); }
    void SetUp() override
    {
        SEkFontDesc desc;
        desc.family = CEkString("DejaVu Sans");
        desc.size = 40;
        EkCreateFont(desc, false, &m_font);
        ASSERT_TRUE(m_font);
        SEkTextLayoutStyle style;
        m_layout = EkCreateTextLayout(CEkString("Wave it"), m_font, style, 1000, 200, 4);
        ASSERT_TRUE(m_layout);
    }
    void TearDown() override
    {
        if (m_layout)
            m_layout->release();
        if (m_font)
            m_font->release();
    }
    SEkGlyphPlacement placement(int32_t current, int32_t next)
    {
        SEkGlyphPlacement glyphs;
        int32_t slotCount = 0, visible = 0;
        EkCountLayoutGlyphs(m_layout, &slotCount, &visible);
        EXPECT_TRUE(EkGlyphBoxAt(m_layout, current, visible, &glyphs.currentGlyph,
                                 &glyphs.currentLine));
        EXPECT_TRUE(
            EkGlyphBoxAt(m_layout, next, visible, &glyphs.nextGlyph, &glyphs.nextLine));
        glyphs.fontSize = 40;
        return glyphs;
    }

    CEkFont* m_font = nullptr;
    CEkQtTextLayout* m_layout = nullptr;
};

TEST_F(GlyphPlacementTest, GlyphRecordsAndBoxes)
{
    int32_t slotCount = 0, visible = 0;
    EkCountLayoutGlyphs(m_layout, &slotCount, &visible);
    EXPECT_EQ(slotCount, 7);
    EXPECT_EQ(visible, 6); // the space is not drawn
    SEkRect glyph, line, fourth;
    ASSERT_TRUE(EkLayoutGlyphBox(m_layout, 0, &glyph, &line));
    ASSERT_TRUE(EkLayoutGlyphBox(m_layout, 4, &fourth, &line));
    EXPECT_GT(fourth.left, glyph.right); // "i" of "it", past the space
    EXPECT_FALSE(EkLayoutGlyphBox(m_layout, 6, &glyph, &line));
    EXPECT_FALSE(EkLayoutGlyphBox(m_layout, -1, &glyph, &line));

    // Before the first glyph: its box one whole width to the left.
    SEkRect before;
    ASSERT_TRUE(EkLayoutGlyphBox(m_layout, 0, &glyph, &line));
    ASSERT_TRUE(EkGlyphBoxAt(m_layout, -1, visible, &before, &line));
    EXPECT_FLOAT_EQ(before.left, glyph.left - std::trunc(glyph.right - glyph.left));
}

TEST_F(GlyphPlacementTest, EachMotionModePlacesTheTrack)
{
    const SEkGlyphPlacement glyphs = placement(1, 2);
    const float m = (glyphs.currentGlyph.left + glyphs.currentGlyph.right) / 2;
    const float j = (glyphs.nextGlyph.left + glyphs.nextGlyph.right) / 2;
    const float v = glyphs.currentLine.top;
    const float w = std::trunc(glyphs.currentLine.top - glyphs.currentLine.bottom);
    const SEkRect track{-10, 5, 10, -5};
    SEkStoryboardGlyphMotion motion;
    motion.hasGlyphMotion = true;
    motion.offsetToGlyph = 0.5f;
    const float lift = w * 0.5f;
    const struct {
        int32_t mode;
        float x, y;
    } cases[] = {
        {0, m, v + lift},                         // none: on the glyph, lifted
        {1, (m + j) / 2, v + lift},               // liner: half way to the next
        {2, m, v + lift * 0.5f},                  // linerUp: rising on the spot
        {3, (m + j) / 2, v + lift},               // parabolaDown: the arc's top
    };
    for (const auto& c : cases) {
        motion.glyphMotionMode = c.mode;
        const CEkPointF at = EkGlyphMotionPosition(glyphs, motion, track, 0.5f);
        EXPECT_NEAR(at.x, c.x, 1e-3f) << c.mode;
        EXPECT_NEAR(at.y, c.y, 1e-3f) << c.mode;
    }
    // The arc dips between the glyphs: at a quarter it is above the line
    // the liner path keeps.
    motion.glyphMotionMode = 3;
    const CEkPointF arc = EkGlyphMotionPosition(glyphs, motion, track, 0.25f);
    EXPECT_GT(arc.y, v + lift * 0.5f);

    // An offset of 10 scene units or less moves like "liner".
    motion.offsetToGlyph = 10.0f / w;
    motion.glyphMotionMode = 1;
    const CEkPointF liner = EkGlyphMotionPosition(glyphs, motion, track, 0.25f);
    motion.glyphMotionMode = 3;
    const CEkPointF parabola = EkGlyphMotionPosition(glyphs, motion, track, 0.25f);
    EXPECT_FLOAT_EQ(parabola.x, liner.x);
    EXPECT_FLOAT_EQ(parabola.y, liner.y);

    // Left alignment and a height mapped to the line: the track spans
    // w x 0.5 in height, twice that in width, from the glyph's left edge.
    motion.glyphMotionMode = 0;
    motion.offsetToGlyph = 0;
    motion.horAlignToGlyph = 0;
    motion.vertAlignToGlyph = 3;
    motion.heightMapToGlyph = 0.5f;
    const CEkTransform placed = EkGlyphMotionTransform(glyphs, motion, track, 0.0f);
    EXPECT_NEAR(placed.m11(), w / 20.0f, 1e-4f);
    EXPECT_NEAR(placed.dx(), glyphs.currentGlyph.left + w / 2.0f, 1e-3f);
    EXPECT_NEAR(placed.dy(), v - w * 0.25f, 1e-3f);
}

// Glyphs counted from the end: in the first slot the track sits on glyph 0
// and moves towards one glyph width before it.
TEST_F(GlyphPlacementTest, LastToFirstStartsOnTheFirstGlyph)
{
    int32_t slotCount = 0, visible = 0, index = 0;
    float phase = 0;
    EkCountLayoutGlyphs(m_layout, &slotCount, &visible);
    ASSERT_TRUE(EkGlyphIndexAtTime(description(4, 700, 1), 50.0, slotCount, visible, CEkString(),
                                   &index, &phase));
    EXPECT_EQ(index, visible - 1);
    const SEkGlyphPlacement glyphs = placement(visible - index - 1, visible - index - 2);
    SEkRect first, line;
    ASSERT_TRUE(EkLayoutGlyphBox(m_layout, 0, &first, &line));
    EXPECT_FLOAT_EQ(glyphs.currentGlyph.left, first.left);
    EXPECT_FLOAT_EQ(glyphs.nextGlyph.left, first.left - std::trunc(first.right - first.left));
}
