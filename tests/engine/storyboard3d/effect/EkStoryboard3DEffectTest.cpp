// The "storyboard3d" effect as the graph uses it: creation, the frames it
// prepares (pass-through, resource folder, scene time, camera, sources),
// its render passes and their buffers.
#include "engine/render/api/XraRenderBuffer.h"
#include "engine/render/api/XraTextureFormat.h"
#include "engine/storyboard/effects/EkStoryboardImageCache.h"
#include "engine/storyboard3d/model/EkStoryboard3DBonePhysics.h"
#include "engine/storyboard3d/model/EkStoryboard3DMeshLayer.h"
#include "engine/storyboard3d/scene/EkStoryboard3DImageSource.h"
#include "engine/storyboard3d/scene/EkStoryboard3DLayer.h"
#include "engine/storyboard3d/scene/EkStoryboard3DScene.h"
#include "tests/engine/storyboard3d/effect/EkStoryboard3DEffectRig.h"
#include "tests/engine/storyboard3d/effect/EkStoryboard3DImportGate.h"
#include "tests/engine/storyboard3d/effect/EkStoryboard3DTestFakeFaceRegistry.h"
#include "tests/engine/storyboard3d/model/EkModelTestFixtures.h"

#include <filesystem>
#include <fstream>

namespace {

// The source "in1" is mapped to ':1' by the default source table, so this plane shows the first
// input and not a white surface. The picture comparisons against the input rest on that.
const std::string kWhitePlane = "<layer id='P' geometryType='plane' source='in1'/>";

// Atomic because a model import can run on the preloader thread as well as in a render call. The
// hook is a plain function pointer without state of its own, so the count has to live at namespace
// scope and be set to zero by the test that uses it.
std::atomic<int> g_effectImports{0};
void countEffectImport(const CEkString&)
{
    ++g_effectImports;
}

class EkStoryboard3DEffectTest : public EkStoryboard3DEffectRig {};

TEST(EkStoryboard3DCreationTest, WithoutResourceManagerNothingIsMade)
{
    // A plain TEST has no rig whose SetUp registers the effects, so the registration is done here.
    // Without it the lookup by name could fail for another reason than the null manager.
    EkRegisterStoryboard3DEffectsOnce();
    IEkVideoEffect* made = nullptr;
    EXPECT_EQ(EkCreateVideoEffect("storyboard3d", nullptr, false, &made), EkErrNullPointer);
    EXPECT_EQ(made, nullptr);
    EXPECT_EQ(EkCreateStoryboard3DEffect("storyboard3d", nullptr, true, &made), EkErrNullPointer);
    EXPECT_EQ(made, nullptr);
    // With a null result pointer as well, the factory has to report the error without writing
    // through that pointer.
    EXPECT_EQ(EkCreateStoryboard3DEffect("storyboard3d", nullptr, true, nullptr), EkErrNullPointer);
}

TEST_F(EkStoryboard3DEffectTest, NewSettingsHoldTheDefaults)
{
    SEkColor background;
    m_settings->GetColorVal(Desc::ParamBackgroundColor, &background);
    EXPECT_EQ(background.red, 0.0f);
    EXPECT_EQ(background.green, 0.0f);
    EXPECT_EQ(background.blue, 0.0f);
    EXPECT_EQ(background.alpha, 1.0f);
    EXPECT_TRUE(m_settings->GetBooleanVal(Desc::ParamClearCacheOnLoad));
    // All these switches start off, unlike the cache clearing above. The id is streamed into the
    // failure message because the loop would otherwise not tell which parameter was wrong.
    for (int32_t id : {Desc::ParamDrawBackgroundImage, Desc::ParamStretchTime,
                       Desc::ParamFaceMatrixMode, Desc::ParamFacePoseOnly, Desc::ParamNoBonePhysics,
                       Desc::ParamAbsoluteResourcePath, Desc::ParamUpdateFbxCompanionFile})
        EXPECT_FALSE(m_settings->GetBooleanVal(id)) << id;
}

// Frames that have nothing to draw show the first input over the
// background colour, whatever the output held before.
struct SPassThroughCase {
    const char* name;
    std::string description;
    // Replaces all three times of the settings, which SetUp had made valid, with INT64_MIN.
    bool unknownTimes;
    // A message the render has to log, or null when the case expects none in particular; the test
    // then leaves the log unchecked.
    const char* logged;
};

class EkStoryboard3DPassThroughTest : public EkStoryboard3DEffectRig,
                                      public ::testing::WithParamInterface<SPassThroughCase> {};

TEST_P(EkStoryboard3DPassThroughTest, RendersTheFirstInput)
{
    const SPassThroughCase& c = GetParam();
    describe(c.description);
    if (c.unknownTimes)
        m_settings->SetTimes(INT64_MIN, INT64_MIN, INT64_MIN);
    IEkVideoFrame* in = input();
    IEkVideoFrame* out = output();
    // What a frame left undefined would show.
    write(out, EkRgbaImage(size_t(kWidth * kHeight * 4), 0.5f), false);
    // Created after the settings and frames are ready, so that the messages searched are those
    // from making the context and rendering.
    EkLogCapture log;
    ASSERT_EQ(render({in}, out, context()), EkOk);
    EXPECT_LE(EkMaxDifference255(picture(out), picture(in)), 1);
    if (c.logged) {
        EXPECT_TRUE(log.contains(c.logged)) << log.text();
    }
}

// Each case stops the scene at another point: no text, text that doesn't parse, no layers, a scene
// without height, times that can't be used, and layers too faint to see. An opacity of 0.0005 is
// about 0.13 of a 1/255 step, so such a layer could not change an 8-bit pixel. All of them still
// return EkOk, since having nothing to draw is no error.
INSTANTIATE_TEST_SUITE_P(
    Frames, EkStoryboard3DPassThroughTest,
    ::testing::Values(
        SPassThroughCase{"NoDescription", "", false, nullptr},
        SPassThroughCase{"Malformed", "<storyboard3d><objectTable>", false, nullptr},
        SPassThroughCase{"NoLayer", EkStoryboard3DSceneText(""), false, nullptr},
        SPassThroughCase{"NoSceneHeight", EkStoryboard3DSceneText(kWhitePlane, "sceneHeight='0'"),
                         false, nullptr},
        SPassThroughCase{"UnknownTimes", EkStoryboard3DSceneText(kWhitePlane), true,
                         "Current time or start time is invalid!"},
        SPassThroughCase{
            "AllLayersTransparent",
            EkStoryboard3DSceneText("<layer id='P' geometryType='plane' source='in1'><paramSet>"
                                    "<param name='opacity' value='0.0005'/></paramSet></layer>",
                                    "zBuffer='false'"),
            false, nullptr}),
    [](const ::testing::TestParamInfo<SPassThroughCase>& info) { return info.param.name; });

// A plane of the input's size fills the default camera's view exactly.
TEST_F(EkStoryboard3DEffectTest, PlaneOfTheInputCoversTheOutput)
{
    describe(EkStoryboard3DSceneText(kWhitePlane));
    IEkVideoFrame* in = input();
    IEkVideoFrame* out = output();
    ASSERT_EQ(render({in}, out, context()), EkOk);
    // A drawn plane may differ by 3 steps where the pass-through cases allow 1, because here the
    // picture goes through the camera and the scene's render passes.
    EXPECT_LE(EkMaxDifference255(picture(out), picture(in)), 3);
}

// A transition draws its second input; the same description used as a
// filter (parsed for two inputs before) logs and leaves the layer white.
TEST_F(EkStoryboard3DEffectTest, SecondInputOnlyInTransitions)
{
    describe(EkStoryboard3DSceneText("<layer id='P' geometryType='plane' source='in2'/>"));
    // Both uses share one context on purpose: the second one then meets a description that was
    // already parsed and drawn with two inputs. A fresh context would not cover that change from
    // transition to filter.
    CEkStoryboard3DEffectContext* shared = context();
    IEkVideoFrame* first = input();
    IEkVideoFrame* second = input("smptebars");
    IEkVideoFrame* out = output();
    ASSERT_EQ(render({first, second}, out, shared), EkOk);
    EXPECT_LE(EkMaxDifference255(picture(out), picture(second)), 3);

    EkLogCapture log;
    SEkStoryboard3DFrameState frame;
    prepare({first}, shared, frame);
    // The text has to match the logged message letter for letter, its spelling included.
    EXPECT_TRUE(log.contains("Try to access input video 2 while this is not a transtion effect!"))
        << log.text();
    // The source keeps its entry in the frame state when its input is absent, but the entry holds
    // no texture. Code that walks the map therefore has to check the texture and not just the
    // presence of the entry.
    ASSERT_EQ(frame.sourceTextures.size(), 1u);
    EXPECT_FALSE(frame.sourceTextures.begin()->second.texture);
    ASSERT_EQ(render({first}, out, shared), EkOk);
    const EkRgbaImage shown = picture(out);
    // Index of the first channel of the middle pixel, four floats to a pixel: (90 * 320 + 160) * 4
    // = 115840. The plane covers the view, so one pixel inside it is enough to tell white from the
    // test pictures.
    const size_t centre = (size_t(kHeight / 2) * kWidth + kWidth / 2) * 4;
    for (size_t c = 0; c < 4; ++c)
        EXPECT_NEAR(shown[centre + c], 1.0f, 1.0f / 255.0f) << c;
}

TEST_F(EkStoryboard3DEffectTest, DepthBufferFailureDrawsNothing)
{
    describe(EkStoryboard3DSceneText(kWhitePlane));
    // Set on the rig's own effect, which SetUp makes anew for each test. The failure has to reach
    // the caller as EkErrOutOfMemory; it is not turned into a pass-through frame that returns
    // EkOk.
    storyboard()->failDepthBuffersForTesting(true);
    EkLogCapture log;
    EXPECT_EQ(render({input()}, output(), context()), EkErrOutOfMemory);
    EXPECT_TRUE(log.contains("Can't alloc depth render buffer in stroyboard 3d!")) << log.text();
}

// The depth format the device allows, multisampled with anti-aliasing, and
// the half-float colour buffer of an RGBA16F output.
struct SBufferCase {
    const char* name;
    // This flag and the next one can only take a format away from the device, never add one,
    // because the test combines them with the real capabilities.
    bool depth24;
    bool depth32F;
    bool antiAliasing;
    int32_t outputFormat;
    // The index given to renderBufferAt. In the cases below the slot depends on both the depth
    // format and the multisampling: D32F is expected in slot 6 with single samples and in slot 7
    // when multisampled.
    uint32_t depthSlot;
    int32_t depthFormat;
};

class EkStoryboard3DBufferTest : public EkStoryboard3DEffectRig,
                                 public ::testing::WithParamInterface<SBufferCase> {};

TEST_P(EkStoryboard3DBufferTest, PassesTakeTheirBuffers)
{
    const SBufferCase& c = GetParam();
    describe(EkStoryboard3DSceneText(kWhitePlane, c.antiAliasing ? "antiAliasing='true'" : ""));
    IEkVideoFrame* in = input();
    IEkVideoFrame* out = output(c.outputFormat);
    // The first frame brings the renderer up; then the device loses the
    // deeper formats the case leaves out.
    CEkStoryboard3DEffectContext* used = context();
    ASSERT_EQ(render({in}, out, used), EkOk);
    CEkStoryboard3DRenderResources& resources = storyboard()->renderResources();
    SEkStoryboard3DCapabilities caps = resources.capabilities();
    // The format a case expects has to exist on the device in use, so the case is skipped where it
    // doesn't. D16 has no such check, being what remains when both deeper formats are off.
    if ((c.depthFormat == XraFormatD24 && !caps.supportsDepth24) ||
        (c.depthFormat == XraFormatD32F && !caps.supportsDepth32F) ||
        (c.antiAliasing && caps.noMultisampling))
        GTEST_SKIP() << "the device lacks the format";
    // Combined with the real value so that a format the device lacks is never switched on. For the
    // Depth24 case on a device with both formats, this leaves depth24 true and depth32F false, and
    // D24 is expected although the first frame could use D32F.
    caps.supportsDepth24 = caps.supportsDepth24 && c.depth24;
    caps.supportsDepth32F = caps.supportsDepth32F && c.depth32F;
    resources.setCapabilitiesForTesting(caps);
    // Has to come after the new capabilities are set and before the next render, since the buffers
    // of the first frame were chosen under the old capabilities.
    resources.trim();
    ASSERT_EQ(render({in}, out, used), EkOk);
    CXraRenderBuffer* depth = storyboard()->renderBufferAt(c.depthSlot);
    ASSERT_NE(depth, nullptr);
    EXPECT_EQ(depth->GetFormat(), c.depthFormat);
    EXPECT_EQ(depth->GetSampleCount(), c.antiAliasing ? caps.maxSamples : 1);
    if (c.antiAliasing) {
        EXPECT_EQ(caps.maxSamples, 4);
        // The colour buffer follows the output format: slot 1 holds the half-float buffer of an
        // RGBA16F output, slot 0 the RGBA8 one. It is looked at only with anti-aliasing, where the
        // passes draw into a multisampled buffer that is then resolved into the output.
        const uint32_t colorSlot = c.outputFormat == EK_PIXFMT_TEXTURE_RGBA16F ? 1 : 0;
        CXraRenderBuffer* color = storyboard()->renderBufferAt(colorSlot);
        ASSERT_NE(color, nullptr);
        EXPECT_EQ(color->GetFormat(),
                  colorSlot ? int32_t(XraFormatRGBA16F) : int32_t(XraFormatRGBA8));
        EXPECT_EQ(color->GetSampleCount(), 4);
    }
    // Resolved or not, the plane shows the input.
    EXPECT_LE(EkMaxDifference255(picture(out), picture(in)), 3);
    // Buffers are kept from frame to frame.
    ASSERT_EQ(render({in}, out, used), EkOk);
    // Compares addresses: the slot has to hold the very same buffer object after another frame,
    // not a new one of equal format.
    EXPECT_EQ(storyboard()->renderBufferAt(c.depthSlot), depth);
}

// Read in order, the rows give the preference of the depth formats: D32F when it is available,
// else D24, else D16. The last two rows differ in the output format alone, so the depth slot stays
// 7 while the colour slot changes from 0 to 1.
INSTANTIATE_TEST_SUITE_P(
    Formats, EkStoryboard3DBufferTest,
    ::testing::Values(
        SBufferCase{"Depth16", false, false, false, EK_PIXFMT_TEXTURE_RGBA8, 2, XraFormatD16},
        SBufferCase{"Depth24", true, false, false, EK_PIXFMT_TEXTURE_RGBA8, 4, XraFormatD24},
        SBufferCase{"Depth32F", true, true, false, EK_PIXFMT_TEXTURE_RGBA8, 6, XraFormatD32F},
        SBufferCase{"Multisampled", true, true, true, EK_PIXFMT_TEXTURE_RGBA8, 7, XraFormatD32F},
        SBufferCase{"HalfFloatMultisampled", true, true, true, EK_PIXFMT_TEXTURE_RGBA16F, 7,
                    XraFormatD32F}),
    [](const ::testing::TestParamInfo<SBufferCase>& info) { return info.param.name; });

// Where relative resource paths resolve.
TEST_F(EkStoryboard3DEffectTest, ResourceFolderRules)
{
    const std::string file = m_folder + "/scene.xml";
    std::ofstream(file) << EkStoryboard3DSceneText("");
    struct SCase {
        const char* what;
        bool fromFile;
        const char* resourceDir;
        bool absolute;
        std::string folder;
    };
    // A given resource folder wins over the folder of the description file, and a missing final
    // slash is added, so "/res" becomes "/res/". Without a resource folder the file's own folder
    // is used, or "/" for a description string. Absolute paths leave the folder empty even though
    // "/res" is set, so that nothing is put before them.
    const SCase cases[] = {
        {"string, no folder", false, "", false, "/"},
        {"string, resource folder", false, "/res", false, "/res/"},
        {"file, no folder", true, "", false, m_folder + "/"},
        {"file, resource folder", true, "/res", false, "/res/"},
        {"absolute paths", true, "/res", true, ""},
    };
    for (const SCase& c : cases) {
        // The settings are shared by all cases, so every parameter is written each time, the empty
        // file name included. The description string is set in the file cases too, which shows
        // that the file decides the folder when both are present.
        m_settings->SetStringVal(Desc::ParamDescriptionFile,
                                 CEkString(c.fromFile ? file.c_str() : ""));
        describe(EkStoryboard3DSceneText(""));
        m_settings->SetStringVal(Desc::ParamResourceDir, CEkString(c.resourceDir));
        m_settings->SetBooleanVal(Desc::ParamAbsoluteResourcePath, c.absolute);
        CEkStoryboard3DEffectContext* used = context();
        SEkStoryboard3DFrameState frame;
        prepare({input()}, used, frame);
        // The folder is checked in the frame state and in the context, because preparation stores
        // it in both and they have to agree.
        EXPECT_EQ(std::string(frame.resourceFolder.toUtf8().constData()), c.folder) << c.what;
        EXPECT_EQ(std::string(used->resourceFolder().toUtf8().constData()), c.folder) << c.what;
    }
}

// A 1 second scene in a 2 second effect, half a second in.
TEST_F(EkStoryboard3DEffectTest, StretchTimeMapsTheEffectOntoTheScene)
{
    struct SCase {
        const char* what;
        bool transition;
        bool stretchTime;
        const char* sceneStretch;
        double time;
    };
    // SetUp's times put the effect at 0.5 s of 2 s. Real time gives 500 ms; stretching gives 0.5 /
    // 2 * 1000 = 250 ms of the scene's 1000. A transition obeys the effect's parameter and a
    // filter the stretch attribute of its scene. Each row sets the other switch to the opposite
    // value, so reading the wrong one gives the wrong time.
    const SCase cases[] = {
        {"transition in real time", true, false, "true", 500.0},
        {"transition stretched", true, true, "false", 250.0},
        {"filter in real time", false, true, "false", 500.0},
        {"filter stretched by its scene", false, false, "true", 250.0},
    };
    for (const SCase& c : cases) {
        describe(
            EkStoryboard3DSceneText(kWhitePlane, std::string("stretch='") + c.sceneStretch + "'"));
        m_settings->SetBooleanVal(Desc::ParamStretchTime, c.stretchTime);
        SEkStoryboard3DFrameState frame;
        std::vector<IEkVideoFrame*> inputs{input()};
        if (c.transition)
            inputs.push_back(input("smptebars"));
        prepare(inputs, context(), frame);
        EXPECT_DOUBLE_EQ(frame.time, c.time) << c.what;
        EXPECT_EQ(frame.isTransition, c.transition) << c.what;
    }
}

TEST_F(EkStoryboard3DEffectTest, FaceMatricesNeedSixteenFloatsEach)
{
    describe(EkStoryboard3DSceneText(kWhitePlane));
    m_settings->SetBooleanVal(Desc::ParamFaceMatrixMode, true);
    float pose[16], adjustment[16];
    for (int i = 0; i < 16; ++i) {
        // Every fifth element of a 4x4 matrix is on its diagonal: indices 0, 5, 10 and 15.
        pose[i] = i % 5 == 0 ? 2.0f : 0.0f;
        adjustment[i] = i % 5 == 0 ? 1.0f : 0.0f;
    }
    // The loop put 2 into the last diagonal element as well. Set back to 1, the pose scales x, y
    // and z but leaves the homogeneous coordinate alone.
    pose[15] = 1.0f;
    pose[12] = 10.0f;       // column-major: translation x
    adjustment[13] = 20.0f; // translation y
    m_settings->SetFloatArray(Desc::ParamFacePoseMatrix, pose, 16);
    // One float short on purpose. The complete pose is not used by itself then: the whole face
    // matrix stays the identity, while the frame remains in face mode.
    m_settings->SetFloatArray(Desc::ParamFaceAdjustMatrix, adjustment, 15);
    {
        EkLogCapture log;
        SEkStoryboard3DFrameState frame;
        storyboard()->setupCamera(frame, m_settings);
        EXPECT_TRUE(log.contains("Wrong face matrices data!")) << log.text();
        EXPECT_TRUE(frame.faceMatrix.isIdentity());
        EXPECT_TRUE(frame.faceMode);
    }
    m_settings->SetFloatArray(Desc::ParamFaceAdjustMatrix, adjustment, 16);
    for (bool poseOnly : {false, true}) {
        m_settings->SetBooleanVal(Desc::ParamFacePoseOnly, poseOnly);
        SEkStoryboard3DFrameState frame;
        storyboard()->setupCamera(frame, m_settings);
        const CEkVector3D mapped = frame.faceMatrix.map(CEkVector3D(1.0f, 1.0f, 1.0f));
        // pose: scale 2 then x + 10; adjustment: y + 20 first.
        EXPECT_FLOAT_EQ(mapped.x(), 12.0f) << poseOnly;
        // With the adjustment applied first, y is (1 + 20) * 2 = 42; the opposite order would give
        // 1 * 2 + 20 = 22. The pose alone gives 1 * 2 = 2. The x value is 1 * 2 + 10 = 12 both
        // times, as the adjustment doesn't move x.
        EXPECT_FLOAT_EQ(mapped.y(), poseOnly ? 2.0f : 42.0f) << poseOnly;
        EXPECT_TRUE(frame.view.isIdentity());
    }
}

// A realtime context shows the input until its preloading is done, then
// the scene: a white picture as tall as the input, filling the view.
TEST_F(EkStoryboard3DEffectTest, RealtimeContextShowsTheInputUntilPreloaded)
{
    // The plane takes a picture file instead of an input, so the scene (white) and the
    // pass-through frame (the test picture) can't be mistaken for each other.
    describe(EkStoryboard3DSceneText("<layer id='P' geometryType='plane' source='pic'/>", "",
                                     "<imageSource id='pic' path='white.png'/>"));
    ASSERT_EQ(
        std::system(("convert -size 320x180 xc:white 'png:" + m_folder + "/white.png' 2>/dev/null")
                        .c_str()),
        0);
    m_settings->SetStringVal(Desc::ParamResourceDir, CEkString(m_folder.c_str()));
    CEkStoryboard3DEffectContext* live = context(true);
    IEkVideoFrame* in = input();
    IEkVideoFrame* out = output();
    ASSERT_EQ(render({in}, out, live), EkOk);
    EXPECT_LE(EkMaxDifference255(picture(out), picture(in)), 1);
    // The wait can only follow a first render: CreateContext gets no settings, so the description
    // and the resource folder reach the context through the render call.
    live->waitForPreload();
    EXPECT_TRUE(live->isPreloaded());
    ASSERT_EQ(render({in}, out, live), EkOk);
    EXPECT_LE(EkMaxDifference255(picture(out), EkRgbaImage(size_t(kWidth * kHeight * 4), 1.0f)), 3);
}

// The graph may drop an effect while contexts of it live on: such a context
// is released safely later, whether its description came from a file (kept
// by the effect's registry) or a string, and whether it was still queued on
// the effect's preloader; meanwhile another instance can render with it.
TEST_F(EkStoryboard3DEffectTest, ContextsOutliveTheirEffect)
{
    const std::string file = m_folder + "/plane.xml";
    std::ofstream(file) << EkStoryboard3DSceneText(kWhitePlane);
    IEkVideoFrame* in = input();
    IEkVideoFrame* out = output();
    for (const bool fromFile : {true, false}) {
        for (const bool realtime : {false, true}) {
            SCOPED_TRACE(::testing::Message() << "file " << fromFile << " realtime " << realtime);
            m_settings->SetStringVal(Desc::ParamDescriptionFile,
                                     CEkString(fromFile ? file.c_str() : ""));
            describe(EkStoryboard3DSceneText(kWhitePlane));
            for (const bool renderedElsewhere : {false, true}) {
                // Made here and not through the rig, so this test holds the reference and releases
                // it itself, before the context.
                IEkVideoEffect* gone = nullptr;
                ASSERT_EQ(EkCreateVideoEffect("storyboard3d", m_manager, true, &gone), EkOk);
                IEkEffectContext* kept = nullptr;
                ASSERT_EQ(gone->CreateContext(realtime, &kept), EkOk);
                std::vector<IEkVideoFrame*> frames{in};
                EXPECT_EQ(gone->Render(frames.data(), 1, out, m_settings, kept, 0), EkOk);
                gone->Release();
                if (renderedElsewhere) {
                    auto* context3D = dynamic_cast<CEkStoryboard3DEffectContext*>(kept);
                    ASSERT_EQ(render({in}, out, context3D), EkOk);
                    // A realtime context may still show the input on the first render by the other
                    // effect. After the wait the second render has to draw the scene; for a
                    // context that isn't realtime both renders draw it.
                    context3D->waitForPreload();
                    ASSERT_EQ(render({in}, out, context3D), EkOk);
                    EXPECT_LE(EkMaxDifference255(picture(out), picture(in)), 3);
                }
                // This context was never added to the rig's list, so it is released here and
                // TearDown doesn't release it again.
                kept->Release();
            }
        }
    }
}

// The bone physics of a model layer carries over from frame to frame in the
// context's state of the model for the instance number of parameter 1050;
// parameter 1400 leaves every state alone.
TEST_F(EkStoryboard3DEffectTest, ModelLayersKeepTheirBonePhysicsPerInstance)
{
    describe(EkStoryboard3DSceneText(EkStoryboard3DModelLayer("chain.gltf")));
    m_settings->SetStringVal(Desc::ParamResourceDir, CEkString(EkWriteModelFixtures().c_str()));
    CEkStoryboard3DEffectContext* used = context();
    IEkVideoFrame* in = input();
    CEkString folder;
    // Prepares one frame without drawing and returns its scene time, which the checks compare with
    // the time stored in the physics state. It also records the resource folder that the state
    // lookup below needs, so an update has to run before the first lookup.
    const auto update = [&](int64_t at, int32_t instance, bool noPhysics) {
        m_settings->SetTimes(at, 0, 2000000);
        m_settings->SetIntVal(Desc::ParamPhysicsInstance, instance);
        m_settings->SetBooleanVal(Desc::ParamNoBonePhysics, noPhysics);
        SEkStoryboard3DFrameState frame;
        prepare({in}, used, frame);
        EXPECT_FALSE(frame.layers.empty());
        folder = frame.resourceFolder;
        return frame.time;
    };
    const auto state = [&](int32_t instance) {
        // Finds the model of the first layer in the context under the folder of the last update,
        // then its physics state for the given instance number.
        CEkStoryboard3DModel* model = used->getScene(
            used->description()->layers.front()->geometryEffect.get(), folder, true, true);
        EXPECT_NE(model, nullptr);
        return model ? used->physicsState(*model, instance) : nullptr;
    };

    const double first = update(500000, -1, false);
    SEkStoryboard3DPhysicsState* unnumbered = state(-1);
    ASSERT_NE(unnumbered, nullptr);
    EXPECT_FALSE(unnumbered->chains.empty());
    EXPECT_EQ(unnumbered->lastTime, first);
    const double second = update(600000, -1, false);
    EXPECT_GT(second, first);
    // The same state object is continued by the next frame; a new one for each frame would lose
    // the motion of the bones.
    EXPECT_EQ(state(-1), unnumbered);
    EXPECT_EQ(unnumbered->lastTime, second);

    // Another instance number gets a state of its own: it takes the new time, while the state of
    // instance -1 stays at the second frame.
    const double third = update(700000, 3, false);
    EXPECT_EQ(state(3)->lastTime, third);
    EXPECT_EQ(unnumbered->lastTime, second);

    // The time moves on but physics is off, so even the state of the instance being rendered keeps
    // the time of the third frame.
    update(800000, 3, true);
    EXPECT_EQ(state(3)->lastTime, third);
    EXPECT_EQ(unnumbered->lastTime, second);
}

// A model imported without its own textures shows the image of parameter
// 1300 (under the resource folder) as the diffuse texture of every mesh; a
// ".caf" image is a sequence.
TEST_F(EkStoryboard3DEffectTest, UntexturedModelsTakeTheDefaultDiffuseImage)
{
    const std::string fixtures = EkWriteModelFixtures();
    // A local object that is installed by address, so it has to stay alive for as long as it is
    // installed; the last line of the test removes it before it goes out of scope.
    CTestFakeFaceRegistry registry(CEkString((fixtures + "/skinned.glb").c_str()));
    EkInstallStoryboard3DFakeFaceRegistry(&registry);
    describe(EkStoryboard3DSceneText(EkStoryboard3DModelLayer("default-fake-face.fbx")));
    m_settings->SetStringVal(Desc::ParamResourceDir, CEkString(m_folder.c_str()));
    CEkStoryboard3DEffectContext* used = context();
    IEkVideoFrame* in = input();
    // The upper-case extension checks that ".caf" is recognised whatever its case. Neither image
    // is written to the folder: the path and the sequence flag are set without the file being
    // there.
    for (const char* image : {"skin.png", "skin.CAF"}) {
        SCOPED_TRACE(image);
        m_settings->SetStringVal(Desc::ParamDefaultDiffuseImage, CEkString(image));
        SEkStoryboard3DFrameState frame;
        prepare({in}, used, frame);
        ASSERT_GE(frame.layers.size(), 2u) << "every mesh of the model";
        for (const auto& layer : frame.layers) {
            // Has to hold before the static_cast below, which treats the layer as one of a model
            // scene without checking.
            ASSERT_EQ(layer->geometryType(), 6);
            const auto& diffuse = static_cast<CEkStoryboard3DSceneLayerInfo&>(*layer)
                                      .textureSlots[SEkStoryboard3DSceneMaterial::Diffuse];
            // Joined without a separator because the resource folder already ends in a slash.
            EXPECT_EQ(diffuse.path, frame.resourceFolder + CEkString(image));
            EXPECT_EQ(diffuse.isSequence, std::string(image) == "skin.CAF");
        }
    }
    EkInstallStoryboard3DFakeFaceRegistry(nullptr);
}

// A model that fails to import is skipped and asked for again next frame.
TEST_F(EkStoryboard3DEffectTest, FailedModelImportIsRetriedNextFrame)
{
    describe(EkStoryboard3DSceneText(
        "<layer id='M' geometryType='geometryLoader'><geometryParamSet>"
        "<param name='modelFile' value='missing.obj'/></geometryParamSet></layer>"));
    m_settings->SetStringVal(Desc::ParamResourceDir, CEkString(m_folder.c_str()));
    // Set to zero before the hook is installed, so that only the imports of this test are counted.
    g_effectImports = 0;
    EkSetStoryboard3DModelImportHookForTesting(&countEffectImport);
    CEkStoryboard3DEffectContext* used = context();
    IEkVideoFrame* in = input();
    IEkVideoFrame* out = output();
    for (int frame = 0; frame < 2; ++frame)
        EXPECT_EQ(render({in}, out, used), EkOk);
    EkSetStoryboard3DModelImportHookForTesting(nullptr);
    // One import for each of the two frames; a remembered failure would give 1. The failed model
    // isn't cached either, and the render still returns EkOk without it.
    EXPECT_EQ(g_effectImports.load(), 2);
    EXPECT_EQ(used->cachedModelCount(), 0u);
}

// The render thread sets a context's resource folder every frame, also while
// the preloader thread works on it: the worker keeps to the folder the
// context was queued with. Here the worker is held inside the model import
// while a frame moves the folder; the picture after the model then comes
// from the folder it was queued with.
TEST_F(EkStoryboard3DEffectTest, AQueuedContextKeepsTheFolderItsPreloaderReads)
{
    const std::string queuedWith = m_folder + "/queued";
    const std::string changedTo = m_folder + "/changed";
    std::filesystem::create_directories(queuedWith);
    std::filesystem::create_directories(changedTo);
    // Only the first folder gets the picture. A worker that followed the folder change would look
    // for it in an empty folder and the cache check at the end would fail.
    ASSERT_EQ(std::system(("convert -size 8x8 xc:white 'png:" + queuedWith + "/pic.png'").c_str()),
              0);
    // The order of the layers matters: the model comes first, so the worker stops in its import
    // before it has read the picture of the plane.
    describe(EkStoryboard3DSceneText(EkStoryboard3DModelLayer("held.obj") +
                                         "<layer id='P' geometryType='plane' source='pic'/>",
                                     "", "<imageSource id='pic' path='pic.png'/>"));
    CEkStoryboard3DImportGate& gate = CEkStoryboard3DImportGate::instance();
    // The gate is a single shared object, so what an earlier use left in it is cleared before the
    // hook can be called.
    gate.reset();
    EkSetStoryboard3DModelImportHookForTesting(&CEkStoryboard3DImportGate::hook);
    // Whatever fails, the worker is let go and the hook removed.
    struct SGateGuard {
        CEkStoryboard3DImportGate& gate;
        // Runs when the test body ends, a failed ASSERT included, and so before TearDown releases
        // the context whose worker may still be held. On the normal path the gate has been opened
        // already and is opened a second time here.
        ~SGateGuard()
        {
            gate.open();
            EkSetStoryboard3DModelImportHookForTesting(nullptr);
        }
    } guard{gate};

    m_settings->SetStringVal(Desc::ParamResourceDir, CEkString(queuedWith.c_str()));
    CEkStoryboard3DEffectContext* live = context(true);
    IEkVideoFrame* in = input();
    IEkVideoFrame* out = output();
    ASSERT_EQ(render({in}, out, live), EkOk);
    // From here on the worker is known to be inside the import, so the folder change below falls
    // in the middle of its work and not before it.
    gate.waitForArrivals(1);
    m_settings->SetStringVal(Desc::ParamResourceDir, CEkString(changedTo.c_str()));
    ASSERT_EQ(render({in}, out, live), EkOk);
    // The context already reports the new folder while the worker is still held, so the worker
    // can't be reading its folder from here.
    EXPECT_EQ(live->resourceFolder(), CEkString((changedTo + "/").c_str()));
    gate.open();
    live->waitForPreload();

    // One arrival means that the worker alone imported the model; neither of the two frames
    // rendered meanwhile started an import.
    EXPECT_EQ(gate.arrived(), std::vector<std::string>{"held.obj"});
    ASSERT_NE(live->imageCache(), nullptr);
    // The cache is looked up by the full path, so a hit shows which folder the worker read from.
    // The count of 1 rules out a second entry from the other folder.
    EXPECT_TRUE(live->imageCache()->find(CEkString((queuedWith + "/pic.png").c_str()), nullptr));
    EXPECT_EQ(live->imageCache()->count(), 1);
}

} // namespace
