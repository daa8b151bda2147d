// The storyboard filters of image sources: the drawn picture against numpy,
// one filter run per filtered source and frame, and the filter instances of
// the context's descriptions.
#include "engine/storyboard3d/scene/EkStoryboard3DLayer.h"
#include "tests/engine/storyboard3d/effect/EkStoryboard3DEffectRig.h"
#include "tests/support/EkBuildPaths.h"
#include "tests/support/EkPythonSession.h"

#include <fstream>

namespace {

struct SSourceFilterCase {
    const char* name;
    const char* path;   // of the image source
    const char* filter; // the storyboard filter
    const char* mode;   // of the numpy recolouring
};

class EkStoryboard3DSourceFiltersTest : public EkStoryboard3DEffectRig {
protected:
    void SetUp() override
    {
        EkStoryboard3DEffectRig::SetUp();
        attachFilterEffects({"fill color", "color offset"});
        // The input's picture as a file.
        ASSERT_EQ(std::system(("ffmpeg -v error -y -f lavfi -i testsrc2=size=320x180 -frames:v 1 '" +
                               m_folder + "/picture.png'")
                                  .c_str()),
                  0);
        m_settings->SetStringVal(Desc::ParamResourceDir, CEkString(m_folder.c_str()));
    }

    static std::string source(const std::string& id, const std::string& path,
                              const std::string& filter, const std::string& colour)
    {
        return "<imageSource id='" + id + "' path='" + path + "'><effect name='" + filter +
               "'><param name='color' value='" + colour + "'/></effect></imageSource>";
    }
    static std::string plane(const std::string& id, const std::string& sourceId)
    {
        return "<layer id='" + id + "' geometryType='plane' source='" + sourceId + "'/>";
    }

    // The numpy recolouring of picture.png.
    EkRgbaImage reference(const std::string& mode, const std::vector<std::string>& colour)
    {
        int status = -1;
        const std::string target = m_folder + "/picture-" + mode + ".png";
        const std::string output = EkRunPythonScript(
            EkBuildPath("EK_STORYBOARD3D_RECOLOR_REFERENCE"),
            {mode, colour[0], colour[1], colour[2], m_folder + "/picture.png", target}, &status);
        EXPECT_EQ(status, 0) << output;
        EkRgbaImage pixels;
        for (unsigned char byte : EkFfmpegRgbaBytes("-i '" + target + "'"))
            pixels.push_back(byte / 255.0f);
        return pixels;
    }
};

class EkStoryboard3DSourceFilterCaseTest
    : public EkStoryboard3DSourceFiltersTest,
      public ::testing::WithParamInterface<SSourceFilterCase> {};

// A plane of a filtered source that fills the view shows the filtered
// picture: an input frame or a file, filled or offset by a colour.
TEST_P(EkStoryboard3DSourceFilterCaseTest, DrawsTheFilteredPicture)
{
    const SSourceFilterCase& c = GetParam();
    describe(EkStoryboard3DSceneText(plane("P", "s"), "",
                                     source("s", c.path, c.filter, "0.9,0.3,0.1,1")));
    IEkVideoFrame* out = output();
    ASSERT_EQ(render({input()}, out, context()), EkOk);
    EXPECT_LE(EkMaxDifference255(picture(out), reference(c.mode, {"0.9", "0.3", "0.1"})), 3);
    EXPECT_EQ(storyboard()->sourceFilterRuns(), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Sources, EkStoryboard3DSourceFilterCaseTest,
    ::testing::Values(SSourceFilterCase{"InputFilled", ":1", "fillColor", "fill"},
                      SSourceFilterCase{"InputOffset", ":1", "colorOffset", "offset"},
                      SSourceFilterCase{"FileFilled", "picture.png", "fillColor", "fill"},
                      SSourceFilterCase{"FileOffset", "picture.png", "colorOffset", "offset"}),
    [](const ::testing::TestParamInfo<SSourceFilterCase>& info) { return info.param.name; });

// Every filtered source runs its filters once per frame, however many layers
// show it; input sources of one kind with the same filters share one run,
// and an input source without filters runs none.
TEST_F(EkStoryboard3DSourceFiltersTest, EachFilteredSourceIsRenderedOncePerFrame)
{
    const std::string sources =
        source("file", "picture.png", "fillColor", "1,0,0,1") +
        source("inA", ":1", "colorOffset", "0.2,0.1,0.6,1") +
        source("inB", ":1", "colorOffset", "0.2,0.1,0.6,1") +
        source("inC", ":1", "colorOffset", "0.6,0.1,0.2,1") + "<imageSource id='plain' path=':1'/>";
    describe(EkStoryboard3DSceneText(plane("P1", "file") + plane("P2", "file") + plane("P3", "inA") +
                                         plane("P4", "inB") + plane("P5", "inC") +
                                         plane("P6", "plain"),
                                     "zBuffer='false'", sources));
    CEkStoryboard3DEffectContext* used = context();
    IEkVideoFrame* in = input();
    for (uint64_t frameNumber = 1; frameNumber <= 3; ++frameNumber) {
        ASSERT_EQ(render({in}, output(), used), EkOk);
        EXPECT_EQ(storyboard()->sourceFilterRuns(), 3 * frameNumber);
    }

    SEkStoryboard3DFrameState frame;
    prepare({in}, used, frame);
    ASSERT_EQ(frame.sourceTextures.size(), 5u);
    const auto shown = [&](size_t layer) {
        return frame.sourceTextures.at(frame.layers[layer]->sceneLayer->imageSource).texture.Get();
    };
    EXPECT_EQ(shown(2), shown(3)) << "the same filters over the same input";
    EXPECT_NE(shown(2), shown(4)) << "other filters";
    EXPECT_EQ(shown(5), in->GetTexture()) << "unfiltered";
}

// Each description a context loads gets instance contexts of its own for its
// filters; an unchanged description keeps them and none is left without one.
TEST_F(EkStoryboard3DSourceFiltersTest, EveryDescriptionHasItsOwnFilterInstances)
{
    CEkStoryboard3DEffectContext* used = context();
    const std::string first = EkStoryboard3DSceneText(plane("P", "s"), "",
                                                      source("s", ":1", "fillColor", "1,0,0,1"));
    describe(first);
    // A state of its own for every frame, as the effect's render makes one:
    // kept across a new description it would hold the old scene's layers.
    const auto prepareFrame = [this](CEkStoryboard3DEffectContext* with) {
        SEkStoryboard3DFrameState frame;
        prepare({input()}, with, frame);
    };
    prepareFrame(used);
    CEkStoryboardInstanceContextCache* instances = used->filterInstances();
    ASSERT_NE(instances, nullptr);
    prepareFrame(used);
    EXPECT_EQ(used->filterInstances(), instances);

    describe(first + " ");
    prepareFrame(used);
    ASSERT_NE(used->filterInstances(), nullptr);
    describe("<notAScene/>");
    prepareFrame(used);
    EXPECT_EQ(used->filterInstances(), nullptr);

    // Two contexts sharing a description file filter with instances of their own.
    std::ofstream(m_folder + "/scene.xml") << first;
    m_settings->SetStringVal(Desc::ParamDescriptionFile,
                             CEkString((m_folder + "/scene.xml").c_str()));
    CEkStoryboard3DEffectContext* other = context();
    prepareFrame(used);
    prepareFrame(other);
    ASSERT_EQ(used->description(), other->description());
    ASSERT_NE(used->filterInstances(), nullptr);
    ASSERT_NE(other->filterInstances(), nullptr);
    EXPECT_NE(used->filterInstances(), other->filterInstances());
}

} // namespace
