/*
 * Pins how caption description XML turns into layout values, and how constraint expressions are
 * compiled and evaluated. Descriptions, bundled or built around one textTrack, are read into a
 * layout struct whose fields are compared with fixed values. The same struct also carries compiled
 * expressions, which a later read must leave in place. Expressions are compiled from
 * colon-separated text and then evaluated against two rectangles, the caption's own box and a
 * compound box.
 */
#include "engine/storyboard/EkCaptionLayoutInfo.h"

#include "engine/storyboard/EkCaptionConstraint.h"
#include "engine/text/EkStoryboardCaptionComplexRender.h"

#include "tests/engine/storyboard/EkStoryboardTestSupport.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// Puts the attributes into the one textTrack of a scene, with content as its child markup. Nothing
// is escaped, so callers must pass valid XML fragments. The width of 1920 differs from the default
// of 1280, which shows whether the scene size was really read.
CEkString caption(const std::string& textTrackAttributes, const std::string& content = "")
{
    return CEkString(("<storyboard sceneWidth=\"1920\" sceneHeight=\"1080\"><textTrack " +
                      textTrackAttributes + ">" + content + "</textTrack></storyboard>")
                         .c_str());
}

TEST(EkCaptionLayoutInfoTest, DefaultCaptionResources)
{
    for (const char* path :
         {":/appfx/storyboard/default-caption.xml", ":/appfx/storyboard/no-fade-caption.xml",
          ":/appfx/storyboard/default-caption-context.xml"}) {
        SCOPED_TRACE(path);
        const CEkString text = EkReadResourceText(path);
        ASSERT_FALSE(text.isEmpty());
        // The declaration must end in a carriage return and line feed, so a resource saved with
        // bare line feeds fails here.
        EXPECT_TRUE(
            text.startsWith(CEkLatin1String("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n")));
        SEkCaptionLayoutInfo info;
        // A stale value is planted so that the empty fontFamily below proves the reader cleared
        // the field.
        info.fontFamily = CEkString("left over");
        EkReadCaptionLayoutInfo(text, info);
        const SEkCaptionLayoutInfo defaults;
        EXPECT_EQ(info.sceneWidth, 1280);
        EXPECT_EQ(info.sceneHeight, 720);
        EXPECT_TRUE(info.useTypographicConstraint);
        EXPECT_EQ(info.fontSize, 72.0f);
        EXPECT_EQ(info.weight, 75);
        EXPECT_EQ(info.letterSpacing, 100.0f);
        EXPECT_EQ(info.textAlign, 0);
        EXPECT_EQ(info.innerTextAlign, 0);
        EXPECT_EQ(info.textVertAlign, 5);
        EXPECT_TRUE(info.fontFamily.isEmpty());
        EXPECT_FALSE(info.hasConstraint || info.frameCaption || info.italic || info.underline ||
                     info.verticalLayout || info.charAnimation || info.complexRender);
        EXPECT_EQ(info.paddingFontSizeRatio, defaults.paddingFontSizeRatio);
        EXPECT_EQ(info.frame.left, -200.0f);
        EXPECT_EQ(info.posX, 0.0f);
    }
    const CEkString context = EkReadResourceText(":/appfx/storyboard/default-caption-context.xml");
    EXPECT_TRUE(context.contains(CEkString(
        "<!--clipDuration and posterTimeHint will be changed pragmatically in runtime-->")));
}

TEST(EkCaptionLayoutInfoTest, AttributesConvertWithTheirRules)
{
    using Check = std::function<void(const SEkCaptionLayoutInfo&)>;
    // Sizes round to the nearest whole number: 71.5 gives 72 and 71.4 gives 71. A weight attribute
    // wins over bold: 300 is stored as 25, and the non-numeric "bold" gives 0 even beside
    // bold="1". With no weight attribute, bold="0" gives 50.
    const struct {
        const char* attributes;
        Check check;
    } cases[] = {
        {"height=\"71.5\"", [](auto& i) { EXPECT_EQ(i.fontSize, 72.0f); }},
        {"height=\"71.4\"", [](auto& i) { EXPECT_EQ(i.fontSize, 71.0f); }},
        {"weight=\"bold\" bold=\"1\"", [](auto& i) { EXPECT_EQ(i.weight, 0); }},
        {"weight=\"300\"", [](auto& i) { EXPECT_EQ(i.weight, 25); }},
        {"bold=\"0\"", [](auto& i) { EXPECT_EQ(i.weight, 50); }},
        {"letterSpacingType=\"absolute\"",
         [](auto& i) {
             // Absolute spacing without a letterSpacing value reads as 0, not as the 100 that the
             // bundled captions give.
             EXPECT_EQ(i.letterSpacingType, 1);
             EXPECT_EQ(i.letterSpacing, 0.0f);
         }},
        {"letterSpacingType=\"Absolute\" letterSpacing=\"12.5\"",
         [](auto& i) {
             // The keyword is matched by case, so "Absolute" leaves the type at 0, yet the given
             // spacing of 12.5 is still taken.
             EXPECT_EQ(i.letterSpacingType, 0);
             EXPECT_EQ(i.letterSpacing, 12.5f);
         }},
        {"paddingFontSizeRatio=\"0.2\"", [](auto& i) { EXPECT_EQ(i.paddingFontSizeRatio, 0.2f); }},
        {"color=\"1,0,0,1\" source=\"x\"",
         [](auto& i) { EXPECT_EQ(i.paddingFontSizeRatio, 0.15f); }},
        // A free caption ignores the frame's vertical alignment ...
        {"textVertAlign=\"top\" posX=\"12\" alignX=\"right\" alignY=\"top\"",
         [](auto& i) {
             EXPECT_EQ(i.textVertAlign, 5);
             EXPECT_EQ(i.posX, 12.0f);
             EXPECT_EQ(i.alignX, 2);
             EXPECT_EQ(i.alignY, 2);
         }},
        // ... and a frame caption its anchor point.
        {"frameCaption=\"1\" posX=\"12\" alignX=\"left\" textVertAlign=\"bottom\" frameLeft=\"-7\" "
         "textFrameTop=\"30\"",
         [](auto& i) {
             EXPECT_EQ(i.posX, 0.0f);
             EXPECT_EQ(i.alignX, 0);
             EXPECT_EQ(i.textVertAlign, 4);
             EXPECT_EQ(i.frame.left, -7.0f);
             // No frameRight is given, so the right side keeps its default of 200 while the left
             // side takes -7.
             EXPECT_EQ(i.frame.right, 200.0f);
             EXPECT_EQ(i.textFrame.top, 30.0f);
         }},
        {"textAlign=\"right\" innerTextAlign=\"justify\"",
         [](auto& i) {
             // Both fields hold 2 here for different keywords, right and justify, so their codes
             // must not be carried from one field to the other.
             EXPECT_EQ(i.textAlign, 2);
             EXPECT_EQ(i.innerTextAlign, 2);
         }},
        {"textAlign=\"Center\" innerTextAlign=\"center\" alignX=\"LEFT\"",
         [](auto& i) {
             // Keywords in other capitals, Center and LEFT, fall back to 0, while the lower-case
             // center gives 1.
             EXPECT_EQ(i.textAlign, 0);
             EXPECT_EQ(i.innerTextAlign, 1);
             EXPECT_EQ(i.alignX, 0);
         }},
        {"fontFamily=\"Noto Sans\" italic=\"yes\" underline=\"1\" verticalLayout=\"true\" "
         "lineSpacing=\"x\" hasConstraint=\"1\" frameBounding=\"cl:cr:cb:ct\" charAnimation=\"1\"",
         [](auto& i) {
             EXPECT_EQ(i.fontFamily, CEkString("Noto Sans"));
             // The words "yes" and "true" switch a flag on just as "1" does.
             EXPECT_TRUE(i.italic && i.underline && i.verticalLayout && i.hasConstraint &&
                         i.charAnimation);
             // Text that is not a number reads as 0, and the attributes after it are still taken.
             EXPECT_EQ(i.lineSpacing, 0.0f);
             EXPECT_EQ(i.frameBounding, CEkString("cl:cr:cb:ct"));
             EXPECT_EQ(i.sceneWidth, 1920);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.attributes);
        // A fresh struct for each row, so a field the row does not mention shows its default and
        // not the value of an earlier row.
        SEkCaptionLayoutInfo info;
        EkReadCaptionLayoutInfo(caption(c.attributes), info);
        c.check(info);
    }
}

// Reads twice into one struct. Whatever comes from the description must not leak from the first
// read into the second, while values stored by other code must survive it.
TEST(EkCaptionLayoutInfoTest, ResetsWhatTheDescriptionSetsAndKeepsTheRest)
{
    SEkCaptionLayoutInfo info;
    EkReadCaptionLayoutInfo(caption("italic=\"1\"",
                                    "<complexRender refFontHeight=\"72\"><layer type=\"body\"/>"
                                    "</complexRender>"),
                            info);
    EXPECT_TRUE(info.italic);
    ASSERT_TRUE(info.complexRender);
    EXPECT_EQ(info.complexRender->refFontHeight, 72.0f);
    const CEkString bounding("cl:cr:cb:ct");
    // The expressions and the offset are put in directly, not by the reader, so they show whether
    // the second read wipes them.
    ASSERT_TRUE(EkCompileExpressionList(&bounding, 4, info.frameBoundingExpressions));
    info.textTransform.translate(5.0, 6.0);

    // No "textTrack": every description field back at its default.
    EkReadCaptionLayoutInfo(CEkString("<storyboard sceneWidth=\"10\"/>"), info);
    EXPECT_FALSE(info.italic);
    EXPECT_FALSE(info.complexRender);
    // The root's sceneWidth of 10 is dropped too, since without a textTrack nothing is taken from
    // the description.
    EXPECT_EQ(info.sceneWidth, 1280);
    EXPECT_TRUE(info.frameBoundingExpressions[3]);
    EXPECT_EQ(info.textTransform.dx(), 5.0);
}

TEST(EkCaptionLayoutInfoTest, ExpressionListsCompileAllOrStopAtTheFirstFailure)
{
    // The number of parts is checked before anything is compiled: three parts for a count of 4
    // store nothing. With the right count, parts are stored from left to right until one fails, so
    // "cl::cb:ct" keeps only "cl", and "cl:cr:cb:c t" keeps three. A caller that gets false may
    // therefore hold a partly filled array.
    const struct {
        const char* text;
        int count;
        bool ok;
        int stored; // leading elements set afterwards
    } cases[] = {
        {"cl:cr:cb:ct", 4, true, 4}, {"cl:cr:cb", 4, false, 0}, {"cl::cb:ct", 4, false, 1},
        {"", 1, false, 0},           {"cw * 0.5", 1, true, 1},  {"cl:cr:cb:c t", 4, false, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // Declared inside the loop so that all four entries start out null; reused entries would
        // hide how far a failing list got.
        CEkStoryboardExpressionPtr expressions[4];
        const CEkString text(c.text);
        EXPECT_EQ(EkCompileExpressionList(CEkStringRef(&text), c.count, expressions), c.ok);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(bool(expressions[i]), i < c.stored) << i;
    }
}

TEST(EkCaptionLayoutInfoTest, ConstraintVariablesDescribeBothBoxes)
{
    // Top is greater than bottom, so y grows upwards. The caption box is 400 by 40 with its centre
    // at (100, 0), and the compound box is 900 by 300 with its centre at (50, 50).
    const SEkRect captionBox{-100.0f, 20.0f, 300.0f, -20.0f};
    const SEkRect compoundBox{-400.0f, 200.0f, 500.0f, -100.0f};
    const struct {
        const char* text;
        float value;
    } cases[] = {
        {"cl", -100.0f},
        {"cr", 300.0f},
        {"ct", 20.0f},
        {"cb", -20.0f},
        {"chc", 100.0f},
        {"cvc", 0.0f},
        {"cw", 400.0f},
        {"ch", 40.0f},
        {"ccl", -400.0f},
        {"ccr", 500.0f},
        {"cct", 200.0f},
        {"ccb", -100.0f},
        {"cchc", 50.0f},
        {"ccvc", 50.0f},
        {"ccw", 900.0f},
        {"cch", 300.0f},
        {"cw * 0.5", 200.0f},
        {"CL", 0.0f},
        {"max(cr, ccr) - 10", 490.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        CEkStoryboardExpressionPtr expression;
        const CEkString text(c.text);
        // Even "CL" has to compile: names are matched by case, and one that is not known evaluates
        // to 0 instead of being refused.
        ASSERT_TRUE(EkCompileExpressionList(CEkStringRef(&text), 1, &expression));
        EXPECT_FLOAT_EQ(EkEvaluateCaptionConstraint(expression, captionBox, compoundBox), c.value);
    }
    // A missing expression counts as 0, so callers need no null check of their own.
    EXPECT_EQ(EkEvaluateCaptionConstraint(nullptr, captionBox, compoundBox), 0.0f);

    // Boxes that change between calls, one side at a time.
    CEkStoryboardExpressionPtr sum;
    const CEkString text("cw + ccw");
    ASSERT_TRUE(EkCompileExpressionList(&text, 1, &sum));
    const SEkRect wide{0.0f, 1.0f, 1000.0f, 0.0f};
    // 400 + 900 = 1300. Swapping the caption box for one 1000 wide gives 1900, and swapping both
    // gives 2000.
    EXPECT_EQ(EkEvaluateCaptionConstraint(sum, captionBox, compoundBox), 1300.0f);
    EXPECT_EQ(EkEvaluateCaptionConstraint(sum, wide, compoundBox), 1900.0f);
    EXPECT_EQ(EkEvaluateCaptionConstraint(sum, wide, wide), 2000.0f);
    // Back to the first boxes with the same compiled expression, which must not hold on to
    // variable values from an earlier call.
    EXPECT_EQ(EkEvaluateCaptionConstraint(sum, captionBox, compoundBox), 1300.0f);
}

} // namespace
