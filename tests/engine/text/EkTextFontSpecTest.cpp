/*
 * Checks how text is shrunk to fit a box, from the bare size search up to real fitted layouts, and
 * how font specs order and create fonts. The search tests replace layouts with a function from
 * size to extent and record the sizes tried, so the exact path can be compared. The ordering test
 * compares specs in both directions. The fixture tests then fit DejaVu Sans text with
 * EkCreateFittedTextLayout and measure neighbouring sizes without fitting as a cross-check.
 */
#include "engine/text/EkTextFontSpec.h"

#include "engine/text/EkTextSizeSearch.h"
#include "tests/engine/text/EkTextTestSupport.h"

#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace {

// A try of the search over an extent given as a function of the size.
struct SyntheticTry {
    // A default try counts as not made, which is how the search reports that it found nothing.
    int size = 0;
    float measured = 0.0f;
    bool made = false;
    explicit operator bool() const { return made; }
    float extent() const { return measured; }
};

struct SearchRun {
    SyntheticTry chosen;
    std::vector<int> tried;
};

// Runs the search with synthetic tries and logs each size in order. The try at failAt reports
// failure; the default of -1 matches none of the sizes, so nothing fails.
SearchRun search(int size, float limit, const std::function<float(int)>& extent, int failAt = -1)
{
    SearchRun run;
    run.chosen = EkSearchFittingSize<SyntheticTry>(size, limit, [&](int s, bool) {
        run.tried.push_back(s);
        return SyntheticTry{s, extent(s), s != failAt};
    });
    return run;
}

TEST(EkTextSizeSearchTest, TriesTheSizeTheEstimateItsHalfThenBisects)
{
    // Builds an extent proportional to the size, named by its value at 256: linear(400) gives 400
    // at 256, about 179.7 at 115 and exactly 100 at 64.
    const auto linear = [](float atSize256) {
        return [atSize256](int s) { return atSize256 * float(s) / 256.0f; };
    };
    const struct {
        const char* name;
        int size;
        float limit;
        std::function<float(int)> extent;
        int failAt;
        // Just the start of the expected sequence; the search may go on. In the case "estimate
        // 115" it continues after 63, which measures 98.4 and is more than a unit short, and ends
        // at 64, which measures exactly 100.
        std::vector<int> firstTries;
        // The result may pass the limit by up to a unit: 197 with linear(130) measures about
        // 100.04 against 100 and is accepted. A failed layout gives 0 even if an earlier try
        // fitted, as 57 did before 156 failed.
        int chosen; // 0: none
    } cases[] = {
        {"fits at once", 256, 100, linear(80), -1, {256}, 256},
        // 256 x sqrt(100 / 400) x 0.9 = 115.2; 115 overflows, 57 fits, and
        // the search runs from 57 up to 256 although 115 is known too big.
        {"estimate 115", 256, 100, linear(400), -1, {256, 115, 57, 156, 106, 81, 69, 63}, 64},
        // 256 x sqrt(100 / 110) x 0.9 = 219.7 fits; 232 lies within a unit.
        {"estimate fits", 256, 100, linear(110), -1, {256, 219, 237, 228, 232}, 232},
        {"estimate overflows, its half fits", 256, 100, linear(130), -1, {256, 202, 101}, 197},
        {"estimate not below the size", 1, 5, [](int) { return 10.0f; }, -1, {1}, 1},
        {"half the estimate still overflows",
         256,
         100,
         [](int s) { return 1000.0f + float(s); },
         -1,
         {256, 65, 32},
         32},
        {"first layout fails", 256, 100, linear(400), 256, {256}, 0},
        {"estimated layout fails", 256, 100, linear(400), 115, {256, 115}, 0},
        {"a bisected layout fails", 256, 100, linear(400), 156, {256, 115, 57, 156}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const SearchRun run = search(c.size, c.limit, c.extent, c.failAt);
        // Must stop the test on failure, since the prefix taken below would otherwise run past the
        // end of the recorded tries.
        ASSERT_GE(run.tried.size(), c.firstTries.size());
        EXPECT_EQ(std::vector<int>(run.tried.begin(), run.tried.begin() + c.firstTries.size()),
                  c.firstTries);
        EXPECT_EQ(bool(run.chosen), c.chosen != 0);
        // After a failure the size of the returned try has no meaning here, so it is compared only
        // when a result is expected.
        if (c.chosen) {
            EXPECT_EQ(run.chosen.size, c.chosen);
        }
        for (int s : run.tried)
            EXPECT_LE(s, c.size); // never enlarges
    }
}

// Three tries, then a bisection of at most [1, size]: 3 + log2(size) tries
// for the sizes the callers use (powers of two), 3 + ceil(log2(size - 1)) in
// general.
TEST(EkTextSizeSearchTest, BuildsAtMostThreePlusLog2OfTheSizeLayouts)
{
    // The shapes range from barely too big to far too big, and from linear to quadratic. The
    // stepped one has plateaus where a smaller size gains nothing: sizes 14 to 20 all measure 42.
    const std::vector<std::function<float(int)>> extents = {
        [](int s) { return 1.01f * float(s); },
        [](int s) { return 1.6f * float(s); },
        [](int s) { return 5.0f * float(s); },
        [](int s) { return 40.0f * float(s); },
        [](int s) { return float(s) * float(s); },
        [](int s) { return 90.0f + float(s); },
        [](int s) { return float(s) * std::sqrt(float(s)); },
        [](int s) { return float((s / 7) * 7 * 3); }, // steps, as wrapped lines are
    };
    for (int size : {2, 3, 4, 5, 6, 7, 9, 17, 33, 64, 72, 100, 129, 256, 1000, 1024}) {
        for (size_t e = 0; e < extents.size(); ++e) {
            for (float limit : {1.0f, 10.0f, 99.5f, 100.0f, 250.0f}) {
                const SearchRun run = search(size, limit, extents[e]);
                const double log2Size = std::log2(double(size));
                // log2 equals its floor just for powers of two. Size 256 allows 3 + 8 = 11 tries;
                // size 100 allows 3 + ceil(log2(99)) = 10.
                const double bound = log2Size == std::floor(log2Size)
                                         ? 3.0 + log2Size
                                         : 3.0 + std::ceil(std::log2(double(size - 1)));
                EXPECT_LE(double(run.tried.size()), bound)
                    << "size " << size << " extent " << e << " limit " << limit;
                // Only the first try or half the estimate may be kept overflowing.
                if (run.chosen.extent() > limit + 1.0f) {
                    // A bisection starts from a size that fits, so a result more than a unit too
                    // big must come from before it, within the first three tries.
                    EXPECT_LE(run.tried.size(), 3u);
                }
            }
        }
    }
}

TEST(EkTextFontSpecTest, OrderingAndReferenceSize)
{
    SEkTextFontSpec base;
    base.family = CEkString("B");
    // Copies base and applies one change, so each case shows the effect of the changed fields
    // alone.
    const auto with = [&base](const std::function<void(SEkTextFontSpec&)>& change) {
        SEkTextFontSpec spec = base;
        change(spec);
        return spec;
    };
    const struct {
        const char* name;
        SEkTextFontSpec other;
        bool baseFirst;
        bool otherFirst;
    } cases[] = {
        {"same", base, false, false},
        {"family first", with([](SEkTextFontSpec& s) {
             // The greater weight would put this spec after base, so ordering before it proves
             // that the family is compared first.
             s.family = CEkString("A");
             s.weight = 99;
         }),
         false, true},
        {"heavier", with([](SEkTextFontSpec& s) { s.weight = 75; }), true, false},
        {"italic", with([](SEkTextFontSpec& s) { s.italic = true; }), true, false},
        {"pixel spacing", with([](SEkTextFontSpec& s) { s.letterSpacingType = 1; }), true, false},
        {"less spacing", with([](SEkTextFontSpec& s) { s.letterSpacing = 90; }), false, true},
        {"reference size, percentage", with([](SEkTextFontSpec& s) { s.referenceSize = 256; }),
         false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Both directions are checked because equivalent specs must give false twice; a sorted
        // container would then treat them as one key. That is the case for a differing reference
        // size while spacing is a percentage.
        EXPECT_EQ(base < c.other, c.baseFirst);
        EXPECT_EQ(c.other < base, c.otherFirst);
    }
    SEkTextFontSpec pixels = base;
    pixels.letterSpacingType = 1;
    SEkTextFontSpec pixelsAt256 = pixels;
    pixelsAt256.referenceSize = 256;
    // With pixel spacing the reference size changes the spacing of the created font, so here it
    // must tell two specs apart.
    EXPECT_TRUE(pixels < pixelsAt256);
    EXPECT_FALSE(pixelsAt256 < pixels);
}

class EkFittedTextLayoutTest : public EkTextLayoutTest {
protected:
    static SEkTextFontSpec dejaVu()
    {
        SEkTextFontSpec spec;
        spec.family = CEkString("DejaVu Sans");
        return spec;
    }

    // Holds one reference to the layout and one to the font; both are released when the value goes
    // out of scope, and either may be null.
    struct Fitted {
        EkRef<CEkPlatformTextLayout> layout;
        EkRef<CEkFont> font;
    };
    static Fitted fit(const char* text, int size, const SEkTextLayoutStyle& layoutStyle,
                      float maxWidth, float maxHeight, int32_t flags = 4)
    {
        CEkFont* outFont = nullptr;
        CEkPlatformTextLayout* made = EkCreateFittedTextLayout(
            CEkString(text), dejaVu(), size, layoutStyle, maxWidth, maxHeight, flags, &outFont);
        return Fitted{EkRef<CEkPlatformTextLayout>(made), EkRef<CEkFont>(outFont)};
    }

    // The cross extent of the text laid out at a size, without fitting.
    static float extentAt(const char* text, int size, const SEkTextLayoutStyle& layoutStyle,
                          float maxWidth, float maxHeight, int32_t flags = 4)
    {
        CEkFont* made = nullptr;
        // Bit 2 of the flags selects vertical text. The font and the layout must agree on it, so
        // both are derived from the same flags.
        dejaVu().createFont(float(size), flags & 2, &made);
        const EkRef<CEkFont> sized(made);
        const EkRef<CEkQtTextLayout> laidOut =
            layout(text, sized.get(), layoutStyle, maxWidth, maxHeight, flags);
        const SEkTextRect bounds = laidOut->boundingRect();
        // Vertical text stacks its lines sideways, so the width is what grows with the number of
        // lines; for horizontal text it is the height.
        return flags & 2 ? bounds.width : bounds.height;
    }
};

const char* const kTenLines = "one\ntwo\nthree\nfour\nfive\nsix\nseven\neight\nnine\nten";

TEST_F(EkFittedTextLayoutTest, ATextThatFitsKeepsTheRequestedSize)
{
    const Fitted fitted = fit("Hello", 64, style(0x01), 1000, 1000);
    ASSERT_TRUE(fitted.layout);
    ASSERT_TRUE(fitted.font);
    EXPECT_EQ(fitted.font->pointSize(), 64.0f);
    EXPECT_EQ(fitted.layout->font(), fitted.font.get());
    EXPECT_EQ(fitted.layout->text(), CEkString("Hello"));
}

TEST_F(EkFittedTextLayoutTest, AnOverflowingTextShrinksUntilItFits)
{
    SEkTextLayoutStyle lines = style(0x01, 0);
    lines.lineSpacing = 10;
    for (int32_t flags : {4, 6}) {
        SCOPED_TRACE(flags);
        const bool vertical = flags & 2;
        // The roomy and the tight side swap with the direction, so 900 limits the stacking of
        // lines in both cases.
        const float maxWidth = vertical ? 900 : 2000;
        const float maxHeight = vertical ? 2000 : 900;
        const float limit = vertical ? maxWidth : maxHeight;
        // Makes sure there is something to shrink; otherwise the checks below would say nothing
        // about fitting.
        ASSERT_GT(extentAt(kTenLines, 256, lines, maxWidth, maxHeight, flags), limit);
        const Fitted fitted = fit(kTenLines, 256, lines, maxWidth, maxHeight, flags);
        ASSERT_TRUE(fitted.layout);
        const float size = fitted.font->pointSize();
        EXPECT_LT(size, 256.0f);
        EXPECT_EQ(fitted.layout->font(), fitted.font.get());
        EXPECT_EQ(fitted.layout->isVertical(), vertical);
        const SEkTextRect bounds = fitted.layout->boundingRect();
        const float extent = vertical ? bounds.width : bounds.height;
        // Fits, or lies within one unit of the limit.
        EXPECT_LE(extent, limit + 1.0f);
        // The next size up no longer fits (or the search stopped within a unit).
        if (extent < limit - 1.0f) {
            // Fitted sizes are whole numbers, so the next candidate is one more.
            EXPECT_GT(extentAt(kTenLines, int(size) + 1, lines, maxWidth, maxHeight, flags), limit);
        }
        // Line spacing shrinks with the font.
        EXPECT_FLOAT_EQ(fitted.layout->style().lineSpacing, 10.0f * size / 256.0f);
    }
}

TEST_F(EkFittedTextLayoutTest, HalfTheEstimateIsKeptEvenWhenItOverflows)
{
    // Ten lines in a box one line high: the estimate overflows and so does its half.
    const SEkTextLayoutStyle lines = style(0x01, 0);
    // The box height is measured rather than written down, so the test does not depend on the
    // font's line metrics.
    const float maxHeight = extentAt("one", 256, lines, 2000, 10000);
    const float first = extentAt(kTenLines, 256, lines, 2000, maxHeight);
    // Repeats the search's estimate. If ten lines were exactly ten times as high as one, it would
    // be 256 x sqrt(0.1) x 0.9 = 72.9, cut to 72, and half of it 36; ten lines at 36 still need
    // about 1.4 times the box.
    const int estimate = int(256 * std::sqrt(double(maxHeight) / first) * 0.9);
    const Fitted fitted = fit(kTenLines, 256, lines, 2000, maxHeight);
    ASSERT_TRUE(fitted.layout);
    EXPECT_EQ(fitted.font->pointSize(), float(estimate / 2));
    EXPECT_GT(fitted.layout->boundingRect().height, maxHeight);

    // At size 1 the estimate cannot be below the size: the first layout stays.
    const Fitted smallest = fit(kTenLines, 1, lines, 2000, 2);
    ASSERT_TRUE(smallest.layout);
    EXPECT_EQ(smallest.font->pointSize(), 1.0f);
    EXPECT_GT(smallest.layout->boundingRect().height, 2.0f);
}

TEST_F(EkFittedTextLayoutTest, NothingForBadBoxesOrEmptyText)
{
    const struct {
        const char* text;
        float width, height;
    } cases[] = {{"text", 0, 100}, {"text", 100, -2}, {"text", NAN, 100}, {"", 100, 100}};
    for (const auto& c : cases) {
        CEkFont* held = nullptr;
        dejaVu().createFont(20, false, &held);
        const EkRef<CEkFont> keep(held);
        // Starts out non-null so that the null check below proves the call clears it on failure.
        CEkFont* outFont = held;
        EXPECT_EQ(EkCreateFittedTextLayout(CEkString(c.text), dejaVu(), 64, style(0x01), c.width,
                                           c.height, 4, &outFont),
                  nullptr)
            << c.text << " " << c.width << "x" << c.height;
        EXPECT_EQ(outFont, nullptr);
        // The pointer passed in must be overwritten without being released: the one reference
        // still belongs to keep.
        EXPECT_EQ(held->refCount(), 1);
    }
    // Without an out pointer the layout still comes back.
    const EkRef<CEkPlatformTextLayout> layoutOnly(EkCreateFittedTextLayout(
        CEkString("text"), dejaVu(), 64, style(0x01), 500, 500, 4, nullptr));
    EXPECT_TRUE(layoutOnly);
}

TEST_F(EkFittedTextLayoutTest, FontsScalePixelLetterSpacingFromTheReferenceSize)
{
    SEkTextFontSpec spec = dejaVu();
    spec.weight = 75;
    spec.italic = true;
    spec.letterSpacingType = 1;
    spec.letterSpacing = 8;
    spec.referenceSize = 64;
    for (bool vertical : {false, true}) {
        CEkFont* made = nullptr;
        spec.createFont(128, vertical, &made);
        const EkRef<CEkFont> sized(made);
        EXPECT_EQ(sized->pointSize(), 128.0f);
        EXPECT_EQ(sized->weight(), 75);
        EXPECT_EQ(sized->styleBits() & CEkFont::StyleMask, 1u);
        // 8 pixels at reference size 64 become 8 x 128 / 64 = 16 at size 128. The vertical font
        // reports the same value, although its spacing is flagged as off.
        EXPECT_EQ(sized->letterSpacing(), 16.0f);
        EXPECT_NE(sized->flags() & CEkFont::LetterSpacingAbsolute, 0u);
        EXPECT_EQ((sized->flags() & CEkFont::LetterSpacingOff) != 0, vertical);
    }
    spec.letterSpacingType = 0;
    CEkFont* percentage = nullptr;
    spec.createFont(128, false, &percentage);
    // A percentage already scales with the font, so it stays 8 despite the reference size of 64.
    EXPECT_EQ(percentage->letterSpacing(), 8.0f);
    // This pointer was not wrapped in an EkRef, so its reference has to be given back by hand.
    percentage->release();
    spec.createFont(128, false, nullptr); // nothing to store into
}

} // namespace
