// A caption whose text slides across the picture, exported to MP4 through
// the streaming context as a clip's storyboard filter, its frames read back
// by ffmpeg. The frames stay in the test's folder.
#include "engine/project/EkProjVideoClip.h"
#include "engine/project/effects/EkAppFxInstance.h"
#include "engine/project/effects/EkProjClipFilter.h"
#include "tests/engine/render/worker/EkWorkerTestSupport.h"
#include "tests/engine/streaming/EkOneClipExport.h"
#include "tests/support/EkGuiApplication.h"
#include "tests/support/EkTestFolders.h"

#include <QImage>

#include <gtest/gtest.h>

#include <string>

namespace {

constexpr int kCaptionExportWidth = 640;
constexpr int kCaptionExportHeight = 360;

// "Reel" in white over the clip, sliding from 200 scene units (pixels here)
// left of the centre to 200 right of it over the second.
const char kSlidingCaption[] =
    "<storyboard sceneWidth='640' sceneHeight='360' duration='1000'>"
    "<textTrack source='Reel' fontFamily='DejaVu Sans' height='60' color='1,1,1,1' "
    "clipStart='0' clipDuration='1000'><effect name='transform'>"
    "<animation paramName='transX'><key time='0' value='-200'/><key time='1000' value='200'/>"
    "</animation></effect></textTrack></storyboard>";

// The mean column of the bright pixels of frame `n` of the file (saved as
// "frame-<n>.png" beside it), or -1 without any.
double brightColumn(const std::string& file, int n)
{
    const std::string png =
        file.substr(0, file.rfind('/')) + "/frame-" + std::to_string(n) + ".png";
    if (!EkMakeFile("ffmpeg -v error -y -i '" + file + "' -vf 'select=eq(n\\," + std::to_string(n) +
                    ")' -frames:v 1 '" + png + "'"))
        return -1.0;
    const QImage image = QImage(QString::fromStdString(png)).convertToFormat(QImage::Format_RGB32);
    double sum = 0.0, count = 0.0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) > 128) {
                sum += x;
                count += 1.0;
            }
    return count > 0.0 ? sum / count : -1.0;
}

} // namespace

// Exported at 25 frames a second, the caption has moved 192 pixels by frame
// 12 and 384 by frame 24.
TEST(CaptionExportTest, AnExportedCaptionShowsItsAnimation)
{
    EkEnsureGuiApplication();
    const std::string folder = EkFreshTestFolder();
    const std::string clip = folder + "/black.mp4";
    ASSERT_TRUE(EkMakeFile("ffmpeg -v error -y -f lavfi -i color=black:size=640x360:rate=25 -t 1 "
                           "-pix_fmt yuv420p -c:v libx264 -preset ultrafast '" +
                           clip + "'"));

    const std::string output = folder + "/caption.mp4";
    ASSERT_EQ(
        EkExportOneClip(clip, kCaptionExportWidth, kCaptionExportHeight, output,
                        [](CEkProjVideoClip* videoClip) {
                            CEkProjVideoFx* caption = nullptr;
                            if (!videoClip->appendBuiltinFx(CEkString("Storyboard"), &caption))
                                return false;
                            caption->getInstance()->setStringVal("Description String",
                                                                 CEkString(kSlidingCaption));
                            caption->release();
                            return true;
                        }),
        0);

    const double first = brightColumn(output, 0);
    ASSERT_GT(first, 0.0);
    EXPECT_NEAR(brightColumn(output, 12) - first, 192.0, 3.0);
    EXPECT_NEAR(brightColumn(output, 24) - first, 384.0, 3.0);
}
