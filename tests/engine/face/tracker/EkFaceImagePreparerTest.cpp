#include "engine/face/tracker/EkFaceImagePreparer.h"

#include "tests/engine/face/tracker/EkFaceTestFrames.h"

#include <gtest/gtest.h>

TEST(EkFaceImagePreparer, ImageBuffersNeedASizeAndFormats)
{
    CEkFaceImageBuffer buffer;
    EXPECT_FALSE(buffer.allocate(64, 64, {}));
    EXPECT_FALSE(buffer.allocated());
    EXPECT_FALSE(buffer.allocate(0, 64, {10}));
    EXPECT_FALSE(buffer.allocated());
    EXPECT_TRUE(buffer.allocate(64, 64, {4, 10}));
    buffer.setImage(10, 64, 64);
    EXPECT_EQ(buffer.planes().lineSizes[0], 256);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(buffer.planes().planes[0]) % 64, 0u);
    buffer.setImage(4, 33, 20);
    EXPECT_EQ(buffer.planes().lineSizes[0], 64);

    EkcImageWorkBuffer work;
    ASSERT_TRUE(work.allocate(32));
    EXPECT_TRUE(work.setLayout(10, 32, 16));
    EXPECT_FALSE(work.setLayout(10, 33, 16));
}

TEST(EkFaceImagePreparer, ShrinkPadCentresAShrunkenImageOnZeros)
{
    CEkFaceShrinkPadPreparer preparer;
    ASSERT_TRUE(preparer.init(160, 120, 0.85f));
    EXPECT_FLOAT_EQ(preparer.ratio(), 0.6f);
    EXPECT_EQ(preparer.shrunkenWidth(), 96);
    EXPECT_EQ(preparer.shrunkenHeight(), 72);
    EXPECT_EQ(preparer.horizontalPadding(), 32);
    EXPECT_EQ(preparer.verticalPadding(), 24);
    for (int32_t format : {10, 4}) {
        const SEkTestFrame frame =
            EkFfmpegFrame("color=c=0xC8C8C8:size=160x120:rate=1", "", format, 160, 120);
        ASSERT_FALSE(frame.bytes.empty());
        const SEkImagePlanes* canvas = preparer.run(frame.view.planes, format);
        ASSERT_NE(canvas, nullptr);
        EkcImageView view;
        view.planes = *canvas;
        view.width = 160;
        view.height = 120;
        const int32_t bytes = format == 10 ? 4 : 1;
        EXPECT_TRUE(EkPlaneOutsideEquals(view, bytes, 32, 24, 96, 72, 0)) << format;
        EXPECT_NE(canvas->planes[0][(24 + 36) * canvas->lineSizes[0] + (32 + 48) * bytes], 0);
    }
}

TEST(EkFaceImagePreparer, WholePicturesAreLetterboxedAtTheTopLeft)
{
    CEkFaceImagePreparer preparer;
    ASSERT_TRUE(preparer.init(160, 160));
    const SEkTestFrame frame = EkFfmpegFrame("testsrc2=size=1280x720:rate=1", "", 0, 1280, 720);
    ASSERT_FALSE(frame.bytes.empty());
    float factor = 0;
    ASSERT_TRUE(preparer.prepareImage(frame.view.planes, 1280, 720, 0, 0, true, true, &factor));
    EXPECT_FLOAT_EQ(factor, 8.0f);
    EXPECT_EQ(preparer.contentWidth(), 160);
    EXPECT_EQ(preparer.contentHeight(), 90);
    EXPECT_EQ(preparer.greyCanvas().format(), 0);
    EXPECT_EQ(preparer.colourCanvas().format(), 10);
    EXPECT_TRUE(EkPlaneOutsideEquals(preparer.greyCanvas().view(), 1, 0, 0, 160, 90, 127));
    EXPECT_TRUE(EkPlaneOutsideEquals(preparer.colourCanvas().view(), 4, 0, 0, 160, 90, 127));

    // Upright on a quarter turn: 720 x 1280 into 160 x 160 gives 90 x 160.
    ASSERT_TRUE(preparer.prepareImage(frame.view.planes, 1280, 720, 0, 90, false, true, &factor));
    EXPECT_EQ(preparer.contentWidth(), 90);
    EXPECT_EQ(preparer.contentHeight(), 160);
    EXPECT_TRUE(EkPlaneOutsideEquals(preparer.greyCanvas().view(), 1, 0, 0, 90, 160, 127));
}

TEST(EkFaceImagePreparer, CropsAreAlignedForYuvAndLetterboxed)
{
    CEkFaceImagePreparer preparer;
    ASSERT_TRUE(preparer.init(64, 64));
    const SEkTestFrame frame = EkFfmpegFrame("testsrc2=size=320x240:rate=1", "", 4, 320, 240);
    ASSERT_FALSE(frame.bytes.empty());
    SEkFaceIntBox aligned;
    float factor = 0;
    ASSERT_TRUE(preparer.prepareCrop(frame.view.planes, {11, 21, 138, 84}, 4, 0, false, true,
                                     &aligned, &factor));
    EXPECT_EQ(aligned.left, 10);
    EXPECT_EQ(aligned.top, 20);
    EXPECT_EQ(aligned.right, 137);
    EXPECT_EQ(aligned.bottom, 83);
    EXPECT_FLOAT_EQ(factor, 2.0f); // 128 x 64 into 64 x 64
    EXPECT_TRUE(EkPlaneOutsideEquals(preparer.greyCanvas().view(), 1, 0, 0, 64, 32, 127));

    ASSERT_TRUE(preparer.prepareCropFit(frame.view.planes, {10, 20, 41, 83}, 4, &factor));
    EXPECT_FLOAT_EQ(factor, 1.0f); // 32 x 64 fits as it is
    const EkcImageView canvas = preparer.greyCanvas().view();
    EXPECT_TRUE(EkPlaneOutsideEquals(canvas, 1, 0, 0, 32, 64, 127));
    EXPECT_EQ(EkLargestPlaneDifference(canvas, 0, 0, frame.view, 10, 20, 32, 64, 1), 0);
}
