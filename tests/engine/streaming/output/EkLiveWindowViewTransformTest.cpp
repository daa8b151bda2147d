/*
 * Checks the arithmetic that places a picture in a live window, with plain numbers and no widget
 * or X server. The first test covers the size of the drawn quad; the others take points between
 * canvas, view and normalised coordinates and back. Canvas and normalised y grow upwards and view
 * y grows downwards, so each mapping flips that axis.
 */
#include "engine/streaming/output/EkLiveWindowViewTransform.h"

#include <gtest/gtest.h>

namespace {

// A 1920x1080 picture centred on the canvas.
const SEkRect kHdRect{-960.0f, 540.0f, 960.0f, -540.0f};

// One placement and the quad size expected from it; rotation counts quarter turns.
struct QuadCase {
    int fillMode;
    float viewWidth, viewHeight;
    int frameWidth, frameHeight;
    SEkRational pixelAspectRatio;
    int rotation;
    float quadWidth, quadHeight;
};

TEST(EkLiveWindowQuadSizeTest, FillModesPlaceThePicture)
{
    // Fit takes the smaller of the two scales and crop the larger: for 1920x1080 in 800x800 these
    // are 800 / 1920, giving 800x450, and 800 / 1080, giving 1422.2x800. Stretch scales each axis
    // by itself. Odd rotations swap the picture's sides before the scale is chosen. In the
    // anamorphic row 720 * 16 / 11 = 1047.3 is the shown width, so the height is 576 * 400 /
    // 1047.3 = 220.
    const QuadCase cases[] = {
        {EkLiveWindowFillModePreserveAspectFit, 800, 800, 1920, 1080, {1, 1}, 0, 800, 450},
        {EkLiveWindowFillModePreserveAspectCrop, 800, 800, 1920, 1080, {1, 1}, 0, 1422.222f, 800},
        {EkLiveWindowFillModeStretch, 800, 800, 1920, 1080, {1, 1}, 0, 800, 800},
        // A quarter turn shows a portrait picture.
        {EkLiveWindowFillModePreserveAspectFit, 800, 800, 1920, 1080, {1, 1}, 1, 450, 800},
        {EkLiveWindowFillModePreserveAspectCrop, 800, 800, 1920, 1080, {1, 1}, 3, 800, 1422.222f},
        {EkLiveWindowFillModePreserveAspectFit, 800, 800, 1920, 1080, {1, 1}, 2, 800, 450},
        // Anamorphic pixels widen the picture.
        {EkLiveWindowFillModePreserveAspectFit, 400, 300, 720, 576, {16, 11}, 0, 400, 220},
        {EkLiveWindowFillModePreserveAspectFit, 1000, 300, 1920, 1080, {1, 1}, 0, 533.333f, 300},
    };
    for (const QuadCase& c : cases) {
        float width = 0, height = 0;
        EkComputeLiveWindowQuadSize(c.fillMode, c.viewWidth, c.viewHeight, c.frameWidth,
                                    c.frameHeight, c.pixelAspectRatio, c.rotation, &width, &height);
        SCOPED_TRACE(testing::Message() << "mode " << c.fillMode << " rotation " << c.rotation);
        EXPECT_NEAR(width, c.quadWidth, 0.01f);
        EXPECT_NEAR(height, c.quadHeight, 0.01f);
    }
}

// A canvas point and the place in the view where it must land.
struct MappingCase {
    int fillMode;
    CEkPointF canvas;
    CEkPointF view;
};

TEST(EkLiveWindowViewTransformTest, CanvasAndViewMapBothWays)
{
    // An 800x800 view showing the 1920x1080 picture.
    const MappingCase cases[] = {
        {EkLiveWindowFillModePreserveAspectFit, {0, 0}, {400, 400}},
        {EkLiveWindowFillModePreserveAspectFit, {-960, 540}, {0, 175}},
        {EkLiveWindowFillModePreserveAspectFit, {960, -540}, {800, 625}},
        {EkLiveWindowFillModePreserveAspectCrop, {-540, 540}, {0, 0}},
        {EkLiveWindowFillModePreserveAspectCrop, {960, 0}, {400 + 960 * 800.0f / 1080, 400}},
        {EkLiveWindowFillModeStretch, {-960, 540}, {0, 0}},
        {EkLiveWindowFillModeStretch, {960, -540}, {800, 800}},
    };
    for (const MappingCase& c : cases) {
        CEkLiveWindowViewTransform transform;
        transform.setViewSize(800, 800);
        transform.setFillMode(c.fillMode);
        transform.setCanvasRect(kHdRect);
        SCOPED_TRACE(testing::Message() << "mode " << c.fillMode);
        const CEkPointF view = transform.mapCanvasToView(c.canvas);
        EXPECT_NEAR(view.x, c.view.x, 0.01f);
        EXPECT_NEAR(view.y, c.view.y, 0.01f);
        // The way back starts from the computed view point, not the rounded one in the table.
        const CEkPointF back = transform.mapViewToCanvas(view);
        EXPECT_NEAR(back.x, c.canvas.x, 0.05f);
        EXPECT_NEAR(back.y, c.canvas.y, 0.05f);
    }
}

TEST(EkLiveWindowViewTransformTest, NormalisedPointsRoundTripAndCentreIsZero)
{
    // The view and the frame's rectangle are both 16:9, so fit, crop and stretch all come to the
    // same scale, 640 / 1920 = 1 / 3.
    for (int mode : {0, 1, 2}) {
        CEkLiveWindowViewTransform transform;
        transform.setViewSize(640, 360);
        transform.setFillMode(mode);
        transform.setCanvasRect({-500, 500, 500, -500});
        // The frame's rectangle wins over the canvas.
        transform.setFrameRect(kHdRect);
        SCOPED_TRACE(testing::Message() << "mode " << mode);
        const CEkPointF centre = transform.mapViewToNormalized({320, 180});
        EXPECT_NEAR(centre.x, 0.0f, 1e-5f);
        EXPECT_NEAR(centre.y, 0.0f, 1e-5f);
        // One corner and one point off both axes, so that a swapped axis or a lost sign would show
        // up.
        for (const CEkPointF& point : {CEkPointF(-1, 1), CEkPointF(0.5f, -0.25f)}) {
            const CEkPointF back =
                transform.mapViewToNormalized(transform.mapNormalizedToView(point));
            EXPECT_NEAR(back.x, point.x, 1e-4f);
            EXPECT_NEAR(back.y, point.y, 1e-4f);
        }
    }
    // Fit: the top-left corner of a 16:9 picture is the view's top-left corner.
    CEkLiveWindowViewTransform fit;
    fit.setViewSize(640, 360);
    fit.setFillMode(EkLiveWindowFillModePreserveAspectFit);
    fit.setFrameRect(kHdRect);
    const CEkPointF corner = fit.mapNormalizedToView({-1, 1});
    EXPECT_NEAR(corner.x, 0.0f, 1e-3f);
    EXPECT_NEAR(corner.y, 0.0f, 1e-3f);
}

TEST(EkLiveWindowViewTransformTest, WithoutRectangleUsesTheViewOrGivesInputBack)
{
    // With neither a view size nor a rectangle there is nothing to scale by, and both mappings
    // return the point unchanged.
    CEkLiveWindowViewTransform transform;
    const CEkPointF input(0.25f, -0.5f);
    const CEkPointF toView = transform.mapNormalizedToView(input);
    const CEkPointF toNormalized = transform.mapViewToNormalized(input);
    EXPECT_FLOAT_EQ(toView.x, input.x);
    EXPECT_FLOAT_EQ(toView.y, input.y);
    EXPECT_FLOAT_EQ(toNormalized.x, input.x);
    EXPECT_FLOAT_EQ(toNormalized.y, input.y);

    // With a size but no rectangle, -1 to 1 spans the whole view: x 50 of 200 gives 2 * 50 / 200 -
    // 1 = -0.5, and y 75 of 100 gives 1 - 2 * 75 / 100 = -0.5.
    transform.setViewSize(200, 100);
    const CEkPointF view = transform.mapNormalizedToView({1, 1});
    EXPECT_FLOAT_EQ(view.x, 200.0f);
    EXPECT_FLOAT_EQ(view.y, 0.0f);
    const CEkPointF normalized = transform.mapViewToNormalized({50, 75});
    EXPECT_FLOAT_EQ(normalized.x, -0.5f);
    EXPECT_FLOAT_EQ(normalized.y, -0.5f);
}

} // namespace
