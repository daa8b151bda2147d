#include "engine/streaming/processor/EkPositionVideoFrame.h"
#include "tests/engine/streaming/processor/EkVideoProcessorTestRig.h"

#include <gtest/gtest.h>

namespace {

class EkPositionVideoFrameTest : public ::testing::Test {
protected:
    // An opaque grey GPU frame of the size.
    IEkVideoFrame* grey(int width, int height, uint8_t level)
    {
        CEkVideoFrameRef host;
        *host.receive() = rig.solidFrame(width, height, level, level, level);
        return rig.upload(host.get());
    }

    // The frame positioned into the target, read back as host RGBA.
    CEkVideoFrameRef position(IEkVideoFrame* frame, uint32_t width, uint32_t height,
                              const SEkPositionRecord& record)
    {
        SEkVideoResolution target;
        target.imageWidth = width;
        target.imageHeight = height;
        CEkVideoFrameRef positioned;
        EXPECT_EQ(EkPositionVideoFrame(frame, target, manager(),
                                       rig.processor->gpu().gpuAllocator(), record,
                                       positioned.receive()),
                  EkOk);
        return positioned ? rig.readBack(positioned.get()) : CEkVideoFrameRef();
    }

    IEkVideoEffectResourceManager* manager() { return rig.processor->gpu().resourceManager(); }

    EkVideoProcessorRig rig;
};

} // namespace

// A clip at opacity 0.5 over the default opaque black background comes out
// at half its brightness, whether the frame is scaled on the way or already
// has the target's size; at opacity 1 it keeps its brightness.
TEST_F(EkPositionVideoFrameTest, OpacityDimsThePictureOverTheBackground)
{
    const struct {
        const char* name;
        int sourceWidth, sourceHeight;
        float opacity;
        int expected;
    } cases[] = {
        {"scaled, half opaque", 64, 36, 0.5f, 100},
        {"target size, half opaque", 128, 72, 0.5f, 100},
        {"scaled, opaque", 64, 36, 1.0f, 200},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CEkVideoFrameRef source;
        *source.receive() = grey(c.sourceWidth, c.sourceHeight, 200);
        SEkPositionRecord record;
        record.opacity = c.opacity;
        CEkVideoFrameRef positioned = position(source.get(), 128, 72, record);
        ASSERT_TRUE(positioned);
        const std::vector<int> centre = EkRgbaPixel(positioned.get(), 64, 36);
        for (int channel = 0; channel < 3; ++channel)
            EXPECT_NEAR(centre[size_t(channel)], c.expected, 2) << "channel " << channel;
        EXPECT_EQ(centre[3], 255);
    }
}
