#include "engine/streaming/output/EkStreamingImageGrabber.h"
#include "tests/engine/streaming/processor/EkVideoProcessorTestRig.h"
#include "tests/support/EkLogCapture.h"
#include "tests/support/EkTestTimes.h"

#include <gtest/gtest.h>

#include <memory>

namespace {
constexpr uint32_t kTimelineId = 4;

// A video source on the test's thread that answers each seek, when told to,
// as the real one does: one frame request for the timeline, then the frame
// of its one clip, both through the engine to the processor.
class EkSeekAnsweringSource : public CEkObject, public IEkStreamingVideoSourceComponent {
public:
    CEkObject* receiver() override { return this; }
    void setStopFlag(bool) override {}
    void stop(uint32_t) override {}
    void seekTimeline(uint32_t timelineId, int64_t time, uint32_t targetId,
                      const SEkVideoResolution& resolution, uint32_t seekFlags) override
    {
        if (!picture)
            return;
        ++m_number;
        auto* request = new SEkStreamingOperation;
        request->setTimeline(engine->findEngineTimeline(timelineId));
        request->topLevel = true;
        request->streamingNumber = m_number;
        request->streamTime = time;
        request->targetId = int32_t(targetId);
        request->resolution = resolution;
        request->seek = true;
        request->requestFlags = int32_t(seekFlags);
        engine->submitFrameRequest(request);
        auto* description = new CEkSourceVideoFrameDesc(false, true, 0, 0);
        engine->submitSourceFrame(picture, m_number, time, time, description);
        description->release();
    }

    CEkStreamingEngine* engine = nullptr;
    // Null: seeks are never answered.
    IEkVideoFrame* picture = nullptr;

private:
    int64_t m_number = 0;
};

class EkStreamingImageGrabberTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_rig = std::make_unique<EkVideoProcessorRig>(0, &m_source);
        m_source.engine = m_rig->engine.get();
        m_timeline.addClip(0, 0, kSecond);
        ASSERT_TRUE(m_rig->engine->addEngineTimeline(m_timeline.description.get(), kTimelineId));
        timeline()->setCurrentStreamTime(kSecond / 4);
    }
    void TearDown() override
    {
        m_rig->engine->removeEngineTimeline(kTimelineId);
        m_rig.reset();
        if (m_source.picture)
            m_source.picture->Release();
    }

    CEkStreamingTimeline* timeline() { return m_rig->engine->findEngineTimeline(kTimelineId); }
    bool hostCallbackSet()
    {
        IEkStreamingVideoFrameGrabberCallback* callback = nullptr;
        m_rig->engine->readHostFrameCallback(&callback);
        return callback != nullptr;
    }

    EkSeekAnsweringSource m_source;
    EkProcessorTestTimeline m_timeline{1, 64, 36};
    std::unique_ptr<EkVideoProcessorRig> m_rig;
};

} // namespace

// The image is the frame the seek delivered, and the timeline is back at
// its position afterwards.
TEST_F(EkStreamingImageGrabberTest, ImageOfTheSeekFrame)
{
    m_source.picture = m_rig->solidFrame(64, 36, 10, 200, 30);
    CEkStreamingImageGrabber grabber(m_rig->engine.get());
    const QImage image = grabber.grab(kTimelineId, kSecond / 2, {1, 1}, 0);
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.size(), QSize(64, 36));
    EXPECT_EQ(image.format(), QImage::Format_RGBA8888_Premultiplied);
    EXPECT_EQ(image.pixel(5, 5), qRgba(10, 200, 30, 255));
    EXPECT_EQ(image.pixel(63, 35), qRgba(10, 200, 30, 255));
    EXPECT_EQ(timeline()->getCurrentStreamTime(), kSecond / 4);
    EXPECT_FALSE(hostCallbackSet());
}

// Refusals before the seek: a zero proxy term and an unknown timeline.
TEST_F(EkStreamingImageGrabberTest, RefusedBeforeTheSeek)
{
    struct Case {
        uint32_t timelineId;
        SEkRational proxy;
        const char* message;
    };
    const Case cases[] = {
        {kTimelineId, {1, 0}, "Invalid proxy scale!"},
        {kTimelineId, {0, 1}, "Invalid proxy scale!"},
        {9, {1, 1}, "Invalid timeline id=9"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        EkLogCapture log;
        CEkStreamingImageGrabber grabber(m_rig->engine.get());
        EXPECT_TRUE(grabber.grab(c.timelineId, kSecond / 2, c.proxy, 0).isNull());
        EXPECT_NE(log.text().find(c.message), std::string::npos);
        EXPECT_EQ(timeline()->getCurrentStreamTime(), kSecond / 4);
        EXPECT_FALSE(hostCallbackSet());
    }
}

// A seek whose frame never comes no longer blocks the caller for good: the
// grab gives up with the failure message and a null image.
TEST_F(EkStreamingImageGrabberTest, MissingFrameGivesUp)
{
    EkLogCapture log;
    CEkStreamingImageGrabber grabber(m_rig->engine.get(), 50);
    EXPECT_TRUE(grabber.grab(kTimelineId, kSecond / 2, {1, 1}, 0).isNull());
    EXPECT_NE(log.text().find("Failed to grab video frame from timeline(id=4) at stream "
                              "time(500000)!"),
              std::string::npos);
    EXPECT_EQ(timeline()->getCurrentStreamTime(), kSecond / 4);
}

// Frames other than host RGBA do not become images.
TEST_F(EkStreamingImageGrabberTest, ConversionRefusals)
{
    EkLogCapture log;
    EXPECT_TRUE(EkGrabbedFrameToImage(nullptr).isNull());
    EXPECT_NE(log.text().find("Input grabbed video frame is null!"), std::string::npos);
    IEkVideoFrame* yuv = nullptr;
    ASSERT_EQ(m_rig->processor->gpu().hostAllocator()->AllocateVideoFrame(
                  EK_PIXFMT_YUV420P, {16, 16, 0, 0}, {1, 1}, {1, 1}, 0, &yuv),
              EkOk);
    EXPECT_TRUE(EkGrabbedFrameToImage(yuv).isNull());
    EXPECT_NE(log.text().find("Unexpected pixel format(0)!"), std::string::npos);
    yuv->Release();
}
