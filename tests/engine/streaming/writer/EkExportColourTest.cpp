// The colour of an export as other tools see it: the file says which YUV
// the engine wrote, so that a player's default decoding shows the source's
// colours.
#include "tests/engine/export/EkProbe.h"
#include "tests/engine/streaming/EkOneClipExport.h"
#include "tests/support/EkGuiApplication.h"
#include "tests/support/EkSharedTestMedia.h"
#include "tests/support/EkTestFolders.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

// The average RGB PSNR of two files, each decoded the way ffmpeg decodes it
// by default (from the colour its stream declares); -1 when unread.
double defaultDecodingPsnr(const std::string& a, const std::string& b)
{
    const std::string log = EkReadCommandOutput(
        "ffmpeg -nostdin -v info -i '" + a + "' -i '" + b +
        "' -lavfi '[0:v]format=gbrp[a];[1:v]format=gbrp[b];[a][b]psnr' -f null - 2>&1");
    const size_t at = log.rfind("average:");
    return at == std::string::npos ? -1.0 : std::atof(log.c_str() + at + 8);
}

} // namespace

// testsrc2's saturated bars, declared BT.709 studio range, exported almost
// losslessly: the export declares the same, and decoded by default it stays
// within the loss of two trips through 4:2:0 (some 42 dB). Read as BT.601,
// as an untagged file is, its saturated colours drift (some 23 dB).
TEST(EkExportColour, ExportDeclaresTheColourItWasWrittenIn)
{
    EkEnsureGuiApplication();
    const std::string folder = EkFreshTestFolder();
    const std::string clip = EkSharedFfmpegMedia(
        "bt709-bars.mp4", "-f lavfi -i testsrc2=size=640x360:rate=25 -t 1 -pix_fmt yuv420p "
                          "-c:v libx264 -crf 4 -colorspace bt709 -color_primaries bt709 "
                          "-color_trc bt709 -color_range tv");
    const std::string output = folder + "/out.mp4";
    const EkVariantMap configuration = {{CEkString("software-encoder-crf"), CEkVariant(4)}};
    ASSERT_EQ(EkExportOneClip(
                  clip, 640, 360, output, [](CEkProjVideoClip*) { return true; }, configuration),
              0);

    auto fields = EkProbeFields(output);
    EXPECT_EQ(fields["streams.stream.0.color_space"], "bt709");
    EXPECT_EQ(fields["streams.stream.0.color_primaries"], "bt709");
    EXPECT_EQ(fields["streams.stream.0.color_transfer"], "bt709");
    EXPECT_EQ(fields["streams.stream.0.color_range"], "tv");
    EXPECT_GT(defaultDecodingPsnr(output, clip), 38.0);
}
