// An "ar scene" on a clip, exported through the streaming context: the
// filter node hands the effect's context the host picture, and every frame
// of the file is the effect's own render of the clip's frame at its time.
#include "engine/effects/beauty/arscene/EkARSceneContext.h"
#include "engine/project/EkProjVideoClip.h"
#include "engine/project/effects/EkAppFxInstance.h"
#include "engine/project/effects/EkProjClipFilter.h"
#include "tests/engine/effects/beauty/arscene/EkARSceneTestRig.h"
#include "tests/engine/streaming/EkOneClipExport.h"
#include "tests/support/EkGuiApplication.h"
#include "tests/support/EkSharedTestMedia.h"
#include "tests/support/EkTestFolders.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

namespace {

constexpr int32_t kARSceneExportWidth = 1280;
constexpr int32_t kARSceneExportHeight = 720;
constexpr int64_t kFrameUs = 40000; // 25 frames a second
constexpr int64_t kDurationUs = 2000000;
// The engine's compile flag that gives effects which detect on the host
// picture a host copy of each source frame.
constexpr uint32_t kHostPicturesFlag = 0x20;

// A translucent red box that crosses the picture in the scene's two
// seconds. The storyboard never reads the video, so the scene draws it over
// a copy of the input.
const char kBoxStoryboard[] =
    "<storyboard sceneWidth='1280' sceneHeight='720' duration='2000'>"
    "<track source='box.png' width='320' height='180' clipStart='0' clipDuration='2000'>"
    "<effect name='transform'><animation paramName='transX'>"
    "<key time='0' value='-480'/><key time='2000' value='480'/>"
    "</animation></effect></track></storyboard>";

// What the scene's context held once the export had ended.
struct SHeldHostPicture {
    bool held = false;
    int32_t memoryLocation = EkMemoryLocationNone;
    SEkImagePosition size;
    int64_t timestamp = -1;
};

class EkARSceneExportTest : public EkARSceneEffectTest {
protected:
    // The scene's sub-contexts give their descriptions back before the
    // effects go.
    void TearDown() override
    {
        if (arContext)
            arContext->ReleaseResources();
        EkARSceneEffectTest::TearDown();
    }
    // Frame `index` of a file as ffmpeg decodes it, RGBA top row first. The
    // engine reads the untagged clip as BT.709 (ffmpeg's own guess is
    // BT.601) and declares its export BT.709, so both are decoded that way.
    static EkRgbaImage decodedFrame(const std::string& file, int index)
    {
        const std::vector<EkRgbaImage> pictures =
            EkFfmpegPictures("-i '" + file + "' -vf 'select=eq(n\\," + std::to_string(index) +
                                 "),scale=in_color_matrix=bt709' -vsync 0",
                             kARSceneExportWidth, kARSceneExportHeight);
        return pictures.size() == 1 ? pictures.front() : EkRgbaImage();
    }

    CEkARSceneContext* arContext = nullptr;
};

// The box moves 19 pixels a frame: a frame rendered one frame off, or not by
// the scene at all, lands below 30 dB; the encoder's own loss stays above
// 35.
TEST_F(EkARSceneExportTest, ExportedFramesAreTheScenesRendersOfTheClip)
{
    EkEnsureGuiApplication();
    const std::string folder = EkFreshTestFolder();
    const std::string clip =
        EkSharedFfmpegMedia("clip.mp4", "-f lavfi -i testsrc2=size=1280x720:rate=25 -t 2");
    int status = -1;
    EkReadCommandOutput("ffmpeg -v error -y -f lavfi -i color=c=red@0.75:s=320x180,format=rgba "
                        "-frames:v 1 '" +
                            folder + "/box.png' 2>&1",
                        &status);
    ASSERT_EQ(status, 0);
    std::ofstream(folder + "/box.xml") << kBoxStoryboard;
    const std::string description = folder + "/scene.xml";
    std::ofstream(description) << "<arscene><effect2D source=\"box.xml\"/></arscene>";

    const std::string output = folder + "/out.mp4";
    const EkVariantMap configuration = {{CEkString("software-encoder-crf"), CEkVariant(4)}};
    CEkAppFxInstance* sceneValues = nullptr;
    SHeldHostPicture handed;
    ASSERT_EQ(EkExportOneClip(
                  clip, kARSceneExportWidth, kARSceneExportHeight, output,
                  [&](CEkProjVideoClip* videoClip) {
                      CEkProjVideoFx* scene = nullptr;
                      if (!videoClip->appendBuiltinFx(CEkString("AR Scene"), &scene))
                          return false;
                      sceneValues = scene->getInstance();
                      sceneValues->setStringVal("Description File", CEkString(description.c_str()));
                      sceneValues->setFloatVal("Makeup Intensity", 0.0);
                      scene->release();
                      return true;
                  },
                  configuration, kDurationUs, kHostPicturesFlag,
                  [&] {
                      // The picture the scene's context holds after the last frame.
                      IEkEffectContext* context = nullptr;
                      sceneValues->getEngineEffect(&context, false);
                      IEkVideoFrame* host = nullptr;
                      if (auto* held = dynamic_cast<CEkARSceneContext*>(context))
                          held->hostFrame(&host);
                      if (host) {
                          handed.held = true;
                          handed.memoryLocation = host->GetMemoryLocation();
                          host->GetImagePosition(&handed.size);
                          handed.timestamp = host->GetTimestamp();
                          host->Release();
                      }
                      if (context)
                          context->Release();
                  }),
              0);
    ASSERT_TRUE(handed.held) << "the filter node handed the context no host picture";
    EXPECT_EQ(handed.memoryLocation, EkMemoryLocationHost);
    EXPECT_EQ(handed.size.width, kARSceneExportWidth);
    EXPECT_EQ(handed.size.height, kARSceneExportHeight);
    EXPECT_EQ(handed.timestamp, kDurationUs - kFrameUs) << "the last frame's";

    // The same scene rendered straight from the clip's decoded frames, on
    // the test's render context, which the export left current.
    EkTestableARScene* direct = scene();
    IEkEffectContext* context = nullptr;
    ASSERT_EQ(direct->CreateContext(true, &context), EkOk);
    m_objects.push_back(context);
    arContext = static_cast<CEkARSceneContext*>(context);
    IEkEffectSettings* values = sceneSettings(direct);
    values->SetStringVal(200, CEkString(description.c_str()));
    values->SetFloatVal(11500, 0.0);
    IEkVideoFrame* rendered =
        gpuFrame(EK_PIXFMT_TEXTURE_RGBA8, {kARSceneExportWidth, kARSceneExportHeight, 0, 0});
    for (int index : {0, 12, 25, 37, 49}) {
        SCOPED_TRACE("frame " + std::to_string(index));
        const EkRgbaImage source = decodedFrame(clip, index);
        const EkRgbaImage exported = decodedFrame(output, index);
        ASSERT_FALSE(source.empty());
        ASSERT_FALSE(exported.empty());
        IEkVideoFrame* input =
            gpuFrame(EK_PIXFMT_TEXTURE_RGBA8, {kARSceneExportWidth, kARSceneExportHeight, 0, 0},
                     source, true);
        values->SetTimes(index * kFrameUs, 0, 0);
        ASSERT_EQ(direct->Render(&input, 1, rendered, values, context, 0), EkOk);
        const EkRgbaImage expected = picture(rendered);
        EXPECT_LT(EkPsnr(expected, source, false), 30.0) << "the box shows";
        EXPECT_GE(EkPsnr(exported, expected, false), 35.0);
    }
}

} // namespace
