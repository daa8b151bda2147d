// Per-character animation as tables on DejaVu layouts: the active
// description, the match rules, the phase modes, the single-slot timing, the
// karaoke shares and the timing lists.
#include "engine/storyboard/effects/text/EkCharAnimation.h"

#include "engine/storyboard/EkStoryboardDescription.h"
#include "tests/engine/storyboard/effects/text/EkTextTrackTestSupport.h"
#include "tests/support/EkLogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

SEkCharAnimationContext contextFor(SEkStoryboardLayoutEntry& entry, double time,
                                   const char* timing = "")
{
    SEkStoryboardTextLayout layout = EkDejaVuTextLayout();
    SEkTextLayerTransform transform;
    transform.build(layout, 256.0f, entry.layout->boundingRect());
    SEkCharAnimationContext context;
    context.init(&entry, time, nullptr, CEkString(timing), transform);
    return context;
}

double phaseOf(SEkCharAnimationContext& context, const SEkStoryboardCharAnimationDesc& desc,
               int row, int col)
{
    CEkPlatformTextLayout::GlyphInfo info;
    EXPECT_TRUE(context.layout->glyphInfo(row, col, info));
    return context.phaseTime({row, col}, info, &desc);
}

SEkStoryboardCharAnimationDesc staggered(int32_t mode, int32_t phaseTime, int32_t maxDiff = 0)
{
    SEkStoryboardCharAnimationDesc desc;
    desc.phaseMode = mode;
    desc.phaseTime = phaseTime;
    desc.maxPhaseDiff = maxDiff;
    return desc;
}

// How far the glyph's transform moves the glyph's centre along x.
float movedX(SEkCharAnimationContext& context, const SEkStoryboardCharAnimationDesc& desc,
             int row, int col)
{
    CEkTransform transform;
    float opacity = 0.0f;
    context.glyphTransform({row, col}, &desc, &transform, &opacity);
    CEkPlatformTextLayout::GlyphInfo info;
    context.layout->glyphInfo(row, col, info);
    const SEkRect r = context.transform.mapRect(info.boundingRect);
    const CEkPointF centre((r.left + r.right) / 2.0f, (r.top + r.bottom) / 2.0f);
    return transform.map(centre).x - centre.x;
}

std::string animations(const std::string& rules)
{
    return "<textTrack source='x' fontFamily='DejaVu Sans' charAnimation='1'>"
           "<charAnimationDesc>" +
           rules + "</charAnimationDesc></textTrack>";
}

std::string moving(const std::string& rule, int dx)
{
    return "<charAnimation " + rule + "><effect name='transform'><param name='transX' value='" +
           std::to_string(dx) + "'/></effect></charAnimation>";
}

} // namespace

TEST(CharAnimationTest, ActiveDescriptionByCaptionRole)
{
    EkParsedTextTrack track(
        "<textTrack source='x' charAnimation='1'>"
        "<charAnimationDesc captionRole='in'><charAnimation><effect name='transform'/>"
        "</charAnimation></charAnimationDesc>"
        "<charAnimationDesc captionRole='out'><charAnimation><effect name='transform'/>"
        "</charAnimation></charAnimationDesc></textTrack>");
    const auto& descs = track.layout().charAnimationDescs;
    ASSERT_EQ(descs.size(), 2u);
    SEkStoryboardCaptionWindow window;
    window.effectDuration = 5000.0;
    window.inDuration = 1000.0;
    window.outDuration = 1500.0;
    const struct {
        double time;
        const SEkStoryboardCharAnimationDesc* active;
    } cases[] = {{0.0, descs[0].get()},
                 {999.0, descs[0].get()},
                 {1000.0, nullptr},
                 {3499.0, nullptr},
                 {3500.0, descs[1].get()}};
    for (const auto& c : cases)
        EXPECT_EQ(EkFindActiveCharAnimationDesc(&track.layout(), c.time, window), c.active)
            << c.time;
    EXPECT_EQ(EkFindActiveCharAnimationDesc(nullptr, 0.0, window), nullptr);
}

TEST(CharAnimationTest, MatchRules)
{
    EkParsedTextTrack track(animations(
        moving("charMatchRule='leftRegion'", 10) + moving("charMatchRule='rightRegion'", 20)));
    const SEkStoryboardCharAnimationDesc& regions = *track.layout().charAnimationDescs.at(0);
    const struct {
        const char* text;
        std::vector<float> moves;
    } regionCases[] = {{"abcde", {10, 10, 10, 20, 20}}, {"abcd", {10, 10, 20, 20}}};
    for (const auto& c : regionCases) {
        auto entry = EkLaidOutEntry(c.text);
        SEkCharAnimationContext context = contextFor(*entry, 0.0);
        for (int col = 0; col < int(c.moves.size()); ++col)
            EXPECT_FLOAT_EQ(movedX(context, regions, 0, col), c.moves[size_t(col)])
                << c.text << " " << col;
    }

    // firstIndex 5 of period 3 reads as 2.
    EkParsedTextTrack periodic(
        animations(moving("period='3' firstIndex='5'", 7) + moving("period='1'", 1)));
    auto entry = EkLaidOutEntry("abcdef");
    SEkCharAnimationContext context = contextFor(*entry, 0.0);
    const std::vector<float> periodicMoves = {1, 1, 7, 1, 1, 7};
    for (int col = 0; col < 6; ++col)
        EXPECT_FLOAT_EQ(movedX(context, *periodic.layout().charAnimationDescs.at(0), 0, col),
                        periodicMoves[size_t(col)])
            << col;

    // One line: only centerLine among the line rules.
    EkParsedTextTrack lines(animations(moving("charMatchRule='topLines'", 1) +
                                       moving("charMatchRule='bottomLines'", 2) +
                                       moving("charMatchRule='centerLine'", 3)));
    EXPECT_FLOAT_EQ(movedX(context, *lines.layout().charAnimationDescs.at(0), 0, 1), 3.0f);
    // Three lines: top, centre, bottom.
    auto three = EkLaidOutEntry("a\nb\nc");
    ASSERT_EQ(three->layout->lineCount(), 3);
    SEkCharAnimationContext threeLines = contextFor(*three, 0.0);
    const float lineMoves[3] = {1, 3, 2};
    for (int row = 0; row < 3; ++row)
        EXPECT_FLOAT_EQ(movedX(threeLines, *lines.layout().charAnimationDescs.at(0), row, 0),
                        lineMoves[row]);
}

TEST(CharAnimationTest, AnUnmatchedCharacterWarnsAndStaysPut)
{
    EkParsedTextTrack track(animations(moving("charMatchRule='rightRegion'", 20)));
    auto entry = EkLaidOutEntry("abcd");
    SEkCharAnimationContext context = contextFor(*entry, 0.0);
    EkLogCapture log;
    CEkTransform transform = CEkTransform::fromTranslate(5, 5);
    float opacity = 0.0f;
    context.glyphTransform({0, 0}, track.layout().charAnimationDescs.at(0).get(), &transform,
                           &opacity);
    EXPECT_EQ(transform.type(), CEkTransform::TypeNone);
    EXPECT_FLOAT_EQ(opacity, 1.0f);
    EXPECT_TRUE(log.contains("No matched animation for character row=0, col=0")) << log.text();
    // Missing glyph information: the identity as well.
    context.glyphTransform({4, 9}, track.layout().charAnimationDescs.at(0).get(), &transform,
                           &opacity);
    EXPECT_EQ(transform.type(), CEkTransform::TypeNone);
}

TEST(CharAnimationTest, PhaseModesOfOneLine)
{
    auto entry = EkLaidOutEntry("abcde");
    const double t = 1000.0;
    const struct {
        int32_t mode;
        std::vector<double> delays; // empty: a permutation of the steps
    } cases[] = {
        {0, {0, 0, 0, 0, 0}},           {1, {0, 100, 200, 300, 400}},
        {2, {400, 300, 200, 100, 0}},   {3, {0, 100, 200, 300, 400}},
        {4, {400, 300, 200, 100, 0}},   {5, {0, 200, 400, 200, 0}},
        {6, {400, 200, 0, 200, 400}},   {7, {0, 0, 0, 0, 0}},
        {8, {0, 0, 0, 0, 0}},           {9, {0, 0, 0, 0, 0}},
        {10, {0, 0, 0, 0, 0}},          {11, {}},
        {12, {}},                       {13, {0, 0, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        SEkCharAnimationContext context = contextFor(*entry, t);
        const SEkStoryboardCharAnimationDesc desc = staggered(c.mode, 400);
        std::vector<double> delays;
        for (int col = 0; col < 5; ++col)
            delays.push_back(t - phaseOf(context, desc, 0, col));
        if (c.delays.empty()) {
            std::vector<double> sorted = delays;
            std::sort(sorted.begin(), sorted.end());
            EXPECT_EQ(sorted, (std::vector<double>{0, 100, 200, 300, 400})) << c.mode;
            // The same order frame after frame.
            SEkCharAnimationContext later = contextFor(*entry, t + 40.0);
            for (int col = 0; col < 5; ++col)
                EXPECT_DOUBLE_EQ(t + 40.0 - phaseOf(later, desc, 0, col), delays[size_t(col)]);
        }
        else {
            EXPECT_EQ(delays, c.delays) << c.mode;
        }
    }
}

TEST(CharAnimationTest, StaggerExamples)
{
    // maxPhaseDiff 100 with five glyphs leftToRight: 1000 ms become 400.
    auto five = EkLaidOutEntry("abcde");
    SEkCharAnimationContext context = contextFor(*five, 1000.0);
    EXPECT_DOUBLE_EQ(phaseOf(context, staggered(1, 1000, 100), 0, 4), 600.0);

    // bottomToTop over three lines, 600 ms: 600, 300 and 0.
    auto three = EkLaidOutEntry("a\nb\nc");
    SEkCharAnimationContext lines = contextFor(*three, 1000.0);
    const SEkStoryboardCharAnimationDesc up = staggered(8, 600);
    EXPECT_DOUBLE_EQ(phaseOf(lines, up, 0, 0), 400.0);
    EXPECT_DOUBLE_EQ(phaseOf(lines, up, 1, 0), 700.0);
    EXPECT_DOUBLE_EQ(phaseOf(lines, up, 2, 0), 1000.0);
    // towardVerCenter: the middle line last.
    const SEkStoryboardCharAnimationDesc middle = staggered(9, 600);
    EXPECT_DOUBLE_EQ(phaseOf(lines, middle, 0, 0), 1000.0);
    EXPECT_DOUBLE_EQ(phaseOf(lines, middle, 1, 0), 400.0);
}

TEST(CharAnimationTest, SingleSlots)
{
    // 1000 ms, padding 1 and four glyphs: slots of 200 ms shifted by 100.
    auto entry = EkLaidOutEntry("abcd");
    SEkStoryboardCharAnimationDesc single = staggered(1, 1000);
    single.applyMode = 1;
    const struct {
        double t;
        int col;
        double expected;
    } cases[] = {
        {100.0, 0, 0.0},    {100.0, 1, -1.0},  {400.0, 0, 2000.0},
        {400.0, 1, 500.0},  {400.0, 2, -1.0},  {50.0, 0, -1.0},
    };
    for (const auto& c : cases) {
        SEkCharAnimationContext context = contextFor(*entry, c.t);
        EXPECT_DOUBLE_EQ(phaseOf(context, single, 0, c.col), c.expected)
            << c.t << " " << c.col;
    }
    // lastToFirst counts the slots from the end.
    single.phaseMode = 4;
    SEkCharAnimationContext context = contextFor(*entry, 100.0);
    EXPECT_DOUBLE_EQ(phaseOf(context, single, 0, 3), 0.0);
    // With a timing list the list's glyph animates and the earlier ones are done.
    single.phaseMode = 1;
    SEkCharAnimationContext timed = contextFor(*entry, 150.0, "0,0,4,400");
    EXPECT_DOUBLE_EQ(phaseOf(timed, single, 0, 0), 1000.0);
    EXPECT_DOUBLE_EQ(phaseOf(timed, single, 0, 1), 500.0);
    EXPECT_DOUBLE_EQ(phaseOf(timed, single, 0, 2), -1.0);
}

TEST(CharAnimationTest, WithoutSlotsEveryGlyphIsFinished)
{
    // No stagger time, no padding: no slot to divide by.
    auto entry = EkLaidOutEntry("abcd");
    SEkStoryboardCharAnimationDesc single = staggered(1, 0);
    single.applyMode = 1;
    single.paddingTime = 0;
    single.animationRefDuration = 500;
    SEkCharAnimationContext context = contextFor(*entry, 10.0);
    for (int col = 0; col < 4; ++col)
        EXPECT_GE(phaseOf(context, single, 0, col), 500.0) << col;
}

TEST(CharAnimationTest, KaraokeShares)
{
    auto entry = EkLaidOutEntry("ab d");
    const struct {
        const char* name;
        double t, duration;
        const char* timing;
        std::vector<float> factors; // per column, the blank included
    } cases[] = {
        // Three sung glyphs over 900 ms: 300 ms each.
        {"equal shares", 450.0, 900.0, "", {1.0f, 0.5f, 0.0f, 0.0f}},
        {"before the start", -10.0, 900.0, "", {0.0f, 0.0f, 0.0f, 0.0f}},
        {"zero duration, before", -1.0, 0.0, "", {0.0f, 0.0f, 0.0f, 0.0f}},
        {"zero duration, from 0", 0.0, 0.0, "", {1.0f, 1.0f, 0.0f, 1.0f}},
        {"timing list", 150.0, 900.0, "0,0,2,200", {1.0f, 0.5f, 0.0f, 0.0f}},
        {"unreadable list", 450.0, 900.0, "a,b", {1.0f, 0.5f, 0.0f, 0.0f}},
    };
    for (const auto& c : cases) {
        SEkCharAnimationContext context = contextFor(*entry, c.t, c.timing);
        for (int col = 0; col < 4; ++col)
            EXPECT_FLOAT_EQ(context.karaokeFactor({0, col}, c.duration), c.factors[size_t(col)])
                << c.name << " " << col;
    }
}

TEST(CharAnimationTest, TimingLists)
{
    const struct {
        const char* list;
        double time;
        bool found;
        int32_t index;
        double fraction;
    } cases[] = {
        {"0,0,10,1000", 500.0, true, 5, 0.0},
        {"-1,200,0,0,4,400", 100.0, true, -1, 0.75},
        {"0,0,1,100", 50.0, true, 0, 0.5},
        {"0,0,1,100", 150.0, true, 1, 0.0},
        {"", 10.0, false, 0, 0.0},
        {"7", 10.0, false, 0, 0.0},
        {"x,y", 10.0, false, 0, 0.0},
    };
    for (const auto& c : cases) {
        int32_t index = 0;
        double fraction = 0.0;
        EXPECT_EQ(EkLocateInTimingList(c.time, CEkString(c.list), &index, &fraction), c.found)
            << c.list;
        if (!c.found)
            continue;
        EXPECT_EQ(index, c.index) << c.list;
        EXPECT_NEAR(fraction, c.fraction, 1e-9) << c.list;
    }
}

TEST(CharAnimationTest, ValueMultipliersGrowAwayFromTheCentre)
{
    EkParsedTextTrack track(animations(
        "<charAnimation><effect name='transform' valueMultiplierIncreament='0.5' "
        "valueMultiplierIncreamentMode='awayFromCenterCharInLine'>"
        "<param name='transX' value='10'/></effect></charAnimation>"));
    const auto& desc = *track.layout().charAnimationDescs.at(0);
    const struct {
        const char* text;
        std::vector<float> moves;
    } cases[] = {{"abcde", {15, 10, 10, 10, 15}}, {"abcd", {15, 10, 10, 15}}};
    for (const auto& c : cases) {
        auto entry = EkLaidOutEntry(c.text);
        SEkCharAnimationContext context = contextFor(*entry, 0.0);
        for (int col = 0; col < int(c.moves.size()); ++col)
            EXPECT_FLOAT_EQ(movedX(context, desc, 0, col), c.moves[size_t(col)]) << c.text;
    }
}
