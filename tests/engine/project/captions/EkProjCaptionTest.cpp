/*
 * Checks the geometry a caption derives from its description: the scale factor, the different
 * boxes and their corners, the scale for keyframed captions and the content size of panoramic
 * ones. Most tests register a style package with chosen numbers, add a caption that uses it, and
 * compare the results with values worked out by hand. Frame captions serve for exact corners
 * because their boxes come straight from the description, while boxes of plain captions depend on
 * font measurement and are only checked for bounds or ratios.
 */
#include "tests/engine/project/captions/EkCaptionTestSupport.h"

#include <cmath>

namespace {

using EkProjCaptionTest = EkCaptionFixture;

// A frame caption: its boxes are the frames the description gives.
const char* const kFrameCaption =
    "frameCaption=\"1\" frameLeft=\"-200\" frameTop=\"50\" frameRight=\"200\" frameBottom=\"-50\" "
    "textFrameLeft=\"-100\" textFrameTop=\"40\" textFrameRight=\"100\" textFrameBottom=\"-40\" "
    "height=\"72\" color=\"1,1,1,1\"";

// Corners run upper left, lower left, lower right, upper right of the untransformed box, with y
// pointing up. The size check comes first because it guards the indexing; when it fails it ends
// this helper, not the test that called it.
void expectCorners(const std::vector<CEkPointF>& corners,
                   const std::vector<std::pair<float, float>>& expected)
{
    ASSERT_EQ(corners.size(), expected.size());
    for (size_t i = 0; i < corners.size(); ++i) {
        EXPECT_NEAR(corners[i].x, expected[i].first, 1e-3) << "corner " << i;
        EXPECT_NEAR(corners[i].y, expected[i].second, 1e-3) << "corner " << i;
    }
}

} // namespace

// Builds captions directly, without adding them to a track, to see what the constructor alone
// sets.
TEST_F(EkProjCaptionTest, NewCaptionHasItsDefaults)
{
    CEkAppFxInstance* instance = context.createVideoAppFxInstance("Storyboard");
    auto* caption = new CEkProjTrackCaption(videoTrack, instance, "Hi", false, false, &context);
    EXPECT_EQ(caption->getCaptionScaleFactor(), 1.0f);
    EXPECT_EQ(caption->getStyleKind(), CEkProjCaption::PackageStyle);
    EXPECT_EQ(caption->getRole(), 0);
    EXPECT_EQ(caption->getKeyframeTime(), -1);
    EXPECT_EQ(caption->getModificationFlags(), 0u);
    EXPECT_EQ(caption->getCategory(), 1);
    EXPECT_EQ(caption->getLayout().sceneWidth, 1280);
    EXPECT_EQ(caption->getLayout().sceneHeight, 720);
    EXPECT_EQ(caption->getLayout().fontSize, 72.0f);
    EXPECT_EQ(caption->getShadowFeather(), 5.0f);
    EXPECT_FALSE(instance->getBooleanVal("Is Modular Caption"));
    // Detached from the engine context first, and only then released; the second caption below
    // follows the same order.
    caption->detach(&context);
    caption->release();

    CEkAppFxInstance* modular = context.createVideoAppFxInstance("Storyboard");
    // The two booleans are the modular and the panoramic flag, and both must arrive in the engine
    // instance.
    auto* flagged = new CEkProjTrackCaption(videoTrack, modular, "Hi", true, true, &context);
    EXPECT_TRUE(modular->getBooleanVal("Is Modular Caption"));
    EXPECT_TRUE(modular->getBooleanVal("Is Panoramic Caption"));
    flagged->detach(&context);
    flagged->release();
}

// The factor comes from the ratios of timeline to scene in width and height; the fill mode decides
// which of the two is taken.
TEST_F(EkProjCaptionTest, ScaleFactorFollowsTheFillMode)
{
    ASSERT_TRUE(timeline->changeVideoSize(1920, 1080, false));
    struct Case {
        const char* scene;
        const char* fillMode;
        float factor;
    };
    // A 1280 x 1280 scene has the ratios 1920 / 1280 = 1.5 and 1080 / 1280 = 0.84375: "Pan And
    // Scan" takes the larger to fill the frame, "Letter Box" the smaller to fit inside. For 1000 x
    // 800 the ratios are 1.92 and 1.35, and "Stretch" gives 1.35.
    const Case cases[] = {
        {"sceneWidth=\"1280\" sceneHeight=\"720\"", "Pan And Scan", 1.5f},
        {"sceneWidth=\"1280\" sceneHeight=\"1280\"", "Pan And Scan", 1.5f},
        {"sceneWidth=\"1280\" sceneHeight=\"1280\"", "Letter Box", 0.84375f},
        {"sceneWidth=\"1000\" sceneHeight=\"800\"", "Stretch", 1.35f},
        // A scene without area cannot be fitted.
        {"sceneWidth=\"0\" sceneHeight=\"720\"", "Stretch", 1.0f},
        {"sceneWidth=\"1280\" sceneHeight=\"-5\"", "Pan And Scan", 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.scene) + " " + c.fillMode);
        addStylePackage("scene", EkCaptionDescription("height=\"72\"", "", c.scene));
        CEkProjTrackCaption* caption = addCaption();
        // Set before the style is applied, since the fill mode has to be in place when the factor
        // is worked out.
        caption->getInstance()->setMenuValByName("Fill Mode", c.fillMode);
        ASSERT_TRUE(caption->applyCaptionStyle("scene", false));
        EXPECT_FLOAT_EQ(caption->getCaptionScaleFactor(), c.factor);
    }

    // Without a pixel aspect denominator the factor stays 1.
    CEkProjTrackCaption* caption = addCaption();
    SEkVideoResolution resolution = timeline->getVideoResolution();
    // A denominator of 0 leaves the pixel aspect ratio undefined, so no fit can be computed from
    // it.
    resolution.imagePAR.den = 0;
    caption->update(resolution);
    ASSERT_TRUE(caption->applyCaptionStyle("", false));
    EXPECT_EQ(caption->getCaptionScaleFactor(), 1.0f);
}

// Shows which box each type stands for and which placement is applied to it: the caption's own,
// one passed in, or none.
TEST_F(EkProjCaptionTest, BoxesAndCornersOfEachType)
{
    addStylePackage("frame", EkCaptionDescription(kFrameCaption));
    CEkProjTrackCaption* caption = addCaption("frame");
    std::vector<CEkPointF> corners;
    // Type 1 and 3: the text frame; type 3 untransformed even when placed.
    caption->setCaptionTranslation(CEkPointF(10, 20));
    caption->getBoundingVertices(CEkProjCaption::FrameTextBox, nullptr, &corners);
    expectCorners(corners, {{-100, 40}, {-100, -40}, {100, -40}, {100, 40}});
    caption->getBoundingVertices(CEkProjCaption::TextFrameBox, nullptr, &corners);
    // The caption's translation is added to the text frame: -100 + 10 = -90 and 40 + 20 = 60.
    expectCorners(corners, {{-90, 60}, {-90, -20}, {110, -20}, {110, 60}});
    // Type 2: the frame, placed by the record instead of the caption's own.
    const CEkProjCaption::SEkPlacement placement{0, 0, 2, 1, 0, 10, 0};
    caption->getBoundingVertices(CEkProjCaption::BoundingBox, &placement, &corners);
    expectCorners(corners, {{-390, 50}, {-390, -50}, {410, -50}, {410, 50}});
    // A turn by 90 degrees maps (x, y) to (-y, x), so (-200, 50) becomes (-50, -200). The corners
    // keep their order, so the first one is no longer the upper left on screen.
    const CEkProjCaption::SEkPlacement turned{0, 0, 1, 1, 90, 0, 0};
    caption->getBoundingVertices(CEkProjCaption::BoundingBox, &turned, &corners);
    expectCorners(corners, {{-50, -200}, {50, -200}, {50, 200}, {-50, 200}});
    // Without a placement argument the caption's own is used: -200 + 10 = -190 and 50 + 20 = 70.
    const SEkRect rect = caption->getBoundingRect(CEkProjCaption::BoundingBox);
    EXPECT_FLOAT_EQ(rect.left, -190);
    EXPECT_FLOAT_EQ(rect.top, 70);

    // A caption that is no frame caption has no type 3 box.
    CEkProjTrackCaption* plain = addCaption();
    plain->getBoundingVertices(CEkProjCaption::FrameTextBox, nullptr, &corners);
    // The missing box still yields four corners, all at the origin, rather than an empty list.
    expectCorners(corners, {{0, 0}, {0, 0}, {0, 0}, {0, 0}});
    // Type 0 is the text grown by the padding ratio times the font height.
    const SEkRect padded = plain->getCaptionBox(CEkProjCaption::TextBox);
    // The padding is added on both sides: 2 * 0.15 * 72 = 21.6, and the text itself makes the box
    // larger than that.
    EXPECT_GT(padded.right - padded.left, 2 * 0.15f * 72);
    EXPECT_GT(padded.top - padded.bottom, 2 * 0.15f * 72);
}

// Transform effects in the description move the corners as well, evaluated at the poster time.
TEST_F(EkProjCaptionTest, CornersFollowTheDescriptionsTextTransform)
{
    // Scaled by 2 throughout; moved up by 30 only during the in-animation,
    // which the poster time (1000) has left.
    addStylePackage("wide",
                    EkCaptionDescription(std::string(kFrameCaption) + " posterTimeHint=\"1000\"",
                                         "<effect name=\"transform\"><param name=\"scaleX\" "
                                         "value=\"2\"/></effect><effect name=\"transform\" "
                                         "captionRole=\"in\"><param name=\"transY\" "
                                         "value=\"30\"/></effect>"));
    CEkProjTrackCaption* caption = addCaption("wide");
    std::vector<CEkPointF> corners;
    caption->getBoundingVertices(CEkProjCaption::BoundingBox, nullptr, &corners);
    // Scaling x by 2 turns 200 into 400. The y values are still 50 and -50, so the shift of the
    // in-animation is not counted.
    expectCorners(corners, {{-400, 50}, {-400, -50}, {400, -50}, {400, 50}});
    const SEkRect rect = caption->getBoundingRect(CEkProjCaption::BoundingBox);
    EXPECT_FLOAT_EQ(rect.left, -400);
    EXPECT_FLOAT_EQ(rect.right, 400);
    // A longer in-animation reaches the poster time.
    caption->getInstance()->setIntVal("Caption In Duration", 1500);
    caption->getBoundingVertices(CEkProjCaption::BoundingBox, nullptr, &corners);
    expectCorners(corners, {{-400, 80}, {-400, -20}, {400, -20}, {400, 80}});
}

// Plain corners are in scene units; the scaled ones are multiplied by the scale factor.
TEST_F(EkProjCaptionTest, ScaledCornersAreTimelinePixels)
{
    ASSERT_TRUE(timeline->changeVideoSize(1920, 1080, false));
    addStylePackage("frame", EkCaptionDescription(kFrameCaption));
    CEkProjTrackCaption* caption = addCaption("frame");
    ASSERT_FLOAT_EQ(caption->getCaptionScaleFactor(), 1.5f);
    std::vector<CEkPointF> corners;
    // With the factor 1.5 the frame corner (-200, 50) becomes (-300, 75). The overload that takes
    // only the list, used further down, gives these scaled values too.
    caption->getBoundingVerticesScaled(CEkProjCaption::BoundingBox, nullptr, &corners);
    expectCorners(corners, {{-300, 75}, {-300, -75}, {300, -75}, {300, 75}});
    // The track caption shows the bounding box.
    caption->getBoundingVertices(&corners);
    expectCorners(corners, {{-300, 75}, {-300, -75}, {300, -75}, {300, 75}});
}

// Setting scale y at keyframes must also switch on a separate scale factor in the instance and
// keep it in step with the keys.
TEST_F(EkProjCaptionTest, ScaleYKeyframesSetTheRenderScaleFactor)
{
    struct Case {
        std::vector<float> keys;
        float factor;
    };
    // For 0.5 and 1.5 the factor equals the largest key. For 1, 4 and 30 it is 16 * 2 / 3, about
    // 10.67, and so stays well below the largest key.
    const Case cases[] = {{{1, 4, 30}, 16.0f * 2 / 3}, {{0.5f, 1.5f}, 1.5f}};
    for (const Case& c : cases) {
        CEkProjTrackCaption* caption = addCaption();
        CEkAppFxInstance* instance = caption->getInstance();
        // Off until a scale key exists, so the check after the loop proves that the setter turned
        // it on.
        EXPECT_FALSE(instance->getBooleanVal("Enable Caption Scale Factor"));
        for (size_t i = 0; i < c.keys.size(); ++i) {
            // The keyframe time must be set before the value, as it decides where the key goes:
            // key i lands at i seconds.
            caption->setKeyframeTime(int64_t(i) * S);
            caption->setScaleY(c.keys[i]);
        }
        EXPECT_TRUE(instance->getBooleanVal("Enable Caption Scale Factor"));
        EXPECT_NEAR(instance->getFloatVal("Caption Scale Factor"), c.factor, 1e-5);
        // The keyframed getter reads at the caption's keyframe time.
        EXPECT_FLOAT_EQ(caption->getScaleY(), c.keys.back());
    }
}

// A panoramic caption stores its measured text size with a margin of a tenth in the instance.
TEST_F(EkProjCaptionTest, PanoramicCaptionWritesItsContentSize)
{
    // A padding ratio of 0 makes the text box equal to the bare text, so it can be compared
    // directly with the stored size.
    addStylePackage("unpadded", EkCaptionDescription("height=\"72\" paddingFontSizeRatio=\"0\""));
    CEkProjTrackCaption* caption = addCaption("unpadded", 0, 4 * S, true);
    const SEkRect text = caption->getCaptionBox(CEkProjCaption::TextBox);
    // Guards the ratio checks below, which would hold trivially if the text measured 0 and 0 had
    // been stored.
    ASSERT_GT(text.right - text.left, 0.0f);
    CEkAppFxInstance* instance = caption->getInstance();
    EXPECT_NEAR(instance->getFloatVal("Caption Original Content Width"),
                (text.right - text.left) * 1.1, 1e-3);
    EXPECT_NEAR(instance->getFloatVal("Caption Original Content Height"),
                (text.top - text.bottom) * 1.1, 1e-3);
    // The planar placement does not apply to it.
    caption->setScaleX(3);
    // The getters answer the neutral values, scale 1 and font size 0, whatever was set and
    // although the style has a height of 72.
    EXPECT_EQ(caption->getScaleX(), 1.0f);
    EXPECT_EQ(caption->getFontSize(), 0.0f);
}
