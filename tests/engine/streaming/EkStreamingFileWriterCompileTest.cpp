#include "engine/export/EkAVFileWriter.h"
#include "tests/engine/export/EkProbe.h"
#include "tests/engine/streaming/source/EkVideoSourceEngineRig.h"
#include "tests/support/EkTestFolders.h"

#include <gtest/gtest.h>

#include <atomic>

namespace {

// Waits for the end of the compile and keeps its progress.
class EkCompileReports : public EkEngineReports {
public:
    void onCompileProgress(uint32_t, int32_t progress) override { percent = progress; }
    void onCompileCompleted(uint32_t, bool, int32_t code, const CEkString&, int32_t) override
    {
        result = code;
        completed = true;
    }

    std::atomic<int32_t> percent{-1};
    std::atomic<int32_t> result{-1};
    std::atomic<bool> completed{false};
};

// Luma PSNR of two raw 8-bit planes of one size.
double lumaPsnr(const std::string& a, const std::string& b)
{
    if (a.size() != b.size() || a.empty())
        return 0;
    double squares = 0;
    for (size_t i = 0; i < a.size(); ++i) {
        const double d = double(uint8_t(a[i])) - double(uint8_t(b[i]));
        squares += d * d;
    }
    const double mse = squares / double(a.size());
    return mse == 0 ? 100.0 : 10.0 * std::log10(255.0 * 255.0 / mse);
}

std::string lumaPlanes(const std::string& folder, const std::string& input,
                       const std::string& filter)
{
    const std::string path =
        folder + "/luma-" + std::to_string(std::hash<std::string>()(filter)) + ".y";
    if (!EkRunFfmpeg("-i '" + input + "' " + filter + " -pix_fmt gray -f rawvideo '" + path + "'"))
        return {};
    return EkFileBytes(path);
}

} // namespace

// A 10 s 1080p25 clip compiled by the engine (video source, video processor,
// file writer) to 720p video: 250 frames over 10 s with monotonic times,
// each frame's luma close to ffmpeg's bilinear scale of the source, and
// progress reaching the callback. The compile asks for no audio stream:
// this case checks the picture path alone.
TEST(EkStreamingFileWriterCompile, TimelineCompilesToVideoFile)
{
    const std::string folder = EkFreshTestFolder();
    const std::string clip = folder + "/clip.mp4";
    ASSERT_TRUE(EkRunFfmpeg("-f lavfi -i testsrc2=size=1920x1080:rate=25 -t 10 -pix_fmt yuv420p "
                            "-c:v libx264 -preset ultrafast -qp 0 '" +
                            clip + "'"));
    // Outlives the engine, which reports to it until it is gone.
    EkCompileReports reports;
    EkVideoSourceRig rig;
    ASSERT_TRUE(rig.engine);
    rig.engine->setCallback(&reports);
    const uint32_t id = rig.addTimeline({{0, clip, 0, 10 * kEkSecond}}, 1920, 1080);
    ASSERT_NE(id, 0u);
    const std::string output = folder + "/out.mp4";
    ASSERT_TRUE(rig.engine->compileTimeline(id, 0, 10 * kEkSecond, CEkString(output.c_str()),
                                            rig.resolution(1280, 720), {25, 1}, {},
                                            EkWriterNoAudio));
    // Progress reports wake the loop until the end has come.
    while (!reports.completed)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    rig.engine->setCallback(nullptr);
    EXPECT_EQ(reports.result, 0);
    EXPECT_EQ(reports.percent, 100);

    auto fields = EkProbeFields(output);
    EXPECT_EQ(fields["streams.stream.0.width"], "1280");
    EXPECT_EQ(fields["streams.stream.0.height"], "720");
    EXPECT_NEAR(std::stod(fields["format.duration"]), 10.0, 0.04);
    const std::vector<SEkProbePacket> packets = EkProbePackets(output, "v:0");
    ASSERT_EQ(packets.size(), 250u);
    for (size_t i = 1; i < packets.size(); ++i)
        EXPECT_LT(packets[i - 1].dts, packets[i].dts);

    const std::string exported = lumaPlanes(folder, output, "");
    const std::string reference = lumaPlanes(folder, clip, "-vf scale=1280:720:flags=bilinear");
    const size_t frameBytes = 1280 * 720;
    ASSERT_EQ(exported.size(), 250 * frameBytes);
    ASSERT_EQ(reference.size(), exported.size());
    double worst = 100;
    for (size_t i = 0; i < 250; ++i)
        worst = std::min(worst, lumaPsnr(exported.substr(i * frameBytes, frameBytes),
                                         reference.substr(i * frameBytes, frameBytes)));
    EXPECT_GE(worst, 32.0);
}
