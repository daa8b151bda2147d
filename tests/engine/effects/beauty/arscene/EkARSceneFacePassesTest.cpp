// The face passes of an "ar scene": dependents drawn face after face,
// face-only beauty and regional effects confined by feathered polygons.
#include "engine/effects/beauty/arscene/EkARSceneDescription.h"
#include "engine/effects/beauty/arscene/EkARSceneEffects.h"
#include "engine/effects/beauty/arscene/EkARSceneFaceOnlyPolygon.h"
#include "engine/effects/beauty/arscene/EkARSceneFrameState.h"
#include "engine/effects/color/EkFillColor.h"
#include "engine/effects/framework/EkCountedReferences.h"
#include "engine/render/frames/EkGpuVideoFrameAllocator.h"
#include "engine/render/frames/EkTextureManager.h"
#include "tests/engine/effects/beauty/arscene/EkARSceneTestObjects.h"
#include "tests/engine/effects/beauty/arscene/EkARSceneTestRig.h"
#include "tests/engine/effects/geometry/EkShapeMaskReference.h"
#include "tests/engine/storyboard/effects/EkCountingFrameAllocator.h"
#include "tests/support/EkTestFolders.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <limits>

namespace {

// The frame splits into two 80 by 80 halves, so faces centred at (40, 40) and (120, 40) each sit
// in the middle of one half, and normalised x = 0 falls on pixel 80.
constexpr int32_t kFacePassWidth = 160, kFacePassHeight = 80;
// Single precision is enough here: the values derived from it are landmark positions and rotated
// points compared with a tolerance.
constexpr float kPi = 3.14159265f;
// What the painting stand-ins draw.
constexpr SEkColor kPaint{1.0f, 0.0f, 1.0f, 1.0f};

class EkARSceneFacePassesTest : public EkARSceneEffectTest {
protected:
    // Teardown runs against the order of creation: the base class goes first, then the manager
    // that was created over `counting`, and last the allocator itself. Both pointers are null in
    // tests that never call countFrames().
    void TearDown() override
    {
        EkARSceneEffectTest::TearDown();
        if (sceneManager) {
            sceneManager->Shutdown();
            sceneManager->Release();
        }
        if (counting)
            counting->Release();
    }
    // The instances made afterwards allocate through `counting`.
    void countFrames()
    {
        // The test keeps the reference from this `new` until TearDown(). It wraps the regular GPU
        // allocator, so frames still come from real textures unless a failure is requested.
        counting = new EkCountingFrameAllocator(m_gpuAllocator);
        ASSERT_EQ(CreateVideoEffectResourceManager(m_hostAllocator, counting, true, &sceneManager),
                  EkOk);
    }
    // The instance (after the stand-ins of `observed` are chosen), its
    // context and settings, and the frame state over them.
    void makeInstance()
    {
        made = scene();
        ASSERT_EQ(made->init(), EkOk);
        IEkEffectContext* context = nullptr;
        ASSERT_EQ(made->CreateContext(false, &context), EkOk);
        m_objects.push_back(context);
        arContext = static_cast<CEkARSceneContext*>(context);
        values = sceneSettings(made);
        values->SetTimes(5000000, 0, 10000000);
        // Passes receive one state object that points at the settings and the context, so a test
        // can change a setting through `values` and the next pass sees it.
        state.frameRect = {kFacePassWidth, kFacePassHeight, 0, 0};
        state.settings = values;
        state.context = arContext;
        // The source carries a test picture while the destination gets none, so a test that must
        // tell a copy from an untouched frame writes a flat colour into the destination first.
        source = gpuFrame(EK_PIXFMT_TEXTURE_RGBA8, state.frameRect,
                          EkTestSourcePicture(kFacePassWidth, kFacePassHeight), true);
        destination = gpuFrame(EK_PIXFMT_TEXTURE_RGBA8, state.frameRect);
    }
    // A face whose 33 contour landmarks run along the lower half of an
    // ellipse about (cx, cy), from the left temple (point 0) to the right
    // one (point 32), with a pose record.
    SEkDetectedFace& addFace(uint32_t id, float cx, float cy, float a = 16.0f, float b = 22.0f)
    {
        SEkDetectedFace face;
        face.id = id;
        // 212 floats are 106 x, y pairs in pixels. Just the first 33 pairs are filled below; the
        // others stay at zero.
        face.landmarks.assign(212, 0.0f);
        for (int i = 0; i < 33; ++i) {
            // The angle falls from pi to 0, and pixel y grows downwards, so a positive sine lies
            // below the centre. For a face at (40, 40), point 0 is (24, 40), point 16 is the chin
            // at (40, 62) and point 32 is (56, 40).
            const float angle = kPi - kPi * float(i) / 32.0f;
            face.landmarks[size_t(i) * 2] = cx + a * std::cos(angle);
            face.landmarks[size_t(i) * 2 + 1] = cy + b * std::sin(angle);
        }
        face.landmarks3D.assign(318, 0.0f);
        state.detection.faces.push_back(face);
        // Poses are looked up by face id, apart from the detection list. Face-only beauty refuses
        // a first face without a record here, so each added face gets a default one.
        state.facePoses[id] = std::make_unique<SEkARSceneFacePose>();
        // Use the returned reference before the next addFace(), whose push_back may move the
        // stored faces.
        return state.detection.faces.back();
    }
    void loadScene(const std::string& xml)
    {
        const std::string folder = EkFreshTestFolder();
        // The stream is a temporary, so it is flushed and closed at the end of this statement,
        // before the description is read from the same path.
        std::ofstream(folder + "/scene.xml") << xml;
        arContext->loadDescription(made->services(), CEkString((folder + "/scene.xml").c_str()));
        ASSERT_TRUE(arContext->description());
    }
    // The scene's first effect of the kind (the description adds the
    // built-in chain's kinds it lacks).
    const CEkARSceneEffect& sceneEffect(int32_t kind)
    {
        for (const CEkARSceneEffect* effect : arContext->description()->effects)
            if (effect->kind == kind)
                return *effect;
        // The ASSERT macros need a function returning void, so this records a failure and goes on.
        // The first effect is returned just to give the caller a valid reference; the test has
        // already failed.
        ADD_FAILURE() << "no effect of kind " << kind;
        return *arContext->description()->effects.front();
    }
    // The stand-in for `name` draws kPaint over the frame.
    void paintWith(const std::string& name)
    {
        IEkVideoEffect* fill = effect("fill color");
        IEkEffectSettings* fillValues = settings(fill);
        fillValues->SetColorVal(CEkFillColorDesc::ParamColor, kPaint);
        standIns[name]->drawWith = fill;
        standIns[name]->drawSettings = fillValues;
    }
    // What that stand-in draws over the source, drawing `times` over its
    // own result.
    EkRgbaImage paintedPicture(const std::string& name, int times)
    {
        IEkVideoFrame* painted = source;
        for (int i = 0; i < times; ++i) {
            IEkVideoFrame* input = painted;
            painted = gpuFrame(EK_PIXFMT_TEXTURE_RGBA8, state.frameRect);
            EXPECT_EQ(standIns[name]->drawWith->Render(&input, 1, painted,
                                                       standIns[name]->drawSettings, nullptr, 0),
                      EkOk);
        }
        return picture(painted);
    }
    CEkTextureManager* textures()
    {
        // Statistics come from m_gpuAllocator itself even when `counting` wraps it. The cast
        // relies on the base class having made a GPU frame allocator.
        return static_cast<CEkGpuVideoFrameAllocator*>(m_gpuAllocator)->textureManager();
    }
    SEkTextureManagerStats pool() { return textures()->stats(); }
    // Textures that exist but are not free are held by some frame. Equal values before and after a
    // pass show that it gave back every frame it took, even if the pool itself grew.
    static int32_t inUse(const SEkTextureManagerStats& stats)
    {
        return stats.textureCount - stats.freeCount;
    }
    // base where the mask is 0, `effect` where it is 1, linear between.
    static EkRgbaImage blended(const EkRgbaImage& base, const EkRgbaImage& effect,
                               const std::vector<float>& mask)
    {
        EkRgbaImage out(base.size());
        // Images hold four floats per pixel and the mask one, hence i / 4. With base 0.2, effect
        // 1.0 and mask 0.25 the result is 0.2 + 0.8 * 0.25 = 0.4, and alpha is blended like the
        // colours.
        for (size_t i = 0; i < base.size(); ++i)
            out[i] = base[i] + (effect[i] - base[i]) * mask[i / 4];
        return out;
    }
    // The picture matches the composite of base and effect through the numpy
    // mask of one polygon wherever that mask is not on a ring edge.
    void expectCompositeThrough(const std::vector<float>& polygon, float feather,
                                const EkRgbaImage& base, const EkRgbaImage& effect,
                                const EkRgbaImage& actual)
    {
        SEkShapeMaskScene scene;
        scene.width = kFacePassWidth, scene.height = kFacePassHeight, scene.feather = feather;
        SEkMaskRegion region;
        region.points = polygon;
        scene.regions.push_back(region);
        const SEkShapeMaskReference reference = EkShapeMaskReferenceOf(scene);
        const EkRgbaImage expected = blended(base, effect, reference.mask);
        size_t compared = 0;
        for (size_t i = 0; i < actual.size(); ++i) {
            // Pixels on a ring edge may fall on either side by rounding, so the reference marks
            // them invalid and they are left out.
            if (reference.valid[i / 4] == 0.0f)
                continue;
            ++compared;
            // The tolerance is two and a half steps of an 8-bit channel, about 0.0098, which
            // leaves room for rounding in the mask and in the blend. ASSERT stops at the first
            // wrong pixel instead of reporting thousands.
            ASSERT_NEAR(actual[i], expected[i], 2.5f / 255.0f)
                << "pixel (" << i / 4 % kFacePassWidth << ", " << i / 4 / kFacePassWidth
                << ") channel " << i % 4 << ", mask " << reference.mask[i / 4];
        }
        // Guards against a comparison that passes because nearly everything was skipped: of the
        // 160 * 80 * 4 = 51200 channel values, more than 38400 must have been compared.
        EXPECT_GT(compared, actual.size() * 3 / 4);
    }

    EkCountingFrameAllocator* counting = nullptr;
    EkTestableARScene* made = nullptr;
    CEkARSceneContext* arContext = nullptr;
    IEkEffectSettings* values = nullptr;
    // Handed to every pass. Tests that loop over cases clear its faces themselves, because
    // addFace() appends.
    SEkARSceneFrameState state;
    IEkVideoFrame* source = nullptr;
    IEkVideoFrame* destination = nullptr;
};

// The per-face scene effect "m" of a description: an effect3D keeps a state
// per face, and the makeup effect after it shares it by name.
const char* const kPerFaceMakeupScene =
    "<arscene><effect3D name=\"m\" source=\"a.xml\" perFaceStateControl=\"1\"/>"
    "<makeup name=\"m\"/></arscene>";

TEST_F(EkARSceneFacePassesTest, MakeupDrawsTheVisibleFacesEachOverThePreviousResult)
{
    observed = {"makeup"};
    makeInstance();
    loadScene(kPerFaceMakeupScene);
    // Creates the sub-contexts of kind 0, where the makeup pass finds its context. Without this
    // call the pass only copies the source.
    arContext->ensureKindSubContexts(made->services(), 0);
    const CEkARSceneEffect& makeup = sceneEffect(EkSceneEffectMakeup);
    ASSERT_EQ(makeup.name, CEkString("m"));
    // A reference to the live list, so the clear() and the renders of each case below show through
    // it.
    const auto& renders = standIns["makeup"]->renders;

    struct SCase {
        const char* what;
        int faces;
        std::vector<int32_t> hidden;
        size_t draws;
        // New textures the pass may take: one less than the draws, and none without a draw. Three
        // visible faces go source, A, B, destination, which needs A and B.
        int32_t intermediates;
    } const cases[] = {
        {"three faces, the last hidden", 3, {3}, 2, 1},
        {"three faces", 3, {}, 3, 2},
        {"one face", 1, {}, 1, 0},
        {"every face hidden", 2, {1, 2}, 0, 0},
        {"no face", 0, {}, 0, 0},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        state.detection.faces.clear();
        // Drops the disabled faces of the previous case. Face 3, hidden in the first case, has to
        // draw again in the second.
        arContext->triggerStates().rebuildEffectStates(arContext->description());
        for (int i = 1; i <= c.faces; ++i)
            addFace(uint32_t(i), 40.0f * float(i), 40.0f);
        // Must follow the rebuild, which would otherwise discard it. An empty list hides no face.
        arContext->triggerStates().setEffectDisabled(CEkString("m"), c.hidden, true, 0);
        standIns["makeup"]->renders.clear();
        // Without free textures, every frame the pass holds is a new one.
        textures()->cleanup();
        // Taken after the cleanup, so a reused free texture cannot hide an allocation from the
        // count below.
        const SEkTextureManagerStats before = pool();
        made->renderMakeupPass(state, makeup, source, destination);

        ASSERT_EQ(renders.size(), c.draws);
        EXPECT_EQ(pool().textureCount - before.textureCount, c.intermediates)
            << "an intermediate per drawn face but the last, the previous one held while drawing";
        EXPECT_EQ(inUse(pool()), inUse(before)) << "intermediates go back to the pool";
        for (size_t i = 0; i < renders.size(); ++i) {
            // The chain is checked by frame identity: the first draw reads the source and each
            // later one reads exactly what the draw before it wrote.
            EXPECT_EQ(renders[i].input, i == 0 ? source : renders[i - 1].output);
            // Compares two conditions, so it fails both when the last draw misses the destination
            // and when an earlier one writes to it.
            EXPECT_EQ(renders[i].output == destination, i + 1 == renders.size());
            EXPECT_EQ(renders[i].context, arContext->kindSubContexts(0)->front());
        }
        // No paint was set, so the picture must equal the source whether it passed through the
        // chain or, with no visible face, was copied.
        EXPECT_EQ(picture(destination), picture(source));
    }
}

TEST_F(EkARSceneFacePassesTest, MakeupWithoutItsContextCopiesTheSource)
{
    observed = {"makeup"};
    makeInstance();
    loadScene(kPerFaceMakeupScene);
    // The face is visible and has a pose, so the missing kind 0 sub-context is what keeps makeup
    // from drawing.
    addFace(1, 40.0f, 40.0f);
    made->renderMakeupPass(state, sceneEffect(EkSceneEffectMakeup), source, destination);
    EXPECT_TRUE(standIns["makeup"]->renders.empty());
    EXPECT_EQ(picture(destination), picture(source));
}

TEST_F(EkARSceneFacePassesTest, TheFaceOnlyPolygonClosesTheContourWithAForeheadArc)
{
    makeInstance();
    const SEkDetectedFace& face = addFace(1, 40.0f, 40.0f);
    const std::vector<float> polygon =
        EkARSceneFaceOnlyPolygon(face.landmarks, kFacePassWidth, kFacePassHeight);
    // 33 contour points and 13 arc points, two floats each: (33 + 13) * 2 = 92.
    ASSERT_EQ(polygon.size(), 92u);
    for (size_t i = 0; i < 33; ++i) {
        // Pixels become coordinates from -1 to 1 with y pointing up. Point 0 at (24, 40) gives x =
        // 24 / 160 * 2 - 1 = -0.7 and y = 1 - 40 / 80 * 2 = 0.
        EXPECT_FLOAT_EQ(polygon[i * 2], face.landmarks[i * 2] / kFacePassWidth * 2.0f - 1.0f);
        EXPECT_FLOAT_EQ(polygon[i * 2 + 1],
                        1.0f - face.landmarks[i * 2 + 1] / kFacePassHeight * 2.0f);
    }
    // Point 33 + k is point 31 turned by 15 (k + 1) degrees about the
    // midpoint of points 1 and 31.
    const float cx = (polygon[2] + polygon[62]) / 2, cy = (polygon[3] + polygon[63]) / 2;
    for (int k = 0; k < 13; ++k) {
        // The turn runs from 15 to 195 degrees, counterclockwise since y points up. It leaves the
        // right side, passes over the forehead at 90 degrees (k = 5), reaches point 1 at 180
        // degrees (k = 11) and ends one step beyond it.
        const float turn = 15.0f * float(k + 1) * kPi / 180.0f;
        const float dx = polygon[62] - cx, dy = polygon[63] - cy;
        EXPECT_NEAR(polygon[size_t(33 + k) * 2], dx * std::cos(turn) - dy * std::sin(turn) + cx,
                    1e-5f);
        EXPECT_NEAR(polygon[size_t(33 + k) * 2 + 1],
                    dx * std::sin(turn) + dy * std::cos(turn) + cy, 1e-5f);
    }
    // Faces the polygon cannot be built for.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    std::vector<float> damaged = face.landmarks;
    // Float 62 is the x of point 31, from which the centre and the whole arc are derived, so one
    // bad value there would spread over the forehead.
    damaged[62] = nan;
    EXPECT_TRUE(EkARSceneFaceOnlyPolygon(damaged, kFacePassWidth, kFacePassHeight).empty());
    // 64 floats are 32 points, one short of the contour.
    EXPECT_TRUE(
        EkARSceneFaceOnlyPolygon(std::vector<float>(64, 1.0f), kFacePassWidth, kFacePassHeight)
            .empty());
    // A zero width cannot be divided by when normalising x, so the answer is an empty polygon
    // rather than infinite coordinates.
    EXPECT_TRUE(EkARSceneFaceOnlyPolygon(face.landmarks, 0.0f, kFacePassHeight).empty());
}

TEST_F(EkARSceneFacePassesTest, FaceOnlyBeautyShowsOnlyInsideTheFirstFacesPolygon)
{
    makeInstance();
    values->SetFloatVal(400, 1.0); // strength
    values->SetFloatVal(500, 1.0); // whitening, so that beauty shows everywhere
    state.beautyFaceOnly = true;
    addFace(1, 40.0f, 40.0f);
    addFace(2, 120.0f, 40.0f);
    // "beauty" alone over the whole frame, with the settings the pass makes.
    SEkCountedHolder<IEkEffectSettings> beautyValues;
    // Using the pass's own settings makes this picture the exact full-strength input of the blend,
    // so the comparison below tests the mask alone.
    made->makeBeautySettings(state, &beautyValues.object);
    IEkVideoFrame* beautified = gpuFrame(EK_PIXFMT_TEXTURE_RGBA8, state.frameRect);
    IEkVideoFrame* inputs[] = {source};
    ASSERT_EQ(made->dependent(CEkARScene::Beauty)
                  ->Render(inputs, 1, beautified, beautyValues.object, nullptr, 0),
              EkOk);
    const EkRgbaImage base = picture(source), beauty = picture(beautified);
    ASSERT_GT(EkPsnr(base, beauty), 0.0);
    ASSERT_LT(EkPsnr(base, beauty), 30.0) << "beauty must show to be located";

    const SEkTextureManagerStats before = pool();
    EXPECT_EQ(made->renderBeautyPass(state, source, destination), EkOk);
    EXPECT_EQ(inUse(pool()), inUse(before));
    const EkRgbaImage result = picture(destination);
    // The expected mask is built from the first face only, although two faces are present. If the
    // pass also used the second polygon, the right half would differ from this composite.
    expectCompositeThrough(EkARSceneFaceOnlyPolygon(state.detection.faces[0].landmarks,
                                                    kFacePassWidth, kFacePassHeight),
                           200.0f, base, beauty, result);
    // The second face's half keeps the unbeautified picture.
    for (int32_t y = 0; y < kFacePassHeight; ++y)
        for (int32_t x = kFacePassWidth / 2 + 16; x < kFacePassWidth; ++x)
            for (int32_t c = 0; c < 4; ++c) {
                // The loop starts at x = 80 + 16 = 96, well right of the first contour, which ends
                // at 56, and includes the second face's contour from 104 to 136. The comparison is
                // exact because a mask of 0 must leave the base untouched.
                const size_t i = (size_t(y) * kFacePassWidth + size_t(x)) * 4 + size_t(c);
                ASSERT_EQ(result[i], base[i]) << x << ", " << y;
            }

    // Without "Beauty Face Only" the whole frame is beautified.
    state.beautyFaceOnly = false;
    // Exact equality with the plain beauty render shows that no mask is applied when the option is
    // off.
    EXPECT_EQ(made->renderBeautyPass(state, source, destination), EkOk);
    EXPECT_EQ(picture(destination), beauty);
}

TEST_F(EkARSceneFacePassesTest, FaceOnlyBeautyWithoutAUsableFaceCopiesTheSource)
{
    makeInstance();
    state.beautyFaceOnly = true;
    // The pass reports this code and still fills the destination with the source, so both are
    // checked.
    const EkResult kNoMask = EkResult(0x86666fff);
    struct SCase {
        const char* what;
        // Runs after faces and poses are cleared, so each case starts from nothing. The last one
        // keeps 40 floats, that is 20 points, where the contour needs 33.
        std::function<void()> arrange;
    } const cases[] = {
        {"no face", [] {}},
        {"no pose for the first face",
         [this] {
             addFace(1, 40.0f, 40.0f);
             addFace(2, 120.0f, 40.0f);
             // The second face keeps its pose, so the case also proves that the pass does not move
             // on to another face when the first one is unusable.
             state.facePoses.erase(1u);
         }},
        {"a landmark not a number",
         [this] {
             // Float 5 is the y of point 2, which lies on the contour; a single bad coordinate is
             // enough to reject the polygon.
             addFace(1, 40.0f, 40.0f).landmarks[5] = std::numeric_limits<float>::quiet_NaN();
         }},
        {"too few landmarks", [this] { addFace(1, 40.0f, 40.0f).landmarks.resize(40); }},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        state.detection.faces.clear();
        state.facePoses.clear();
        c.arrange();
        // Grey covers the copy left by the previous case, so the picture check below fails unless
        // the pass really writes the destination.
        write(destination, EkRgbaImage(size_t(kFacePassWidth) * kFacePassHeight * 4, 0.5f), false);
        EXPECT_EQ(made->renderBeautyPass(state, source, destination), kNoMask);
        EXPECT_EQ(picture(destination), picture(source));
    }
}

TEST_F(EkARSceneFacePassesTest, BeautyWithoutItsDependentCopiesTheSource)
{
    // The argument names dependents to leave out. makeInstance() cannot be used because it insists
    // that init() succeeds, which it does not with a dependent missing, so the state is filled by
    // hand without a context.
    made = scene({"beauty"});
    state.frameRect = {kFacePassWidth, kFacePassHeight, 0, 0};
    state.settings = values = sceneSettings(made);
    source = gpuFrame(EK_PIXFMT_TEXTURE_RGBA8, state.frameRect,
                      EkTestSourcePicture(kFacePassWidth, kFacePassHeight), true);
    destination = gpuFrame(EK_PIXFMT_TEXTURE_RGBA8, state.frameRect);
    // An error is returned, yet the destination must already hold the source.
    EXPECT_EQ(made->renderBeautyPass(state, source, destination), EkErrNullPointer);
    EXPECT_EQ(picture(destination), picture(source));
}

// The left half of the frame, in normalised coordinates.
const std::vector<float> kLeftHalf = {-1.0f, -1.0f, 0.0f, -1.0f, 0.0f, 1.0f, -1.0f, 1.0f};

TEST_F(EkARSceneFacePassesTest, ARegionalDistortionStaysInsideItsPolygon)
{
    observed = {"general warp"};
    makeInstance();
    paintWith("general warp");
    loadScene("<arscene><distortion name=\"d\" source=\"w.xml\" regional=\"true\" "
              "regionalFeatherWidth=\"50\" regions=\"-1,-1,0,-1,0,1,-1,1\"/></arscene>");
    const CEkARSceneEffect& distortion = sceneEffect(EkSceneEffectDistortion);
    ASSERT_TRUE(distortion.regional);
    // Two faces make the warp draw twice, the second over the first, so the expected effect
    // picture is painted two times as well.
    addFace(1, 40.0f, 40.0f);
    addFace(2, 120.0f, 40.0f);
    const SEkTextureManagerStats before = pool();
    made->renderDistortionPass(state, distortion, source, destination);

    EXPECT_EQ(standIns["general warp"]->renders.size(), 2u);
    EXPECT_EQ(inUse(pool()), inUse(before));
    const EkRgbaImage base = picture(source), result = picture(destination);
    // The polygon and the feather of 50 repeat the values in the scene text, so the check also
    // covers their parsing.
    expectCompositeThrough(kLeftHalf, 50.0f, base, paintedPicture("general warp", 2), result);
    // The feather pushes the edge out by a fifth of its distance from the
    // polygon's centre (x = -0.5): nothing of the effect right of x = 0.1
    // plus the compensation band.
    for (int32_t y = 0; y < kFacePassHeight; ++y)
        for (int32_t x = kFacePassWidth * 56 / 100; x < kFacePassWidth; ++x)
            for (int32_t c = 0; c < 4; ++c) {
                // The polygon edge at x = 0 is 0.5 from the centre, and a fifth of that moves it
                // to 0.1, which is pixel (0.1 + 1) / 2 * 160 = 88. The loop starts at 160 * 56 /
                // 100 = 89, the next column.
                const size_t i = (size_t(y) * kFacePassWidth + size_t(x)) * 4 + size_t(c);
                ASSERT_EQ(result[i], base[i]) << x << ", " << y;
            }
    // Channel 1 is green, which is 0 in the paint. The pixel (8, 40) lies deep inside the left
    // half, so the effect must show there at full strength.
    EXPECT_EQ(result[(size_t(kFacePassHeight / 2) * kFacePassWidth + 8) * 4 + 1], 0.0f)
        << "painted inside";
}

TEST_F(EkARSceneFacePassesTest, TheRegionMaskFallsBackToTheBaseWithoutItsDependents)
{
    struct SCase {
        const char* dependent;
        bool failing; // there but failing its renders, else missing
    } const cases[] = {{"shape mask", false},
                       {"blend with mask", false},
                       {"shape mask", true},
                       {"blend with mask", true}};
    for (const SCase& c : cases) {
        SCOPED_TRACE(std::string(c.dependent) + (c.failing ? " failing" : " missing"));
        observed.clear();
        if (c.failing)
            observed = {c.dependent};
        made = scene(c.failing ? std::set<std::string>() : std::set<std::string>{c.dependent});
        if (c.failing)
            standIns[c.dependent]->answer = EkErrUnexpected;
        made->init(); // a missing one fails it, holding those before it
        state.frameRect = {kFacePassWidth, kFacePassHeight, 0, 0};
        state.settings = values = sceneSettings(made);
        source = gpuFrame(EK_PIXFMT_TEXTURE_RGBA8, state.frameRect,
                          EkTestSourcePicture(kFacePassWidth, kFacePassHeight), true);
        // The effect frame is white all over, so even a partial blend would show against the
        // source.
        IEkVideoFrame* effectFrame =
            gpuFrame(EK_PIXFMT_TEXTURE_RGBA8, state.frameRect,
                     EkRgbaImage(size_t(kFacePassWidth) * kFacePassHeight * 4, 1.0f), true);
        destination = gpuFrame(EK_PIXFMT_TEXTURE_RGBA8, state.frameRect);
        // The blend is called directly, without faces or a context, so the one dependent under
        // test is the only reason for falling back.
        made->blendThroughRegionMask(state, kLeftHalf, 0.0f, source, effectFrame, destination);
        EXPECT_EQ(picture(destination), picture(source));
    }
}

TEST_F(EkARSceneFacePassesTest, FramesThatCannotBeAllocatedLeaveACopyOfTheSource)
{
    // Has to come before makeInstance(), or the instance would allocate past the counter and no
    // failure could be injected.
    countFrames();
    observed = {"makeup", "general warp"};
    makeInstance();
    loadScene(std::string("<arscene><makeup name=\"m\"/><distortion name=\"d\" source=\"w.xml\" "
                          "regional=\"true\" regions=\"-1,-1,0,-1,0,1,-1,1\"/></arscene>"));
    arContext->ensureKindSubContexts(made->services(), 0);
    // Visible paint makes a half-finished result differ from the source, so a pass that hands on
    // what it drew before the failure is caught.
    paintWith("makeup");
    paintWith("general warp");
    for (uint32_t id = 1; id <= 3; ++id)
        addFace(id, 40.0f * float(id), 40.0f);
    values->SetFloatVal(500, 1.0); // beauty whitens
    state.beautyFaceOnly = true;
    const EkResult kNoFrame = EkErrNullPointer;

    struct SCase {
        const char* what;
        // Set to n, the first n allocations succeed and later ones fail; -1 turns failures off.
        int failFrom; // allocations that succeed first
        std::function<EkResult()> pass;
        // Faces drawn before the failing allocation. They must happen, and their result must still
        // be thrown away.
        size_t draws;
        // Only face-only beauty without its first frame reports an error. When just the mask frame
        // is missing it answers EkOk, but the destination is a copy of the source in both cases.
        EkResult result = EkOk;
    } const cases[] = {
        {"makeup without an intermediate", 0,
         [&] {
             made->renderMakeupPass(state, sceneEffect(EkSceneEffectMakeup), source, destination);
             return EkOk;
         },
         0},
        {"makeup without its second intermediate", 1,
         [&] {
             // The first face is painted into the one frame available, then the second
             // intermediate fails. The painted frame is dropped and the source copied.
             made->renderMakeupPass(state, sceneEffect(EkSceneEffectMakeup), source, destination);
             return EkOk;
         },
         1},
        {"regional distortion without an effect frame", 0,
         [&] {
             made->renderDistortionPass(state, sceneEffect(EkSceneEffectDistortion), source,
                                        destination);
             return EkOk;
         },
         0},
        {"regional distortion without a mask frame", 3, // effect frame, two intermediates
         [&] {
             // All three faces are drawn into the effect frame before the mask frame, the fourth
             // allocation, fails. Without a mask the effect cannot be confined, so none of it may
             // reach the destination.
             made->renderDistortionPass(state, sceneEffect(EkSceneEffectDistortion), source,
                                        destination);
             return EkOk;
         },
         3},
        {"face-only beauty without a frame", 0,
         [&] { return made->renderBeautyPass(state, source, destination); }, 0, kNoFrame},
        {"face-only beauty without a mask frame", 1,
         [&] { return made->renderBeautyPass(state, source, destination); }, 0},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        for (auto& standIn : standIns)
            standIn.second->renders.clear();
        write(destination, EkRgbaImage(size_t(kFacePassWidth) * kFacePassHeight * 4, 0.25f), false);
        const SEkTextureManagerStats before = pool();
        // The count restarts for each case so that failFrom counts from the pass's own first
        // allocation.
        counting->allocations = 0;
        counting->failFrom = c.failFrom;
        const EkResult result = c.pass();
        // Switched off right after the pass, so the checks and the preparation of the next case
        // are not made to fail.
        counting->failFrom = -1;
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(standIns["makeup"]->renders.size() + standIns["general warp"]->renders.size(),
                  c.draws);
        EXPECT_EQ(picture(destination), picture(source));
        // Frames obtained before the failure must go back too, or each failed render would keep
        // textures from the pool.
        EXPECT_EQ(inUse(pool()), inUse(before));
    }
}

TEST_F(EkARSceneFacePassesTest, ShapeWarpsStackFaceAfterFaceInAContextOfTheirOwn)
{
    observed = {"specific warp"};
    makeInstance();
    addFace(1, 40.0f, 40.0f);
    addFace(2, 120.0f, 40.0f);
    EkStandInEffect* warp = standIns["specific warp"];
    made->renderShapeBeautificationPass(state, source, destination);
    ASSERT_EQ(warp->renders.size(), 2u);
    EXPECT_EQ(warp->renders[0].input, source);
    EXPECT_EQ(warp->renders[1].input, warp->renders[0].output) << "the second over the first";
    EXPECT_EQ(warp->renders[1].output, destination);
    // Both faces share one context made by the pass itself; no sub-contexts were prepared for this
    // test.
    ASSERT_EQ(warp->contexts.size(), 1u);
    EXPECT_EQ(warp->renders[0].context, warp->contexts[0]);
    EXPECT_EQ(warp->renders[1].context, warp->contexts[0]);
    EXPECT_EQ(picture(destination), picture(source));

    // Each call makes a fresh context.
    made->renderShapeBeautificationPass(state, source, destination);
    // The list keeps the first call's context, so a count of 2 means one new context per call, not
    // one per face.
    EXPECT_EQ(warp->contexts.size(), 2u);
}

TEST_F(EkARSceneFacePassesTest, FailingDependentsLeaveACopyOfTheirInput)
{
    // A dependent that fails leaves its frame unwritten: the pass copies
    // what it was given there instead of handing on an empty frame.
    observed = {"specific warp", "makeup", "skin color", "custom avatar", "general warp",
                "beauty"};
    makeInstance();
    loadScene("<arscene><effect3D name=\"m\" source=\"a.xml\" perFaceStateControl=\"1\"/>"
              "<makeup name=\"m\"/><distortion name=\"d\" source=\"w.xml\"/></arscene>");
    // The makeup, skin colour and custom avatar passes take their contexts from kinds 0, 1 and 3.
    // Without them those passes would copy the source before reaching the failing render.
    for (int32_t kind : {0, 1, 3})
        arContext->ensureKindSubContexts(made->services(), kind);
    arContext->ensureBuiltInSceneEffect(3);
    // Set after the contexts and effects are in place, so only the renders of the passes below
    // meet the failure.
    for (auto& standIn : standIns)
        standIn.second->answer = EkErrUnexpected;
    // With two faces a chained pass fails twice: the source is copied to the intermediate, and
    // that copy then has to reach the destination.
    addFace(1, 40.0f, 40.0f);
    addFace(2, 120.0f, 40.0f);
    const EkRgbaImage blank(size_t(kFacePassWidth) * kFacePassHeight * 4, 0.25f);
    const std::vector<std::pair<const char*, std::function<void()>>> passes = {
        {"shape beautification",
         [&] { made->renderShapeBeautificationPass(state, source, destination); }},
        {"makeup", [&] { made->renderMakeupPass(state, sceneEffect(EkSceneEffectMakeup), source, destination); }},
        {"skin colour", [&] { made->renderSkinColorPass(state, source, destination); }},
        {"distortion",
         [&] {
             made->renderDistortionPass(state, sceneEffect(EkSceneEffectDistortion), source,
                                        destination);
         }},
        {"beauty", [&] { made->renderBeautyPass(state, source, destination); }},
        {"custom avatar",
         [&] {
             made->renderCustomAvatarPass(state, *arContext->builtInSceneEffect(3), source,
                                          destination);
         }},
    };
    for (const auto& pass : passes) {
        SCOPED_TRACE(pass.first);
        // Removes the copy left by the previous pass, which would otherwise make this one look
        // right even if it wrote nothing.
        write(destination, blank, false);
        pass.second();
        EXPECT_EQ(picture(destination), picture(source));
    }
}

TEST_F(EkARSceneFacePassesTest, SkinColourDrawsTheWholeFrameFromTheSourceOncePerFace)
{
    observed = {"skin color"};
    makeInstance();
    arContext->ensureKindSubContexts(made->services(), 1);
    addFace(1, 40.0f, 40.0f);
    addFace(2, 120.0f, 40.0f);
    made->renderSkinColorPass(state, source, destination);
    const auto& renders = standIns["skin color"]->renders;
    ASSERT_EQ(renders.size(), 2u);
    for (const auto& render : renders) {
        // Unlike makeup and shape warps, these draws are not chained. Each reads the source and
        // overwrites the whole destination, so the last face's draw is the one that stays.
        EXPECT_EQ(render.input, source);
        EXPECT_EQ(render.output, destination);
        EXPECT_EQ(render.context, arContext->kindSubContexts(1)->front());
    }
    // No face: a copy.
    state.detection.faces.clear();
    // Paint is added only now, so that an unwanted draw without a face would change the picture.
    paintWith("skin color");
    made->renderSkinColorPass(state, source, destination);
    // `renders` still holds the two earlier draws, so an unchanged size means that nothing was
    // drawn in this call.
    EXPECT_EQ(renders.size(), 2u);
    EXPECT_EQ(picture(destination), picture(source));
}

TEST_F(EkARSceneFacePassesTest, TheAvatarPassTellsTheReceiverAndDrawsPerFaceOnlyWhenTracking)
{
    observed = {"custom avatar"};
    makeInstance();
    // The test holds this reference and releases it after reading the recorded states.
    auto* receiver = new EkRecordingFaceInfoReceiver;
    arContext->SetFaceInfoReceiver(receiver);
    arContext->ensureKindSubContexts(made->services(), 3);
    arContext->ensureBuiltInSceneEffect(3);
    const CEkARSceneEffect& avatar = *arContext->builtInSceneEffect(3);
    const auto& renders = standIns["custom avatar"]->renders;

    struct SCase {
        const char* what;
        bool tracking;
        int faces;
        // The expected id of each render; -1 stands for a plain render tied to no face. Two faces
        // give that single render too when tracking is off.
        std::vector<int32_t> faceIds;
    } const cases[] = {
        {"tracking two faces", true, 2, {1, 2}},
        {"tracking without a face: the plain render", true, 0, {-1}},
        {"not tracking", false, 2, {-1}},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        standIns["custom avatar"]->renders.clear();
        state.detection.faces.clear();
        for (int i = 1; i <= c.faces; ++i)
            addFace(uint32_t(i), 40.0f * float(i), 40.0f);
        state.previewFaceTracking = c.tracking;
        // Each call tells the receiver one avatar state, with or without tracking, so the three
        // cases leave three entries.
        made->renderCustomAvatarPass(state, avatar, source, destination);
        // Has to stop the test on a mismatch, because the checks below index `renders` and read
        // its last entry.
        ASSERT_EQ(renders.size(), c.faceIds.size());
        for (size_t i = 0; i < renders.size(); ++i)
            EXPECT_EQ(renders[i].faceId, c.faceIds[i]);
        EXPECT_EQ(renders.back().output, destination);
    }
    // The stand-in's context never preloads a 3-D scene.
    EXPECT_EQ(receiver->avatarStates, std::vector<bool>(3, false));
    receiver->Release();

    // No avatar context at all: a copy.
    observed.clear();
    made = scene({"custom avatar"});
    IEkEffectContext* bare = nullptr;
    // The context is created without init(), which would fail with the avatar dependent left out.
    ASSERT_EQ(made->CreateContext(false, &bare), EkOk);
    m_objects.push_back(bare);
    state.context = static_cast<CEkARSceneContext*>(bare);
    // Asking for kind 3 yields no context to draw with, since its dependent is missing, and the
    // pass has to cope with that.
    state.context->ensureKindSubContexts(made->services(), 3);
    write(destination, EkRgbaImage(size_t(kFacePassWidth) * kFacePassHeight * 4, 0.25f), false);
    // `avatar` still comes from the first context, while the state points at the bare one, so the
    // effect itself is valid and only the context to draw it with is lacking.
    made->renderCustomAvatarPass(state, avatar, source, destination);
    EXPECT_EQ(picture(destination), picture(source));
}

} // namespace
