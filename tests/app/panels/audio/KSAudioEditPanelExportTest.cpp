// What the audio panel writes is heard in an export through the engine.
#include "app/player/controls/KSDoubleSlider.h"
#include "app/player/controls/KSDoubleSpinBox.h"
#include "app/player/controls/KSSpinBox.h"
#include "tests/app/panels/audio/KSAudioPanelFixture.h"
#include "tests/app/support/KSTimelineExport.h"
#include "tests/engine/export/EkProbe.h"

#include <QPushButton>

#include <regex>

namespace {

class KSAudioEditPanelExportTest : public KSAudioPanelFixture {
protected:
    // 10 s of testsrc2 with 440 Hz left and 880 Hz right.
    CKSClip* addToneVideoClip()
    {
        const std::string path = folder + "/tone_clip.mp4";
        EXPECT_TRUE(KSRunFfmpeg("-f lavfi -i testsrc2=s=320x240:r=25:d=10 -f lavfi -i sine=f=440:d=10"
                                " -f lavfi -i sine=f=880:d=10 -filter_complex '[1:a][2:a]amerge=inputs=2'"
                                " -c:v libx264 -preset ultrafast -pix_fmt yuv420p -c:a aac '" +
                                path + "'"));
        CKSClip* clip = timeline->appendVideoTrack()->appendClip(QString::fromStdString(path));
        EXPECT_NE(clip, nullptr);
        return clip;
    }

    // Exports the whole timeline at 360 lines; the written file's path,
    // empty on failure.
    std::string exportTimeline(const std::string& name)
    {
        const std::string output = folder + "/" + name;
        const bool written = KSExportTimeline(manager, timeline, output, 360);
        EXPECT_TRUE(written) << name;
        return written ? output : std::string();
    }

    // The mean volume in dB that ffmpeg's volumedetect measures.
    static double meanVolume(const std::string& path)
    {
        const std::string report = EkReadCommandOutput(
            "ffmpeg -nostdin -i '" + path + "' -map 0:a -af volumedetect -f null - 2>&1");
        std::smatch match;
        EXPECT_TRUE(std::regex_search(report, match, std::regex("mean_volume: (-?[0-9.]+) dB")))
            << report;
        return match.empty() ? 0.0 : std::stod(match[1]);
    }
};

} // namespace

// Half the gain is 6 dB quieter.
TEST_F(KSAudioEditPanelExportTest, HalfGainExportsSixDecibelsQuieter)
{
    CKSClip* clip = addToneVideoClip();
    panel->setClip(clip);
    const std::string full = exportTimeline("full.mp4");
    child<CKSSpinBox>("spinBox_volum")->setValue(50);
    ASSERT_FLOAT_EQ(clip->getVolume(), 0.5f);
    const std::string half = exportTimeline("half.mp4");
    ASSERT_FALSE(full.empty());
    ASSERT_FALSE(half.empty());
    EXPECT_NEAR(meanVolume(full) - meanVolume(half), 6.0, 0.5);
}

// A 2.5 s fade-in leaves the first 100 ms at least 20 dB below the tone at 3 s.
TEST_F(KSAudioEditPanelExportTest, FadeInExportsARisingStart)
{
    CKSClip* clip = addToneVideoClip();
    panel->setClip(clip);
    child<CKSDoubleSlider>("slider_fadeIn")->setValue(2.5);
    ASSERT_EQ(clip->getFadeInDuration(), 2500000);
    const std::string output = exportTimeline("fade.mp4");
    ASSERT_FALSE(output.empty());
    const std::string samples = folder + "/fade.f32";
    ASSERT_TRUE(KSRunFfmpeg("-i '" + output + "' -map 0:a -ac 1 -ar 48000 -f f32le '" + samples + "'"));
    const std::string script =
        "import sys, numpy as np\n"
        "a = np.fromfile(sys.argv[1], dtype=np.float32)\n"
        "rms = lambda s: 20 * np.log10(np.sqrt(np.mean(np.square(s.astype(np.float64)))) + 1e-12)\n"
        "print(rms(a[3 * 48000:3 * 48000 + 4800]) - rms(a[:4800]))\n";
    int status = -1;
    const std::string difference = EkReadCommandOutput(EkPythonCommand(script, "'" + samples + "'"), &status);
    ASSERT_EQ(status, 0) << difference;
    EXPECT_GE(std::stod(difference), 20.0);
}

// Speed 2 on an audio clip of 10 s exports 5 s.
TEST_F(KSAudioEditPanelExportTest, DoubleSpeedExportsHalfTheTime)
{
    CKSAudioClip* clip = addAudioClip(10);
    panel->setClip(clip);
    child<QPushButton>("btn_audioSpeed")->click();
    child<CKSDoubleSpinBox>("spinbox_time")->setValue(5);
    ASSERT_FLOAT_EQ(clip->getSpeed(), 2.0f);
    const std::string output = exportTimeline("speed.mp4");
    ASSERT_FALSE(output.empty());
    EXPECT_NEAR(std::stod(EkProbeFields(output)["format.duration"]), 5.0, 0.04);
}
