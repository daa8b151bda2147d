#include "engine/streaming/context/EkAVFileInfoCache.h"
#include "engine/media/probing/EkMediaProbing.h"
#include "engine/streaming/context/EkStreamingContext.h"
#include "engine/streaming/context/EkStreamingContextPrivate.h"
#include "tests/engine/media/EkMediaTestSupport.h"
#include "tests/support/EkGuiApplication.h"
#include "tests/support/EkLogCapture.h"
#include "tests/support/EkSharedTestMedia.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>

namespace {

// The media layer's probing and keyframe detection, counted per call.
class EkAVFileInfoCacheTest : public testing::Test {
protected:
    void SetUp() override
    {
        m_clip = EkTestFolder() + "/clip.mp4";
        ASSERT_TRUE(EkCopySharedFfmpegMedia(m_clip, "-f lavfi -i testsrc2=size=320x180:rate=25:"
                                                    "duration=2 -c:v libx264 -preset ultrafast -g 10"));
    }

    CEkString clip() const { return CEkString(m_clip.c_str()); }
    CEkString missing() const { return CEkString((EkTestFolder() + "/missing.mp4").c_str()); }

    std::atomic<int> probes{0};
    std::atomic<int> detections{0};
    std::atomic<int> lastProbeFlags{-1};
    CEkAVFileInfoCache cache{
        [this](const CEkString& path, SEkAVFileInfo* info, int32_t flags, CEkString* error) {
            ++probes;
            lastProbeFlags = flags;
            return EkGetAVFileInfo(path, info, true, flags, error);
        },
        [this](const CEkString& path, bool collect, IEkAVFileExtraInfo** info) {
            ++detections;
            return DetectVideoFileKeyframeInterval(path, collect, info);
        }};
    std::string m_clip;
};

} // namespace

// Flags 0 answer from the cache after the first probe; other flags probe
// again and pass on to the probe, but the first record stays cached.
TEST_F(EkAVFileInfoCacheTest, RecordsAreCachedPerPath)
{
    SEkAVFileInfo info;
    ASSERT_TRUE(cache.getAVFileInfo(clip(), &info, 0, nullptr));
    EXPECT_EQ(info.videoStreamInfo.width, 320);
    SEkAVFileInfo again;
    ASSERT_TRUE(cache.getAVFileInfo(clip(), &again, 0, nullptr));
    EXPECT_EQ(probes, 1);
    EXPECT_EQ(again.duration, info.duration);

    // A forced probe sees the file as it is now; the cache keeps the first.
    EkMakeMedia("clip.mp4", "-f lavfi -i testsrc2=size=640x360:rate=25:duration=1 "
                            "-c:v libx264 -preset ultrafast");
    ASSERT_TRUE(cache.getAVFileInfo(clip(), &again, EkProbeForceAnalysis, nullptr));
    EXPECT_EQ(probes, 2);
    EXPECT_EQ(lastProbeFlags, int(EkProbeForceAnalysis));
    EXPECT_EQ(again.videoStreamInfo.width, 640);
    ASSERT_TRUE(cache.getAVFileInfo(clip(), &again, 0, nullptr));
    EXPECT_EQ(again.videoStreamInfo.width, 320);
    EXPECT_EQ(probes, 2);
}

// A failed probe zeroes the record, says why and caches nothing.
TEST_F(EkAVFileInfoCacheTest, FailuresAreNotCached)
{
    EkLogCapture log;
    SEkAVFileInfo info;
    info.duration = 7;
    info.videoStreamCount = 1;
    CEkString error;
    EXPECT_FALSE(cache.getAVFileInfo(missing(), &info, 0, &error));
    EXPECT_EQ(info.duration, 0);
    EXPECT_EQ(info.videoStreamCount, 0);
    EXPECT_FALSE(error.isEmpty());
    EXPECT_TRUE(log.contains("EkGetAVFileInfo() failed for " +
                             std::string(missing().toUtf8().constData())));
    EXPECT_FALSE(cache.getAVFileInfo(missing(), &info, 0, nullptr));
    EXPECT_EQ(probes, 2);
}

// The keyframe interval is detected once; a refresh detects again only when
// the cached result lacks keyframe times, and then collects them.
TEST_F(EkAVFileInfoCacheTest, KeyframeIntervalsAreCached)
{
    EXPECT_EQ(cache.getVideoFileKeyframeInterval(clip()), 10);
    EXPECT_EQ(cache.getVideoFileKeyframeInterval(clip()), 10);
    EXPECT_EQ(detections, 1);

    IEkAVFileExtraInfo* info = nullptr;
    ASSERT_TRUE(cache.detectVideoFileKeyframeInterval(clip(), true, &info));
    EXPECT_EQ(detections, 2);
    EXPECT_TRUE(info->HasKeyframeTimes());
    info->Release();
    ASSERT_TRUE(cache.detectVideoFileKeyframeInterval(clip(), true, &info));
    EXPECT_EQ(detections, 2);
    info->Release();

    EkLogCapture log;
    EXPECT_FALSE(cache.detectVideoFileKeyframeInterval(clip(), false, nullptr));
    EXPECT_EQ(cache.getVideoFileKeyframeInterval(missing()), 0);
    EXPECT_TRUE(log.contains("DetectVideoFileKeyframeInterval() failed for "));
}

// Project objects reach the cache through the context's private part, and
// the application through the context itself: both see one cache.
TEST_F(EkAVFileInfoCacheTest, TheContextAnswersFromItsCache)
{
    EkEnsureGuiApplication();
    CEkStreamingContext* context = CEkStreamingContext::init({}, 0);
    SEkAVFileInfo info;
    ASSERT_TRUE(context->getAVFileInfo(clip(), &info, 0, nullptr));
    IEkProjectContext* project = context->getPrivate();
    SEkAVFileInfo fromProject;
    ASSERT_TRUE(project->getAVFileInfo(clip(), &fromProject));
    EXPECT_EQ(fromProject.duration, info.duration);
    EXPECT_EQ(context->getVideoFileKeyframeInterval(clip()), 10);
    IEkAVFileExtraInfo* extra = nullptr;
    ASSERT_TRUE(project->detectVideoFileKeyframeInterval(clip(), false, &extra));
    EXPECT_EQ(extra->GetMaxGopSize(), 10);
    extra->Release();
    CEkStreamingContext::close();
}
