// Texture controls and texture infos recolour the diffuse pictures of
// imported models for the frame, through the storyboard's "fillColor" and
// "colorOffset" filters; compared with a numpy recolouring of the file.
#include "engine/project/effects/EkStoryboard3DSceneTexControlInfo.h"
#include "engine/render/worker/EkEffectImageTextureCache.h"
#include "engine/storyboard3d/EkStoryboard3DTextureInfo.h"
#include "tests/engine/storyboard3d/effect/EkStoryboard3DEffectRig.h"
#include "tests/engine/storyboard3d/effect/EkStoryboard3DTestFakeFaceRegistry.h"
#include "tests/support/EkBuildPaths.h"
#include "tests/support/EkPythonSession.h"

#include <fstream>
#include <memory>

namespace {

struct SRecolorCase {
    const char* name;
    const char* diffuse;  // the default diffuse image of the untextured model
    bool control;         // a texture control of the layer fills with red
    int32_t infoMode;     // -1: no texture info
    std::vector<std::pair<const char*, SEkColor>> infoEntries;
    const char* expected; // "fill", "offset" or null when nothing is recoloured
    SEkColor colour;      // of the expected recolouring
};

const SEkColor kRed{1.0f, 0.0f, 0.0f, 1.0f};
const SEkColor kGreen{0.1f, 0.8f, 0.2f, 1.0f};
const SEkColor kTint{0.2f, 0.1f, 0.6f, 1.0f};

class EkStoryboard3DTextureRecolorTest : public EkStoryboard3DEffectRig {
protected:
    void SetUp() override
    {
        EkStoryboard3DEffectRig::SetUp();
        // The built-in face model is a textured quad over the middle of the
        // view, half its width and height; as a built-in model it shows the
        // default diffuse image.
        std::ofstream(m_folder + "/quad.obj") << "v -320 -180 0\nv 320 -180 0\nv 320 180 0\n"
                                                 "v -320 180 0\nvt 0 0\nvt 1 0\nvt 1 1\n"
                                                 "vt 0 1\nf 1/1 2/2 3/3 4/4\n";
        m_registry =
            std::make_unique<CTestFakeFaceRegistry>(CEkString((m_folder + "/quad.obj").c_str()));
        EkInstallStoryboard3DFakeFaceRegistry(m_registry.get());
        // A picture of many colours, opaque.
        ASSERT_EQ(std::system(("ffmpeg -v error -y -f lavfi -i testsrc2=size=64x32 -frames:v 1 '" +
                               m_folder + "/skin.png'")
                                  .c_str()),
                  0);
        describe(EkStoryboard3DSceneText(EkStoryboard3DModelLayer("default-fake-face.fbx")));
        m_settings->SetStringVal(Desc::ParamResourceDir, CEkString(m_folder.c_str()));
        attachFilterEffects({"fill color", "color offset"});
    }
    void TearDown() override
    {
        EkStoryboard3DEffectRig::TearDown();
        EkInstallStoryboard3DFakeFaceRegistry(nullptr);
    }

    void useDiffuse(const std::string& file)
    {
        m_settings->SetStringVal(Desc::ParamDefaultDiffuseImage, CEkString(file.c_str()));
    }
    void setControl(const SEkColor& colour)
    {
        auto* controls = new CEkStoryboard3DSceneTexControlInfo;
        controls->controls()[CEkString("M")].color = colour;
        m_settings->SetArbDataVal(Desc::ParamSceneTexControlInfo, controls);
        controls->release();
    }
    void setTextureInfo(int32_t mode, const std::vector<std::pair<const char*, SEkColor>>& entries)
    {
        auto* info = new CEkStoryboard3DTextureInfo;
        info->mode = mode;
        for (const auto& [key, colour] : entries)
            info->entries.emplace_back(CEkString(key), colour);
        m_settings->SetArbDataVal(Desc::ParamTextureInfo, info);
        info->release();
    }

    // The numpy recolouring of skin.png, written beside it; its file name.
    std::string reference(const std::string& mode, const SEkColor& colour)
    {
        const std::string name = "skin-" + mode + ".png";
        int status = -1;
        const std::string output = EkRunPythonScript(
            EkBuildPath("EK_STORYBOARD3D_RECOLOR_REFERENCE"),
            {mode, std::to_string(colour.red), std::to_string(colour.green),
             std::to_string(colour.blue), m_folder + "/skin.png", m_folder + "/" + name},
            &status);
        EXPECT_EQ(status, 0) << output;
        return name;
    }
    EkRgbaImage filePicture(const std::string& name)
    {
        EkRgbaImage pixels;
        for (unsigned char byte : EkFfmpegRgbaBytes("-i '" + m_folder + "/" + name + "'"))
            pixels.push_back(byte / 255.0f);
        return pixels;
    }
    EkRgbaImage rendered(CEkStoryboard3DEffectContext* with)
    {
        IEkVideoFrame* out = output();
        EXPECT_EQ(render({input()}, out, with), EkOk);
        return picture(out);
    }

    std::unique_ptr<CTestFakeFaceRegistry> m_registry;
};

class EkStoryboard3DRecolorCaseTest : public EkStoryboard3DTextureRecolorTest,
                                      public ::testing::WithParamInterface<SRecolorCase> {};

// The frame's recoloured picture of the diffuse path, by the rules: the
// layer's texture control fills; else the first texture-info entry whose key
// starts the file name fills or offsets; the first recolouring of a path in
// a frame stands; sequences are never recoloured. The cached picture itself
// stays as it was.
TEST_P(EkStoryboard3DRecolorCaseTest, RecoloursTheDiffusePicture)
{
    const SRecolorCase& c = GetParam();
    useDiffuse(c.diffuse);
    if (c.control)
        setControl(kRed);
    if (c.infoMode >= 0)
        setTextureInfo(c.infoMode, c.infoEntries);
    CEkStoryboard3DEffectContext* used = context();
    std::vector<IEkVideoFrame*> inputs{input()};
    ASSERT_EQ(render(inputs, output(), used), EkOk);

    SEkStoryboard3DFrameState frame;
    prepare(inputs, used, frame);
    ASSERT_EQ(frame.layers.size(), 1u);
    const CEkString path = frame.resourceFolder + CEkString(c.diffuse);
    if (!c.expected) {
        EXPECT_TRUE(frame.recoloredTextures.empty());
        return;
    }
    ASSERT_EQ(frame.recoloredTextures.size(), 1u) << "one recolouring per path and frame";
    ASSERT_EQ(frame.recoloredTextures.count(path), 1u);
    IEkVideoFrame* recolored = frame.recoloredTextures.at(path).get();
    ASSERT_NE(recolored, nullptr);
    EXPECT_LE(EkMaxDifference255(picture(recolored), filePicture(reference(c.expected, c.colour))),
              2);

    CXraTexture* cached = nullptr;
    ASSERT_TRUE(storyboard()->imageTextureCache().findTexture(path, &cached, nullptr, nullptr));
    const auto held = CXraRef<CXraTexture>::Adopt(cached);
    EXPECT_NE(cached, recolored->GetTexture());
}

INSTANTIATE_TEST_SUITE_P(
    Rules, EkStoryboard3DRecolorCaseTest,
    ::testing::Values(
        SRecolorCase{"ControlFills", "skin.png", true, -1, {}, "fill", kRed},
        SRecolorCase{"InfoFills", "skin.png", false, 0, {{"sk", kGreen}}, "fill", kGreen},
        SRecolorCase{"InfoOffsets", "skin.png", false, 1, {{"skin", kTint}}, "offset", kTint},
        SRecolorCase{
            "FirstPrefixWins", "skin.png", false, 0,
            {{"x", kTint}, {"ski", kGreen}, {"s", kRed}}, "fill", kGreen},
        SRecolorCase{"ControlWinsOverInfo", "skin.png", true, 1, {{"sk", kTint}}, "fill", kRed},
        SRecolorCase{"KeyNotAPrefix", "skin.png", false, 0, {{"kin", kGreen}}, nullptr, kRed},
        SRecolorCase{"NothingAsked", "skin.png", false, -1, {}, nullptr, kRed},
        SRecolorCase{"SequencesStay", "skin.caf", true, 0, {{"sk", kGreen}}, nullptr, kRed}),
    [](const ::testing::TestParamInfo<SRecolorCase>& info) { return info.param.name; });

// The drawn model shows the recoloured picture: the frame equals the model
// drawn with the numpy recolouring as its file, and differs from the model
// drawn with its own picture.
TEST_F(EkStoryboard3DTextureRecolorTest, TheDrawnModelShowsTheRecolouredPicture)
{
    CEkStoryboard3DEffectContext* used = context();
    useDiffuse("skin.png");
    const EkRgbaImage plain = rendered(used);
    useDiffuse(reference("fill", kRed));
    const EkRgbaImage expected = rendered(used);
    useDiffuse("skin.png");
    setControl(kRed);
    const EkRgbaImage recoloured = rendered(used);

    EXPECT_LE(EkMaxDifference255(recoloured, expected), 3);
    size_t changed = 0;
    for (size_t i = 0; i < plain.size(); i += 4)
        changed += std::fabs(plain[i + 1] - recoloured[i + 1]) > 8.0f / 255;
    // The quad covers a quarter of the frame; its black stays black.
    EXPECT_GT(changed, size_t(kWidth * kHeight / 8));
}

} // namespace
