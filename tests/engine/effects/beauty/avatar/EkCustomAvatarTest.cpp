// "custom avatar" on llvmpipe through the real "storyboard3d": identity and
// copies, the clear colours of the frame it draws over, and the preload of
// its context.
#include "engine/effects/beauty/avatar/EkCustomAvatar.h"
#include "engine/effects/EkBuiltinEffects.h"
#include "tests/engine/effects/color/EkGpuEffectTestRig.h"
#include "tests/support/EkBuildPaths.h"
#include "tests/support/EkTestFolders.h"
#include "tests/support/EkTestPaths.h"

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>

namespace {

// Missing parent folders are created first, since an output stream does not make them and would
// fail without a message here.
void writeAvatarFile(const std::string& path, const std::string& text)
{
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

// A part whose layer names a model that is not there: the scene holds it
// but it draws nothing over the background.
std::string emptyPart(const std::string& folder, const std::string& name)
{
    // The name serves as both the file name and the layer id, which lets the tests look for
    // id="face" or id="body" in the scene text.
    const std::string path = folder + "/" + name + ".xml";
    writeAvatarFile(path, "<storyboard3d><objectTable><layer id='" + name +
                              "' geometryType='geometryLoader'><geometryParamSet><param "
                              "name='modelFile' value='absent.fbx'/></geometryParamSet></layer>"
                              "</objectTable></storyboard3d>");
    return path;
}

// Contexts made by context() belong to the fixture, which collects them in m_contexts and lets go
// of them in TearDown(). Tests use the returned pointers without releasing them.
class EkCustomAvatarTest : public EkGpuEffectTestRig {
protected:
    void SetUp() override
    {
        EkRegisterBuiltinEffectsOnce();
        EkGpuEffectTestRig::SetUp();
        m_folder = EkFreshTestFolder();
    }
    void TearDown() override
    {
        // Contexts give up their resources and then their reference while the rig is still up; the
        // base TearDown() has to stay last.
        for (IEkEffectContext* context : m_contexts) {
            context->ReleaseResources();
            context->Release();
        }
        EkGpuEffectTestRig::TearDown();
    }
    // The effect with its "storyboard3d" attached, as the graph attaches it.
    IEkVideoEffect* avatar()
    {
        IEkVideoEffect* made = effect("custom avatar");
        made->AddDependentEffect(CEkByteArray("storyboard3d"), effect("storyboard3d"));
        return made;
    }
    // The descriptor is needed only to create the context and is released straight after. The
    // reference from CreateContext() goes into m_contexts, so the returned pointer is borrowed.
    // The cast gives null if the descriptor made a context of another class.
    CEkCustomAvatarContext* context(bool shared)
    {
        IEkEffectDescriptor* descriptor = nullptr;
        EXPECT_EQ(EkCreateVideoEffectDescriptor("custom avatar", &descriptor), EkOk);
        IEkEffectContext* made = nullptr;
        EXPECT_EQ(descriptor->CreateContext(shared, &made), EkOk);
        descriptor->Release();
        m_contexts.push_back(made);
        return dynamic_cast<CEkCustomAvatarContext*>(made);
    }
    // One render into a new output of the input's size.
    EkRgbaImage renderOnce(IEkVideoEffect* of, IEkVideoFrame* input, IEkEffectSettings* values,
                           IEkEffectContext* with)
    {
        // The output takes over the input's pixel format and rectangle, so the two pictures can be
        // compared pixel by pixel without scaling.
        SEkImagePosition rect;
        input->GetImagePosition(&rect);
        IEkVideoFrame* out = gpuFrame(input->GetPixelFormat(), rect);
        EXPECT_EQ(of->Render(&input, 1, out, values, with, 0), EkOk);
        return picture(out);
    }

    std::string m_folder;
    std::vector<IEkEffectContext*> m_contexts;
};

// One RGBA group of four floats per pixel, so the result holds width * height * 4 values, like the
// pictures it is compared with.
EkRgbaImage filled(int32_t width, int32_t height, std::array<float, 4> color)
{
    EkRgbaImage pixels;
    for (int32_t i = 0; i < width * height; ++i)
        pixels.insert(pixels.end(), color.begin(), color.end());
    return pixels;
}

TEST_F(EkCustomAvatarTest, IdentityWithoutAFaceModelAndRefusalWithoutStoryboard)
{
    IEkVideoEffect* of = avatar();
    IEkEffectSettings* values = settings(of);
    IEkVideoFrame* input = gpuFrame(EK_PIXFMT_TEXTURE_RGBA8, {32, 24, 0, 0});
    // Starts at 9 so that the 0 expected below must have been written by IsIdentity().
    uint32_t index = 9;
    EXPECT_TRUE(of->IsIdentity(&input, 1, values, nullptr, 0, &index));
    EXPECT_EQ(index, 0u);
    // Naming a face model is what ends the identity. The file only has to be named: the model
    // inside it does not exist.
    values->SetStringVal(CEkCustomAvatarDesc::ParamModelFile,
                         CEkString(emptyPart(m_folder, "face").c_str()));
    EXPECT_FALSE(of->IsIdentity(&input, 1, values, nullptr, 0, &index));

    // Without its "storyboard3d" the renderer cannot start.
    IEkVideoEffect* alone = effect("custom avatar");
    IEkVideoFrame* out = gpuFrame(EK_PIXFMT_TEXTURE_RGBA8, {32, 24, 0, 0});
    // This effect comes from effect() and not from avatar(), so no "storyboard3d" is attached.
    // Rendering has to report an error instead of passing the input through.
    EXPECT_EQ(alone->Render(&input, 1, out, values, context(false), 0), EkErrUnexpected);
}

TEST_F(EkCustomAvatarTest, ClearColoursOfTheFrameItDrawsOver)
{
    // Background (1, 0, 0, 0.5) is premultiplied once: (0.5, 0, 0, 0.5).
    const int32_t width = 32, height = 24;
    const EkRgbaImage source = EkTestSourcePicture(width, height);
    const std::string face = emptyPart(m_folder, "face");
    const std::string backdrop = emptyPart(m_folder, "backdrop");
    // For the first row 1 * 0.5 gives a red of 0.5 and the alpha stays 0.5; multiplying twice
    // would give 0.25. Transparency wins over both the colour and the background model. Where
    // showsInput is set the source is the expected picture, and `clear` is left empty because it
    // is not read.
    const struct {
        const char* what;
        bool transparent, backgroundModel;
        bool showsInput;
        std::array<float, 4> clear;
    } cases[] = {
        {"background colour", false, false, false, {0.5f, 0.0f, 0.0f, 0.5f}},
        {"transparent", true, false, false, {0.0f, 0.0f, 0.0f, 0.0f}},
        {"background model", false, true, true, {}},
        {"transparent with background model", true, true, false, {0.0f, 0.0f, 0.0f, 0.0f}},
    };
    for (const auto& c : cases) {
        // Effect, settings and context are new for each row, so no parameter or scene built for
        // one row reaches the next.
        IEkVideoEffect* of = avatar();
        IEkEffectSettings* values = settings(of);
        values->SetStringVal(CEkCustomAvatarDesc::ParamModelFile, CEkString(face.c_str()));
        if (c.backgroundModel)
            values->SetStringVal(1100, CEkString(backdrop.c_str()));
        values->SetColorVal(3000, SEkColor{1.0f, 0.0f, 0.0f, 0.5f});
        values->SetBooleanVal(CEkCustomAvatarDesc::ParamTransparent, c.transparent);
        IEkVideoFrame* input =
            gpuFrame(EK_PIXFMT_TEXTURE_RGBA8, {width, height, 0, 0}, source, true);
        const EkRgbaImage result = renderOnce(of, input, values, context(false));
        // The tolerance is one 8-bit step. It is needed because 0.5 falls between two codes: 127.5
        // is stored as 127 or 128, about 0.002 off.
        EkExpectPictureNear(result, c.showsInput ? source : filled(width, height, c.clear),
                            1.0f / 255.0f, false, c.what);
    }
}

TEST_F(EkCustomAvatarTest, FaceTrackingWithoutAFaceCopiesTheSource)
{
    const int32_t width = 32, height = 24;
    const EkRgbaImage source = EkTestSourcePicture(width, height);
    IEkVideoEffect* of = avatar();
    IEkEffectSettings* values = settings(of);
    // A face model is set because without one the effect is already an identity, and the copy
    // would then not be due to the missing face.
    values->SetStringVal(CEkCustomAvatarDesc::ParamModelFile,
                         CEkString(emptyPart(m_folder, "face").c_str()));
    values->SetBooleanVal(CEkCustomAvatarDesc::ParamFaceTracking, true);
    // An index of -1 stands for no face, while tracking stays switched on.
    values->SetIntVal(CEkCustomAvatarDesc::ParamFaceIndex, -1);
    IEkVideoFrame* input = gpuFrame(EK_PIXFMT_TEXTURE_RGBA8, {width, height, 0, 0}, source, true);
    // 1e-6 is far below an 8-bit step of about 0.0039, so the source must come back unchanged,
    // with neither the scene nor a background colour drawn over it.
    EkExpectPictureNear(renderOnce(of, input, values, context(false)), source, 1e-6f, false,
                        "no face");
}

TEST_F(EkCustomAvatarTest, PreloadingReadsThePackageAndBuildsTheScene)
{
    IEkVideoEffect* of = avatar();
    IEkEffectSettings* values = settings(of);
    CEkCustomAvatarContext* shared = context(true);
    values->SetStringVal(CEkCustomAvatarDesc::ParamModelFile,
                         CEkString(emptyPart(m_folder, "face").c_str()));
    const SEkEffectOutputSpec spec{32, 24};
    // Nothing is rendered in this test, so the preload context and the scene text checked below
    // can only come from this call.
    of->PreloadResources(shared, values, &spec, false);
    EXPECT_TRUE(shared->preloadContext());
    const std::string scene = shared->sceneDescription().constData();
    // The camera comes from the package and the face layer from the part file, so finding both
    // shows that the two sources were merged into one scene.
    EXPECT_NE(scene.find("avatarCamera"), std::string::npos) << scene;
    EXPECT_NE(scene.find("id=\"face\""), std::string::npos) << scene;
}

TEST_F(EkCustomAvatarTest, ThePreloadStartsOnceForAllLaterScenes)
{
    IEkVideoEffect* of = avatar();
    IEkEffectSettings* values = settings(of);
    CEkCustomAvatarContext* shared = context(true);
    IEkVideoFrame* input = gpuFrame(EK_PIXFMT_TEXTURE_RGBA8, {32, 24, 0, 0});
    values->SetStringVal(CEkCustomAvatarDesc::ParamModelFile,
                         CEkString(emptyPart(m_folder, "face").c_str()));
    renderOnce(of, input, values, shared);
    // Kept as a bare pointer for comparison only; `shared` still holds the context.
    IEkEffectContext* first = shared->preloadContext();
    ASSERT_TRUE(first);
    // Adding a second part changes the scene between the renders. Without a change, an unchanged
    // preload context would prove little.
    values->SetStringVal(150, CEkString(emptyPart(m_folder, "body").c_str()));
    renderOnce(of, input, values, shared);
    EXPECT_EQ(shared->preloadContext(), first);
    // Fetched after the second render, so that it describes the scene with both parts.
    const std::string scene = shared->sceneDescription().constData();
    EXPECT_NE(scene.find("id=\"body\""), std::string::npos) << scene;
    // The package's camera and light lead the scene.
    EXPECT_LT(scene.find("avatarKey"), scene.find("id=\"face\"")) << scene;
    EXPECT_NE(scene.find("avatarCamera"), std::string::npos) << scene;
}

// The rigged test avatar exported to FBX by assimp, and a part naming it.
std::string avatarPart(const std::string& folder)
{
    // The script writes avatar.gltf into the folder, and the assimp command line tool turns it
    // into avatar.fbx. Both have to run on the test machine, and the glTF must exist before the
    // export starts.
    const std::string script = EkBuildPath("EK_AVATAR_FIXTURE");
    // The single quotes keep paths with spaces in one piece for the shell.
    const std::string make = EkTestPython() + " '" + script + "' '" + folder + "'";
    EXPECT_EQ(std::system(make.c_str()), 0) << make;
    // ASCII FBX: assimp reads its own binary FBX back only in part.
    const std::string exported =
        "assimp export '" + folder + "/avatar.gltf' '" + folder + "/avatar.fbx' -ffbxa > /dev/null";
    EXPECT_EQ(std::system(exported.c_str()), 0) << exported;
    const std::string path = folder + "/avatar.xml";
    // The model is named without a folder, as the part file lies next to it.
    writeAvatarFile(path,
                    "<storyboard3d><objectTable><layer id='avatar' geometryType='geometryLoader'>"
                    "<geometryParamSet><param name='modelFile' value='avatar.fbx'/>"
                    "</geometryParamSet></layer></objectTable></storyboard3d>");
    return path;
}

// The centre of the red marker's pixels, (-1, -1) when none shows.
std::array<float, 2> markerCentre(const EkRgbaImage& picture, int32_t width)
{
    // i counts floats, four to a pixel, so i / 4 is the pixel's number in row order: its remainder
    // by the width is x and its quotient is y. With a width of 320, i = 5128 is pixel 1282, at x =
    // 2 and y = 4.
    double x = 0.0, y = 0.0;
    size_t count = 0;
    for (size_t i = 0; i < picture.size(); i += 4)
        if (picture[i] > 0.5f && picture[i + 1] < 0.25f && picture[i + 2] < 0.25f) {
            x += double((i / 4) % size_t(width));
            y += double((i / 4) / size_t(width));
            ++count;
        }
    // The check on count avoids dividing by zero. A mean of pixel positions is never negative, so
    // -1 cannot be mistaken for a real centre.
    return count ? std::array<float, 2>{float(x / count), float(y / count)}
                 : std::array<float, 2>{-1.0f, -1.0f};
}

TEST_F(EkCustomAvatarTest, TheHeadFollowsTheScriptedPoseInBodyFixedMode)
{
    // The pose turns the neck by 0.9 of its roll: the marker above the neck
    // moves left for a turn to the left and right for one to the right.
    const int32_t width = 320, height = 240;
    const std::string part = avatarPart(m_folder);
    IEkVideoEffect* of = avatar();
    IEkEffectSettings* values = settings(of);
    values->SetStringVal(CEkCustomAvatarDesc::ParamModelFile, CEkString(part.c_str()));
    values->SetBooleanVal(CEkCustomAvatarDesc::ParamFaceTracking, true);
    values->SetBooleanVal(CEkCustomAvatarDesc::ParamBodyFixed, true);
    values->SetIntVal(CEkCustomAvatarDesc::ParamFaceIndex, 0);
    values->SetTimes(0, 0, 1000000);
    // All renders share this one context, so each new pose has to take effect on a scene that is
    // already built, and an earlier pose must not linger.
    CEkCustomAvatarContext* shared = context(false);
    // The input is opaque black, which the marker's red threshold never accepts, so the background
    // adds nothing to the centre.
    IEkVideoFrame* input = gpuFrame(EK_PIXFMT_TEXTURE_RGBA8, {width, height, 0, 0},
                                    filled(width, height, {0.0f, 0.0f, 0.0f, 1.0f}), true);
    std::map<int, std::array<float, 2>> centres;
    // 0 degrees gives the resting place that the other renders are measured against. For 30
    // degrees the neck turns by 0.9 * 30 = 27.
    for (const int degrees : {0, 30, -30}) {
        CEkMatrix4x4 pose;
        pose.rotate(float(degrees), 0.0f, 0.0f, 1.0f);
        values->SetFloatArray(CEkCustomAvatarDesc::ParamFacePose, pose.constData(), 16);
        centres[degrees] = markerCentre(renderOnce(of, input, values, shared), width);
        // Stops the test when the marker is not found; otherwise the -1 would enter the
        // comparisons below and could pass as a move to the left.
        ASSERT_GE(centres[degrees][0], 0.0f) << degrees << " degrees: no marker drawn";
    }
    // Without a face, or with a pose that is not a number, the neck stays.
    CEkMatrix4x4 turned;
    turned.rotate(30.0f, 0.0f, 0.0f, 1.0f);
    values->SetFloatArray(CEkCustomAvatarDesc::ParamFacePose, turned.constData(), 16);
    // The pose still says 30 degrees, so only the missing face can keep the neck at rest.
    values->SetIntVal(CEkCustomAvatarDesc::ParamFaceIndex, -1);
    const std::array<float, 2> noFace = markerCentre(renderOnce(of, input, values, shared), width);
    // The face is back, which leaves the NaN values as the only reason for the neck not to turn.
    values->SetIntVal(CEkCustomAvatarDesc::ParamFaceIndex, 0);
    std::vector<float> nan(16, std::nanf(""));
    values->SetFloatArray(CEkCustomAvatarDesc::ParamFacePose, nan.data(), 16);
    const std::array<float, 2> nanPose = markerCentre(renderOnce(of, input, values, shared), width);
    for (const auto& [what, centre] :
         {std::make_pair("no face", noFace), std::make_pair("NaN pose", nanPose)}) {
        // Half a pixel around the resting place is much less than the 4 pixels asked of a real
        // turn, so a neck that followed the pose would be noticed.
        EXPECT_NEAR(centre[0], centres[0][0], 0.5f) << what;
        EXPECT_NEAR(centre[1], centres[0][1], 0.5f) << what;
    }
    // x grows to the right, so a move to the left lowers it. A positive angle about z turns
    // anticlockwise and carries a marker above the neck to the left.
    EXPECT_LT(centres[30][0], centres[0][0] - 4.0f);
    EXPECT_GT(centres[-30][0], centres[0][0] + 4.0f);
    // Turned either way by the same angle, the marker stays level.
    EXPECT_NEAR(centres[30][1], centres[-30][1], 1.0f);
}

} // namespace
