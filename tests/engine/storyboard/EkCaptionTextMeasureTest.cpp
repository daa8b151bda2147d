/*
 * Checks the boxes measured for caption text, both free captions placed at an anchor point and
 * frame captions fitted into a rectangle. Each measurement returns the text box and can also fill
 * a second box for the glyphs' ink. Font metrics vary, so sizes are mostly checked as bounds or
 * relative to another measurement, while anchors, margins and empty frames have exact
 * expectations. Coordinates grow upwards, so top is greater than bottom.
 */
#include "engine/storyboard/EkCaptionTextMeasure.h"

#include "engine/storyboard/EkCaptionLayoutInfo.h"
#include "engine/text/EkStoryboardCaptionComplexRender.h"

#include "tests/engine/storyboard/EkStoryboardTestSupport.h"

#include <gtest/gtest.h>

namespace {

class EkCaptionTextMeasureTest : public testing::Test {
protected:
    // Runs once, before the first test of the fixture, because measuring text with fonts needs the
    // application object in place.
    static void SetUpTestSuite() { EkEnsureGuiApplication(); }

    // The font size stays at its default of 72, which the height bounds and margin sums in the
    // tests rely on.
    static SEkCaptionLayoutInfo freeCaption(bool typographic, int alignX, int alignY)
    {
        SEkCaptionLayoutInfo info;
        info.fontFamily = CEkString("DejaVu Sans");
        info.useTypographicConstraint = typographic;
        info.posX = 10.0f;
        info.posY = -30.0f;
        info.alignX = alignX;
        info.alignY = alignY;
        return info;
    }
};

// Code 1 puts the left or bottom edge on the anchor, and 2 the right or top edge. Anything else
// centres the box, including values out of range such as 7 and -1. For a 40 by 20 box at (10, 4),
// code 1 gives left 10 and right 50, code 2 gives -30 and 10, and centring gives -10 and 30.
TEST(EkPlaceRectAtAnchorTest, AnchoringCodes)
{
    const struct {
        int alignX, alignY;
        SEkRect expected;
    } cases[] = {
        {1, 1, {10.0f, 24.0f, 50.0f, 4.0f}},   {2, 2, {-30.0f, 4.0f, 10.0f, -16.0f}},
        {0, 0, {-10.0f, 14.0f, 30.0f, -6.0f}}, {7, -1, {-10.0f, 14.0f, 30.0f, -6.0f}},
        {1, 2, {10.0f, 4.0f, 50.0f, -16.0f}},
    };
    for (const auto& c : cases) {
        const SEkRect r = EkPlaceRectAtAnchor(40.0f, 20.0f, 10.0f, 4.0f, c.alignX, c.alignY);
        EXPECT_EQ(r.left, c.expected.left) << c.alignX << "," << c.alignY;
        EXPECT_EQ(r.top, c.expected.top) << c.alignX << "," << c.alignY;
        EXPECT_EQ(r.right, c.expected.right) << c.alignX << "," << c.alignY;
        EXPECT_EQ(r.bottom, c.expected.bottom) << c.alignX << "," << c.alignY;
    }
}

TEST_F(EkCaptionTextMeasureTest, FreeBoxesSitAtTheirAnchorWidenedByTheOutline)
{
    const float outline = 6.0f;
    // Half the outline falls outside the glyph shapes, so each side grows by 3.
    const float pad = outline * 0.5f;
    const CEkString text("Caption text");
    for (bool typographic : {true, false}) {
        SCOPED_TRACE(typographic);
        SEkRect glyphsLeft, glyphsRight;
        const SEkRect left =
            EkMeasureCaptionText(text, freeCaption(typographic, 1, 1), outline, &glyphsLeft);
        const SEkRect right =
            EkMeasureCaptionText(text, freeCaption(typographic, 2, 2), outline, &glyphsRight);
        // The flag decides which box sits on the anchor: the text box when typographic, otherwise
        // the ink box. The same edge checks then serve both modes.
        const SEkRect& anchoredLeft = typographic ? left : glyphsLeft;
        const SEkRect& anchoredRight = typographic ? right : glyphsRight;
        // With a padding of 3, the left edge is at 10 - 3 = 7 and the bottom at -30 - 3 = -33. For
        // the opposite alignment the right edge is at 13 and the top at -27.
        EXPECT_NEAR(anchoredLeft.left, 10.0f - pad, 1e-3f);
        EXPECT_NEAR(anchoredLeft.bottom, -30.0f - pad, 1e-3f);
        EXPECT_NEAR(anchoredRight.right, 10.0f + pad, 1e-3f);
        EXPECT_NEAR(anchoredRight.top, -30.0f + pad, 1e-3f);
        // The glyphs' ink lies inside the typographic box, a line of the
        // font's size high.
        EXPECT_GT(left.right - left.left, 200.0f);
        EXPECT_GT(left.top - left.bottom, 72.0f);
        EXPECT_LT(left.top - left.bottom, 72.0f * 1.5f);
        EXPECT_GE(glyphsLeft.left, left.left - 1e-3f);
        EXPECT_LE(glyphsLeft.right, left.right + 1e-3f);
        EXPECT_LT(glyphsLeft.top - glyphsLeft.bottom, left.top - left.bottom);
        // Boxes scale with the font size.
        SEkCaptionLayoutInfo half = freeCaption(typographic, 1, 1);
        half.fontSize = 36.0f;
        const SEkRect small = EkMeasureCaptionText(text, half, 0.0f, nullptr);
        // The small box was measured without an outline, so the padding of both sides is taken off
        // the large width before halving it.
        EXPECT_NEAR(small.right - small.left, (left.right - left.left - 2 * pad) / 2, 0.5f);
    }
}

TEST_F(EkCaptionTextMeasureTest, ComplexRenderMarginsWidenBothBoxes)
{
    CEkStoryboardCaptionComplexRender* render = EkParseComplexRenderFromString(
        CEkString("<complexRender refFontHeight=\"36\"><layer type=\"outline\" outlineWidth=\"4\"/>"
                  "<layer type=\"body\" transX=\"3\" transY=\"-2\"/></complexRender>"));
    ASSERT_NE(render, nullptr);
    // With a zero margin the padded and plain boxes would be equal, and the comparisons below
    // would prove nothing.
    ASSERT_GT(render->horizontalMargin, 0.0f);
    // Centred alignment keeps the middle of the box in place, so the margins show up equally on
    // opposite sides.
    SEkCaptionLayoutInfo info = freeCaption(true, 0, 0);
    const CEkString text("Ab");
    SEkRect plainGlyphs, paddedGlyphs;
    // Measured before the render is attached, so the same info gives both the plain and the padded
    // boxes.
    const SEkRect plain = EkMeasureCaptionText(text, info, 0.0f, &plainGlyphs);
    info.complexRender = CEkCountedRef<CEkStoryboardCaptionComplexRender>(render);
    // The outline width is ignored beside a complex render.
    const SEkRect padded = EkMeasureCaptionText(text, info, 50.0f, &paddedGlyphs);
    // Margins are stored for the render's reference height of 36 and scale with the font size, so
    // at size 72 they double.
    const float padX = render->horizontalMargin * 72.0f / 36.0f;
    const float padY = render->verticalMargin * 72.0f / 36.0f;
    EXPECT_NEAR(padded.left, plain.left - padX, 1e-3f);
    EXPECT_NEAR(padded.right, plain.right + padX, 1e-3f);
    EXPECT_NEAR(padded.top, plain.top + padY, 1e-3f);
    EXPECT_NEAR(paddedGlyphs.bottom, plainGlyphs.bottom - padY, 1e-3f);
}

TEST_F(EkCaptionTextMeasureTest, FrameCaptionsFitTheirTextFrame)
{
    SEkCaptionLayoutInfo info;
    info.fontFamily = CEkString("DejaVu Sans");
    info.frameCaption = true;
    info.textAlign = 1;
    // The frame is 400 wide and 160 high, with its centre at (-100, 20), which is where the
    // centred box is expected below.
    info.textFrame = {-300.0f, 100.0f, 100.0f, -60.0f};
    const CEkString text("A longer caption that has to wrap inside its frame");
    SEkRect glyphs;
    const SEkRect box = EkMeasureFrameCaptionText(text, info, info.textFrame, 0.0f, &glyphs);
    EXPECT_GE(box.left, info.textFrame.left - 1e-2f);
    EXPECT_LE(box.right, info.textFrame.right + 1e-2f);
    EXPECT_LE(box.top, info.textFrame.top + 1e-2f);
    EXPECT_GE(box.bottom, info.textFrame.bottom - 1e-2f);
    // Centred both ways (vertical centre is the default).
    EXPECT_NEAR((box.left + box.right) / 2, -100.0f, 1.0f);
    EXPECT_NEAR((box.top + box.bottom) / 2, 20.0f, 1.0f);
    EXPECT_GT(box.top - box.bottom, 72.0f * 1.5f); // more than one line
    EXPECT_GT(glyphs.right, glyphs.left);

    // The outline pads by half its width at the fitted size.
    const SEkRect outlined = EkMeasureFrameCaptionText(text, info, info.textFrame, 8.0f, nullptr);
    EXPECT_GT(outlined.right - outlined.left, box.right - box.left);
    // At most 4 is added on each side, so the width grows by no more than 8; text fitted at a
    // smaller size may get less.
    EXPECT_LE(outlined.right - outlined.left, box.right - box.left + 8.0f + 1e-3f);
}

TEST_F(EkCaptionTextMeasureTest, EmptyFramesGiveZeroBoxes)
{
    SEkCaptionLayoutInfo info;
    info.frameCaption = true;
    // The three frames are one with height but no width, one with neither, and one whose top lies
    // below its bottom.
    for (const SEkRect frame : {SEkRect{0.0f, 50.0f, 0.0f, -50.0f}, SEkRect{0.0f, 0.0f, 0.0f, 0.0f},
                                SEkRect{10.0f, -50.0f, 20.0f, 50.0f}}) {
        info.textFrame = frame;
        // Filled with other values first, so the zeros prove that the glyph box is written even
        // when there is nothing to measure.
        SEkRect glyphs{1.0f, 2.0f, 3.0f, 4.0f};
        // The outline of 4 must not pad an empty result.
        const SEkRect box = EkMeasureFrameCaptionText(CEkString("x"), info, frame, 4.0f, &glyphs);
        for (const SEkRect& r : {box, glyphs}) {
            EXPECT_EQ(r.left, 0.0f);
            EXPECT_EQ(r.top, 0.0f);
            EXPECT_EQ(r.right, 0.0f);
            EXPECT_EQ(r.bottom, 0.0f);
        }
    }
}

} // namespace
