/*
 * Exports a ten-second timeline to an mp4 through the streaming context and checks the written
 * file against both its source clip and the engine's own rendering. The fixture opens the context,
 * attaches the callback that gathers progress and the result, and takes everything down in
 * reverse. The test builds the clip with ffmpeg, starts the export, pumps the event loop until the
 * completion callback has come, and only then reads the output. Pictures are compared as raw luma
 * planes and sound as mono samples, both decoded by ffmpeg.
 */
#include "engine/media/audio/EkAudioSampleFormat.h"
#include "engine/project/EkProjTimeline.h"
#include "engine/project/EkProjVideoTrack.h"
#include "engine/streaming/context/EkStreamingContext.h"
#include "engine/streaming/context/EkStreamingContextCallback.h"
#include "tests/engine/export/EkProbe.h"
#include "tests/engine/streaming/source/EkVideoSourceEngineRig.h"
#include "tests/support/EkLumaPlanes.h"
#include "tests/support/EkTestFolders.h"

#include <QImage>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <vector>

namespace {

constexpr int kStreamingFileWriterCompileWidth = 1280;
constexpr int kStreamingFileWriterCompileHeight = 720;
// One byte per pixel in the gray format, so a frame is 1280 * 720 = 921600 bytes with no padding
// between rows or frames.
constexpr size_t kFrameBytes =
    size_t(kStreamingFileWriterCompileWidth) * kStreamingFileWriterCompileHeight;
// Ten seconds at 25 frames per second.
constexpr int kFrames = 250;

// The application's side of an export: every progress report and the end.
class EkExportReports : public CEkDummyStreamingContextCallback {
public:
    void onCompileProgress(CEkProjTimeline*, int32_t progress) override
    {
        // Kept in order of arrival, since the test checks that the values never fall and that the
        // last one is 100.
        progresses.push_back(progress);
    }
    void onCompileCompleted(CEkProjTimeline*, bool, int32_t code, const CEkString&,
                            int32_t) override
    {
        // The waiting loop watches only the completed flag, so the code is stored before the flag
        // is set.
        result = code;
        completed = true;
    }

    std::vector<int32_t> progresses;
    // Starts at a value other than 0, so that a result that was never delivered cannot pass for
    // success.
    int32_t result = -1;
    bool completed = false;
};

// The 8-bit luma planes ffmpeg decodes from the input through the filter,
// read one frame at a time.
class EkLumaFrames {
public:
    EkLumaFrames(const std::string& folder, const std::string& name, const std::string& input,
                 const std::string& filter)
        : m_path(folder + "/" + name + ".y")
    {
        if (EkRunFfmpeg("-i '" + input + "' " + filter + " -pix_fmt gray -f rawvideo '" + m_path +
                        "'"))
            m_file.open(m_path, std::ios::binary);
    }
    size_t count()
    {
        if (!m_file)
            return 0;
        m_file.seekg(0, std::ios::end);
        // Whole frames only: a truncated last frame is rounded away. The read position is left at
        // the end, which does no harm because frame() seeks to an absolute offset before it reads.
        return size_t(m_file.tellg()) / kFrameBytes;
    }
    std::string frame(size_t index)
    {
        std::string plane(kFrameBytes, '\0');
        // Frames lie back to back, so frame 2 starts at byte 2 * 921600 = 1843200.
        m_file.seekg(std::streamoff(index * kFrameBytes));
        m_file.read(plane.data(), std::streamsize(plane.size()));
        return plane;
    }

private:
    std::string m_path;
    std::ifstream m_file;
};

// The first audio stream of the file as 48 kHz mono floats.
std::vector<float> monoSamples(const std::string& folder, const std::string& input)
{
    // The hash of the input path goes into the name, so that decoding the export and the clip into
    // the same folder gives two files.
    const std::string path = folder + "/audio-" + std::to_string(std::hash<std::string>()(input));
    // A failed decode gives no samples, for which correlation() returns 0, and the caller's limit
    // of 0.99 then fails.
    if (!EkRunFfmpeg("-i '" + input + "' -map 0:a:0 -ac 1 -ar 48000 -f f32le '" + path + "'"))
        return {};
    const std::string bytes = EkFileBytes(path);
    std::vector<float> samples(bytes.size() / sizeof(float));
    std::memcpy(samples.data(), bytes.data(), samples.size() * sizeof(float));
    return samples;
}

// Pearson correlation of the common length of two signals.
double correlation(const std::vector<float>& a, const std::vector<float>& b)
{
    // Samples are compared index by index with no search for an offset, so a delay lowers the
    // result. For a 440 Hz tone at 48 kHz, a shift of 3 samples already gives about cos(0.173) =
    // 0.985, while a mere change of volume costs nothing.
    const size_t n = std::min(a.size(), b.size());
    if (n == 0)
        return 0;
    double meanA = 0, meanB = 0;
    for (size_t i = 0; i < n; ++i) {
        meanA += a[i];
        meanB += b[i];
    }
    meanA /= double(n);
    meanB /= double(n);
    double ab = 0, aa = 0, bb = 0;
    for (size_t i = 0; i < n; ++i) {
        const double x = a[i] - meanA, y = b[i] - meanB;
        ab += x * y;
        aa += x * x;
        bb += y * y;
    }
    // A constant signal, such as silence, has no variance. It counts as uncorrelated instead of
    // dividing by zero.
    return aa > 0 && bb > 0 ? ab / std::sqrt(aa * bb) : 0;
}

class EkTimelineExport : public testing::Test {
protected:
    void SetUp() override
    {
        EkEnsureGuiApplication();
        context = CEkStreamingContext::init({}, 0x40);
        ASSERT_NE(context, nullptr);
        context->setCallback(&reports);
    }
    void TearDown() override
    {
        // The timeline stays null when the test ended before creating it. Otherwise it leaves the
        // context first and then loses the reference held here, both while the context is still
        // open.
        if (timeline) {
            context->removeTimeline(timeline);
            timeline->release();
        }
        // The reports object is a member of the fixture and dies with it, so the context must let
        // go of it first.
        context->setCallback(nullptr);
        CEkStreamingContext::close();
    }

    CEkStreamingContext* context = nullptr;
    CEkProjTimeline* timeline = nullptr;
    EkExportReports reports;
};

} // namespace

// A 10 s 1080p25 clip with a 440 Hz tone, exported through the context at
// the 720p grade as the application asks for it: 250 frames over 10 s with
// monotonic times, each frame's luma close to ffmpeg's bilinear scale of the
// source and closer still to the engine's own render of that time, the
// sound following the source's, and progress reaching the callback.
TEST_F(EkTimelineExport, TimelineExportsWithSound)
{
    const std::string folder = EkFreshTestFolder();
    const std::string clip = folder + "/clip.mp4";
    // Both generated inputs are endless, and -t 10 ends them. The video is encoded with -qp 0,
    // which is lossless in x264 at this format, so the picture differences measured later come
    // from the export and not from the clip.
    ASSERT_TRUE(EkRunFfmpeg("-f lavfi -i testsrc2=size=1920x1080:rate=25 "
                            "-f lavfi -i sine=frequency=440:sample_rate=48000 -t 10 "
                            "-pix_fmt yuv420p -c:v libx264 -preset ultrafast -qp 0 -c:a aac '" +
                            clip + "'"));
    // The timeline has the clip's size and rate, which leaves the step down to 1280x720 to the
    // export.
    ASSERT_TRUE(context->createTimeline(SEkVideoResolution{1920, 1080}, {25, 1},
                                        {48000, EK_SAMPLE_FMT_S16, 2}, &timeline, 0));
    CEkProjVideoTrack* track = nullptr;
    ASSERT_EQ(timeline->appendVideoTrack(&track), 0);
    const int clipIndex = track->appendClip(CEkString(clip.c_str()));
    // The track came with a reference of the caller's.
    track->release();
    ASSERT_EQ(clipIndex, 0);
    ASSERT_EQ(timeline->getDuration(), 10 * kEkSecond);

    const std::string output = folder + "/out.mp4";
    // A true return only means that the export has started; its outcome arrives through the
    // callback.
    ASSERT_TRUE(context->compileTimeline(timeline, 0, 10 * kEkSecond, CEkString(output.c_str()), 2,
                                         1, 1.0f, {}, 0));
    // Progress reports wake the loop until the end has come.
    while (!reports.completed)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    EXPECT_EQ(reports.result, 0);
    ASSERT_FALSE(reports.progresses.empty());
    EXPECT_TRUE(std::is_sorted(reports.progresses.begin(), reports.progresses.end()));
    EXPECT_EQ(reports.progresses.back(), 100);

    auto fields = EkProbeFields(output);
    EXPECT_EQ(fields["streams.stream.0.width"], std::to_string(kStreamingFileWriterCompileWidth));
    EXPECT_EQ(fields["streams.stream.0.height"], std::to_string(kStreamingFileWriterCompileHeight));
    EXPECT_EQ(fields["streams.stream.1.codec_name"], "aac");
    // The tolerance is the length of one frame, 1/25 s.
    EXPECT_NEAR(std::stod(fields["format.duration"]), 10.0, 0.04);
    const std::vector<SEkProbePacket> packets = EkProbePackets(output, "v:0");
    ASSERT_EQ(packets.size(), size_t(kFrames));
    // Decoding times must rise strictly. Presentation times could go back and forth in packet
    // order if the encoder reorders frames.
    for (size_t i = 1; i < packets.size(); ++i)
        EXPECT_LT(packets[i - 1].dts, packets[i].dts);

    EXPECT_GE(correlation(monoSamples(folder, output), monoSamples(folder, clip)), 0.99);

    // No filter here, so the file's own size counts: a 1920x1080 export would give 250 * 2.25, or
    // 562 whole frames, and fail the count below.
    EkLumaFrames exported(folder, "exported", output, "");
    EkLumaFrames scaled(folder, "scaled", clip, "-vf scale=1280:720:flags=bilinear");
    ASSERT_EQ(exported.count(), size_t(kFrames));
    ASSERT_EQ(scaled.count(), size_t(kFrames));
    // The lowest value over the frames is kept, so one bad frame fails the test however good the
    // others are.
    double worstScaled = 100, worstRendered = 100;
    for (int i = 0; i < kFrames; ++i) {
        const std::string frame = exported.frame(size_t(i));
        worstScaled = std::min(worstScaled, EkLumaPsnr(frame, scaled.frame(size_t(i))));
        const QImage rendered =
            context->grabImageFromTimeline(timeline, int64_t(i) * kEkSecond / 25, 2, 3, 0);
        ASSERT_EQ(rendered.size(),
                  QSize(kStreamingFileWriterCompileWidth, kStreamingFileWriterCompileHeight))
            << "frame " << i;
        worstRendered = std::min(worstRendered, EkLumaPsnr(frame, EkBt709Luma(rendered)));
    }
    // With a peak of 255, 32 dB is a root-mean-square error of about 6.4 levels and 38 dB one of
    // about 3.2.
    EXPECT_GE(worstScaled, 32.0);
    EXPECT_GE(worstRendered, 38.0);
}
