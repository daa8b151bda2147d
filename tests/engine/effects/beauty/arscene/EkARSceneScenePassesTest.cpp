// The storyboard, 3-D and particle passes of an "ar scene": where particle
// emitters go and how fast they emit, which per-face instances live, the
// particle description of each quarter turn, and the order and targets of
// the storyboard and 3-D draws.
#include "engine/effects/beauty/arscene/EkARSceneDescription.h"
#include "engine/effects/beauty/arscene/EkARSceneEffects.h"
#include "engine/effects/beauty/arscene/EkARSceneFrameState.h"
#include "engine/effects/beauty/arscene/EkARSceneParticleEmitters.h"
#include "engine/effects/framework/EkCountedReferences.h"
#include "engine/storyboard3d/particles/EkParticleSystemContext.h"
#include "tests/engine/effects/beauty/arscene/EkARSceneTestRig.h"
#include "tests/support/EkTestFolders.h"
#include "tests/support/EkTestProcess.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <fstream>
#include <limits>

namespace {

constexpr float kScenePassNaN = std::numeric_limits<float>::quiet_NaN();

TEST(EkARSceneParticlePlacementTest, AnchorsAreCentredAndFittedIntoTheParticleScene)
{
    // Expected values follow from three steps: subtract half the frame, turn y upward, and scale
    // by the smaller of the two scene-to-frame ratios. For (1920, 0) on 1920x1080 over 720x1280
    // that is (960, 540) times min(0.375, 1.185), giving (360, 202.5). In the 5x5 case half is 2,
    // so (3, 2) becomes (1, 0).
    const struct {
        float x, y;
        int32_t width, height, sceneWidth, sceneHeight;
        float expectedX, expectedY;
    } cases[] = {
        // A wide frame over a tall scene: the width fits.
        {960, 540, 1920, 1080, 720, 1280, 0.0f, 0.0f},
        {1920, 0, 1920, 1080, 720, 1280, 360.0f, 202.5f},
        {0, 1080, 1920, 1080, 720, 1280, -360.0f, -202.5f},
        // A tall frame over a wide scene: the height fits.
        {720, 0, 720, 1280, 1920, 1080, 303.75f, 540.0f},
        // Odd sizes halve toward zero.
        {3, 2, 5, 5, 5, 5, 1.0f, 0.0f},
        // No frame to fit: the centred pixels stay.
        {7, 3, 0, 0, 720, 1280, 7.0f, -3.0f},
    };
    for (const auto& c : cases) {
        const CEkPointF at =
            EkParticleScenePosition(c.x, c.y, c.width, c.height, c.sceneWidth, c.sceneHeight);
        EXPECT_NEAR(at.x, c.expectedX, 1e-3) << c.x << "," << c.y << " on " << c.width;
        EXPECT_NEAR(at.y, c.expectedY, 1e-3) << c.x << "," << c.y << " on " << c.width;
    }
}

TEST(EkARSceneParticlePlacementTest, RatesFollowTheOpennessNeverNegativeNorDividedByZero)
{
    // With progress 10 and gain 1 the rate is 10 * distance / (1 - threshold) + 1. Rising at 0.5
    // past 0.2 gives 10 * 0.3 / 0.8 + 1 = 4.75; falling at 0.1 gives 10 * 0.1 / 0.8 + 1 = 2.25.
    // Both directions divide by 1 - threshold. Where `set` is false the function must answer
    // false, and the rate is not looked at.
    const struct {
        int32_t type;
        float threshold, openness;
        bool set;
        float rate;
    } cases[] = {
        {EkEmitterDriverRising, 0.2f, 0.5f, true, 4.75f},
        // Falling would give -2.75: a rate is never negative.
        {EkEmitterDriverFalling, 0.2f, 0.5f, true, 0.0f},
        {EkEmitterDriverFalling, 0.2f, 0.1f, true, 2.25f},
        {EkEmitterDriverRising, 0.2f, 0.0f, false, 0.0f},
        {EkEmitterDriverRising, 0.2f, kScenePassNaN, false, 0.0f},
        {EkEmitterDriverNone, 0.2f, 0.5f, false, 0.0f},
        // A threshold of 1 or more would divide by zero or turn the rate over.
        {EkEmitterDriverRising, 1.0f, 0.5f, false, 0.0f},
        {EkEmitterDriverRising, 1.5f, 0.5f, false, 0.0f},
        {EkEmitterDriverRising, kScenePassNaN, 0.5f, false, 0.0f},
    };
    for (const auto& c : cases) {
        SEkARSceneParticleEmitter emitter;
        emitter.type = c.type;
        emitter.threshold = c.threshold;
        emitter.progress = 10.0f;
        emitter.rateGain = 1.0f;
        // Starts at a value that no case expects, so that an answer of true without a written rate
        // is noticed.
        float rate = -100.0f;
        EXPECT_EQ(EkParticleEmitterRate(emitter, c.openness, &rate), c.set)
            << c.type << " " << c.threshold << " " << c.openness;
        if (c.set) {
            EXPECT_NEAR(rate, c.rate, 1e-5) << c.type << " " << c.threshold << " " << c.openness;
        }
    }
}

// An "ar scene" with a scene package written by the test, its context, a
// frame state of scripted faces, and small frames.
class EkARSceneScenePassesTest : public EkARSceneEffectTest {
protected:
    // A particle context gives its description back to its effect's
    // registry, so the scene's sub-contexts go before the effects do.
    void TearDown() override
    {
        // Null if makeInstance failed before it got a context.
        if (arContext)
            arContext->ReleaseResources();
        EkARSceneEffectTest::TearDown();
    }
    void makeInstance()
    {
        made = scene();
        // The passes are called without a render, so the instance has to be initialised by hand.
        ASSERT_EQ(made->init(), EkOk);
        IEkEffectContext* context = nullptr;
        ASSERT_EQ(made->CreateContext(false, &context), EkOk);
        m_objects.push_back(context);
        arContext = static_cast<CEkARSceneContext*>(context);
        values = sceneSettings(made);
        values->SetTimes(0, 0, 10000000);
        // sourceFrame and emptyFrame take their size from here. Tests that only place emitters put
        // a large rectangle in its place and create no frames.
        state.frameRect = {32, 24, 0, 0};
        state.settings = values;
        state.context = arContext;
    }
    // Writes the package's files and loads its description.
    void loadScene(const std::string& effects,
                   const std::vector<std::pair<std::string, std::string>>& files = {})
    {
        // A test that writes pictures first has already made the folder, and a fresh one here
        // would lose them.
        if (folder.empty())
            folder = EkFreshTestFolder();
        // Each temporary stream closes at the end of its statement, so the files are complete
        // before the description is loaded.
        for (const auto& file : files)
            std::ofstream(folder + "/" + file.first) << file.second;
        std::ofstream(folder + "/scene.xml") << "<arscene>" << effects << "</arscene>";
        arContext->loadDescription(made->services(), CEkString((folder + "/scene.xml").c_str()));
        ASSERT_TRUE(arContext->description());
        state.sceneDirectory = CEkString((folder + "/").c_str());
    }
    const CEkARSceneEffect& sceneEffect(const char* name)
    {
        const CEkARSceneEffect* found = arContext->description()->findEffect(CEkString(name));
        EXPECT_TRUE(found) << name;
        return *found;
    }
    // Gives null when the effect has no list, when the list is too short, or when the context is
    // of another type, so callers assert on the result.
    CEkParticleSystemContext* particleContext(const CEkARSceneEffect& effect, size_t index = 0)
    {
        const EkARSceneSubContextList* list = arContext->sceneSubContexts(&effect);
        return list && list->size() > index ? dynamic_cast<CEkParticleSystemContext*>((*list)[index])
                                            : nullptr;
    }
    // A face whose 106 landmarks all sit at (x, y) but those given.
    SEkDetectedFace& addFace(uint32_t id, float x = 16, float y = 12)
    {
        SEkDetectedFace face;
        face.id = id;
        for (int32_t i = 0; i < 106; ++i)
            face.landmarks.insert(face.landmarks.end(), {x, y});
        state.detection.faces.push_back(face);
        // The reference lasts only until the next face is added, since the vector may then move
        // its elements. Finish one face before adding another.
        return state.detection.faces.back();
    }
    static void setLandmark(SEkDetectedFace& face, int32_t index, float x, float y)
    {
        // Coordinates lie in pairs: landmark 98 is at positions 196 and 197.
        face.landmarks[size_t(index) * 2] = x;
        face.landmarks[size_t(index) * 2 + 1] = y;
    }
    IEkVideoFrame* sourceFrame()
    {
        return gpuFrame(EK_PIXFMT_TEXTURE_RGBA8, state.frameRect,
                        EkTestSourcePicture(state.frameRect.width, state.frameRect.height), true);
    }
    IEkVideoFrame* emptyFrame() { return gpuFrame(EK_PIXFMT_TEXTURE_RGBA8, state.frameRect); }
    // A PNG of one colour, written by ffmpeg.
    void writePng(const std::string& name, const std::string& colour)
    {
        // The picture has the 32x24 size of the test frames, so it covers them without scaling.
        // The folder must exist by now, and ffmpeg must be on the path.
        int status = -1;
        EkReadCommandOutput("ffmpeg -v error -y -f lavfi -i color=c=" + colour +
                                ":s=32x24,format=rgba -frames:v 1 " + folder + "/" + name,
                            &status);
        ASSERT_EQ(status, 0);
    }
    // What a per-face instance (or the context) was told, as the particle
    // effect sees it when it draws.
    static CEkParticleSystemContext* instance(CEkParticleSystemContext* of, int32_t id)
    {
        IEkParticleSystemEffectContext* found = nullptr;
        if (!of->FindChildContext(id, &found))
            return nullptr;
        found->Release(); // the context keeps its own
        auto* child = static_cast<CEkParticleSystemContext*>(found);
        // Values set on a context are taken over by a snapshot; without it the getters below would
        // not show what the placement has just set.
        child->snapshotControls();
        return child;
    }

    EkTestableARScene* made = nullptr;
    CEkARSceneContext* arContext = nullptr;
    IEkEffectSettings* values = nullptr;
    SEkARSceneFrameState state;
    std::string folder;
};

// The scene size is the one used in the placement table above, so over a 1920x1080 frame the scale
// is 0.375 again.
const char* kTallParticleScene =
    "<particleSystem sceneWidth=\"720\" sceneHeight=\"1280\">"
    "<emitter name=\"rising\" emitRate=\"10\" lifeSpan=\"500\"/>"
    "<emitter name=\"falling\" emitRate=\"10\" lifeSpan=\"500\"/></particleSystem>";

TEST_F(EkARSceneScenePassesTest, MouthEmittersSitOnEachFaceAndEmitByItsOpenness)
{
    makeInstance();
    loadScene("<particle name=\"p\" particleType=\"mouth\" source=\"p.xml\">"
              "<emitter name=\"rising\" enabled=\"1\" type=\"actInc\" threshold=\"0.2\" "
              "progress=\"10\" rateGain=\"1\"/>"
              "<emitter name=\"falling\" enabled=\"1\" type=\"actDec\" threshold=\"0.2\" "
              "progress=\"10\" rateGain=\"1\"/></particle>",
              {{"p.xml", kTallParticleScene}});
    const auto& effect = static_cast<const CEkARSceneEffectParticle&>(sceneEffect("p"));
    CEkParticleSystemContext* particles = particleContext(effect);
    ASSERT_TRUE(particles);
    state.frameRect = {1920, 1080, 0, 0};

    // Nothing loaded yet: nothing is placed.
    addFace(1);
    // Without a loaded description there is no scene size to place into, so the face gets no
    // instance.
    made->placeEmittersOnFaces(particles, effect, state);
    EXPECT_EQ(particles->GetChildContextCount(), 0);

    particles->loadDescriptionString(nullptr, CEkString(kTallParticleScene));
    state.detection.faces.clear();
    SEkDetectedFace& first = addFace(1);
    // The mouth's anchor is midway between landmarks 98 and 102: (960, 540), the centre of the
    // frame, which becomes (0, 0) in the scene.
    setLandmark(first, 98, 960, 530), setLandmark(first, 102, 960, 550);
    first.mouthOpenRatio = 0.5f;
    SEkDetectedFace& second = addFace(2);
    // Both points sit in the top right corner, so the midpoint does too, and it lands at (360,
    // 202.5).
    setLandmark(second, 98, 1920, 0), setLandmark(second, 102, 1920, 0);
    second.mouthOpenRatio = 0.0f;
    made->placeEmittersOnFaces(particles, effect, state);

    // One instance for each face, found by the face's id.
    ASSERT_EQ(particles->GetChildContextCount(), 2);
    CEkParticleSystemContext* one = instance(particles, 1);
    ASSERT_TRUE(one);
    const SEkEmitterPlacement at = one->emitterPosition(CEkString("rising"), 0.0f);
    ASSERT_TRUE(at.hasPosition);
    EXPECT_NEAR(at.x, 0.0f, 1e-4);
    EXPECT_NEAR(at.y, 0.0f, 1e-4);
    EXPECT_NEAR(one->rateGain(CEkString("rising")), 4.75f, 1e-5);
    // The falling formula gives 10 * -0.3 / 0.8 + 1 = -2.75, which is raised to 0.
    EXPECT_EQ(one->rateGain(CEkString("falling")), 0.0f) << "never negative";
    CEkParticleSystemContext* two = instance(particles, 2);
    ASSERT_TRUE(two);
    const SEkEmitterPlacement corner = two->emitterPosition(CEkString("falling"), 0.0f);
    EXPECT_NEAR(corner.x, 360.0f, 1e-3);
    EXPECT_NEAR(corner.y, 202.5f, 1e-3);
    // An openness of 0 sets no rate, so the gain keeps the 1.0 it had before.
    EXPECT_EQ(two->rateGain(CEkString("rising")), 1.0f) << "a closed mouth leaves the rate";

    // The context follows face 2; when only face 1 stays, it follows none,
    // falls silent, and face 2's instance goes.
    particles->SetId(2);
    // From here on `second` no longer refers to an element, and the face that stays is reached
    // through front().
    state.detection.faces.erase(state.detection.faces.begin() + 1);
    made->placeEmittersOnFaces(particles, effect, state);
    EXPECT_EQ(particles->GetId(), -1);
    particles->snapshotControls();
    EXPECT_TRUE(particles->isEmitterDisabled(CEkString("rising")));
    EXPECT_TRUE(particles->isEmitterDisabled(CEkString("falling")));
    EXPECT_EQ(particles->GetChildContextCount(), 1);
    EXPECT_TRUE(instance(particles, 1));

    // A face that the context itself follows drives the context.
    particles->SetId(1);
    state.detection.faces.front().mouthOpenRatio = 0.6f;
    made->placeEmittersOnFaces(particles, effect, state);
    particles->snapshotControls();
    // Openness 0.6 is 0.4 past the threshold: 10 * 0.4 / 0.8 + 1 = 6.
    EXPECT_NEAR(particles->rateGain(CEkString("rising")), 10.0f * 0.4f / 0.8f + 1.0f, 1e-5);
}

TEST_F(EkARSceneScenePassesTest, EyeEmittersTakeTheirEyeOrTheAnchorBeforeThem)
{
    makeInstance();
    loadScene("<particle name=\"p\" particleType=\"eye\" source=\"p.xml\">"
              "<emitter name=\"centre\"/><emitter name=\"left\" place=\"left\"/>"
              "<emitter name=\"follows\"/><emitter name=\"right\" place=\"right\"/></particle>",
              {{"p.xml", kTallParticleScene}});
    const auto& effect = static_cast<const CEkARSceneEffectParticle&>(sceneEffect("p"));
    CEkParticleSystemContext* particles = particleContext(effect);
    ASSERT_TRUE(particles);
    particles->loadDescriptionString(nullptr, CEkString(kTallParticleScene));
    state.frameRect = {1920, 1080, 0, 0};
    SEkDetectedFace& face = addFace(4);
    // Landmark 74 serves as the left eye and 77 as the right. They are put in opposite corners of
    // the frame, so that a mix-up would change the sign of both coordinates.
    setLandmark(face, 74, 1920, 0);
    setLandmark(face, 77, 0, 1080);
    made->placeEmittersOnFaces(particles, effect, state);

    CEkParticleSystemContext* four = instance(particles, 4);
    ASSERT_TRUE(four);
    // "centre" has neither a place nor an emitter before it and gets the middle of the frame.
    // "follows" has no place either, but comes after "left" and takes its anchor. This makes the
    // order of the emitters in the description matter.
    const struct {
        const char* name;
        float x, y;
    } expected[] = {{"centre", 0, 0}, {"left", 360, 202.5f}, {"follows", 360, 202.5f},
                    {"right", -360, -202.5f}};
    for (const auto& e : expected) {
        const SEkEmitterPlacement at = four->emitterPosition(CEkString(e.name), 0.0f);
        ASSERT_TRUE(at.hasPosition) << e.name;
        EXPECT_NEAR(at.x, e.x, 1e-3) << e.name;
        EXPECT_NEAR(at.y, e.y, 1e-3) << e.name;
    }
}

TEST_F(EkARSceneScenePassesTest, FacesWithoutNumbersOrLandmarksPlaceNothingAndNeverCrash)
{
    makeInstance();
    loadScene("<particle name=\"p\" particleType=\"mouth\" source=\"p.xml\">"
              "<emitter name=\"rising\" type=\"actInc\" threshold=\"0.2\" progress=\"10\"/>"
              "</particle>",
              {{"p.xml", kTallParticleScene}});
    const auto& effect = static_cast<const CEkARSceneEffectParticle&>(sceneEffect("p"));
    CEkParticleSystemContext* particles = particleContext(effect);
    ASSERT_TRUE(particles);
    particles->loadDescriptionString(nullptr, CEkString(kTallParticleScene));
    SEkDetectedFace& nan = addFace(1, kScenePassNaN, kScenePassNaN);
    nan.mouthOpenRatio = kScenePassNaN;
    SEkDetectedFace& bare = addFace(2);
    // 100 values are 50 points, so landmarks 98 and 102, which the mouth anchor needs, are not
    // there.
    bare.landmarks.resize(100);
    bare.mouthOpenRatio = 0.5f;
    made->placeEmittersOnFaces(particles, effect, state);

    // Both faces still get an instance; only the position is left out.
    ASSERT_EQ(particles->GetChildContextCount(), 2);
    for (int32_t id : {1, 2}) {
        CEkParticleSystemContext* face = instance(particles, id);
        ASSERT_TRUE(face);
        EXPECT_FALSE(face->emitterPosition(CEkString("rising"), 0.0f).hasPosition) << id;
    }
    // An openness that is not a number sets no rate, so the gain stays at its 1.0.
    EXPECT_EQ(instance(particles, 1)->rateGain(CEkString("rising")), 1.0f);
    // The rate depends on the openness alone and is set even without landmarks. The emitter names
    // no rateGain, so nothing is added: 10 * 0.3 / 0.8 = 3.75.
    EXPECT_NEAR(instance(particles, 2)->rateGain(CEkString("rising")), 3.75f, 1e-5);
}

TEST_F(EkARSceneScenePassesTest, WithoutFacesFollowingSystemsStopAndTheSourceIsKept)
{
    makeInstance();
    loadScene("<particle name=\"p\" particleType=\"mouth\" source=\"p.xml\">"
              "<emitter name=\"rising\" enabled=\"1\"/><emitter name=\"falling\" enabled=\"1\"/>"
              "</particle>",
              {{"p.xml", kTallParticleScene}});
    const CEkARSceneEffect& effect = sceneEffect("p");
    CEkParticleSystemContext* particles = particleContext(effect);
    ASSERT_TRUE(particles);
    // The context follows a face that is not in the empty detection result, so the pass has to
    // detach it.
    particles->SetId(3);
    IEkVideoFrame* source = sourceFrame();
    IEkVideoFrame* destination = emptyFrame();
    made->renderParticleEffect(state, effect, source, destination);

    EXPECT_EQ(particles->GetId(), -1);
    particles->snapshotControls();
    EXPECT_TRUE(particles->isEmitterDisabled(CEkString("rising")));
    EXPECT_TRUE(particles->isEmitterDisabled(CEkString("falling")));
    // With its emitters disabled the system adds nothing, but the destination must still receive
    // the source.
    EXPECT_EQ(picture(destination), picture(source));
}

TEST_F(EkARSceneScenePassesTest, AQuarterTurnSwitchesTheDescriptionAndReappliesTheSwitches)
{
    makeInstance();
    // The two descriptions differ in their scene width, 640 against 360, which tells the test
    // which one is loaded.
    const std::string wide = "<particleSystem sceneWidth=\"640\" sceneHeight=\"360\">"
                             "<emitter name=\"e\" emitRate=\"10\" lifeSpan=\"500\"/></particleSystem>";
    const std::string tall = "<particleSystem sceneWidth=\"360\" sceneHeight=\"640\">"
                             "<emitter name=\"e\" emitRate=\"10\" lifeSpan=\"500\"/></particleSystem>";
    // The package switches the emitter off, and `source_90` names the description for the quarter
    // turn with index 1.
    loadScene("<particle name=\"p\" source=\"wide.xml\" source_90=\"tall.xml\">"
              "<emitter name=\"e\" enabled=\"0\"/></particle>",
              {{"wide.xml", wide}, {"tall.xml", tall}});
    const CEkARSceneEffect& effect = sceneEffect("p");
    CEkParticleSystemContext* particles = particleContext(effect);
    ASSERT_TRUE(particles);
    IEkVideoFrame* frame = sourceFrame();
    const auto sceneWidth = [&] {
        float width = 0, height = 0;
        particles->GetSceneSize(&width, &height);
        return width;
    };

    made->renderParticleEffect(state, effect, frame, frame);
    EXPECT_EQ(sceneWidth(), 640.0f);
    EXPECT_TRUE(particles->isEmitterDisabled(CEkString("e")));
    // Switched on by someone else, it stays on while the picture keeps its turn.
    particles->SetEmitterEnabled(CEkString("e"), true);
    // The switches of the package are applied only when a description is loaded. Repeating them at
    // each draw would undo what a trigger had switched on.
    made->renderParticleEffect(state, effect, frame, frame);
    EXPECT_FALSE(particles->isEmitterDisabled(CEkString("e")));

    state.rotationIndex = 1;
    made->renderParticleEffect(state, effect, frame, frame);
    EXPECT_EQ(sceneWidth(), 360.0f);
    // The new description brings the package's switches with it, so the emitter is off again in
    // spite of the earlier call.
    EXPECT_TRUE(particles->isEmitterDisabled(CEkString("e")));
    // The scene context remembers which turn is loaded for each effect, and the pass compares
    // against that.
    EXPECT_EQ(arContext->particleRotation(&effect), 1);
}

TEST_F(EkARSceneScenePassesTest, TwoDimensionalContextsDrawInListOrderIntoOneTarget)
{
    observed = {"storyboard"};
    makeInstance();
    loadScene("<effect2D name=\"s\" source=\"s.xml\"/>");
    const CEkARSceneEffect& effect = sceneEffect("s");
    const EkARSceneSubContextList* list = arContext->sceneSubContexts(&effect);
    ASSERT_TRUE(list && list->size() == 1);
    // A second context in the list, as a scene with two layers would have.
    IEkEffectContext* second = nullptr;
    ASSERT_EQ(made->dependent(CEkARScene::Storyboard)->CreateContext(false, &second), EkOk);
    // The list is const for its readers; the cast lets the test add a layer that the loaded
    // package does not have.
    const_cast<EkARSceneSubContextList*>(list)->push_back(second);

    IEkVideoFrame* source = sourceFrame();
    IEkVideoFrame* destination = emptyFrame();
    made->render2DEffect(state, effect, source, destination);
    // A reference to the live record: the second call below adds to it, which is why the count
    // goes to 4 and the new draws start at index 2.
    const auto& renders = standIns["storyboard"]->renders;
    ASSERT_EQ(renders.size(), 2u);
    EXPECT_EQ(renders[0].context, list->front());
    EXPECT_EQ(renders[1].context, second);
    for (const auto& render : renders) {
        EXPECT_EQ(render.input, source);
        EXPECT_EQ(render.output, destination);
    }
    // The first draw may replace what the target held, as the target starts out empty. From the
    // second on, the target holds the picture so far and must be kept.
    EXPECT_FALSE(renders[0].inPlace);
    EXPECT_TRUE(renders[1].inPlace) << "the second keeps what the first drew";

    // In place: both keep the picture.
    made->render2DEffect(state, effect, source, source);
    ASSERT_EQ(renders.size(), 4u);
    // Here source and target are one frame, so even the first draw must not clear it.
    EXPECT_TRUE(renders[2].inPlace);
    EXPECT_TRUE(renders[3].inPlace);
}

TEST_F(EkARSceneScenePassesTest, EveryStoryboardContextDrawsOverTheOnesBefore)
{
    makeInstance();
    // Made here and not in loadScene, because the picture has to be written before the scene is
    // loaded.
    folder = EkFreshTestFolder();
    writePng("half.png", "white@0.5");
    loadScene("<effect2D name=\"s\" source=\"s.xml\"/>",
              {{"s.xml", "<storyboard sceneWidth='32' sceneHeight='24'>"
                         "<track source='half.png' width='32' height='24'/></storyboard>"}});
    const CEkARSceneEffect& effect = sceneEffect("s");
    EkRgbaImage opaqueBlack(32 * 24 * 4, 0.0f);
    // Alpha is each fourth value, starting at index 3; with colour at 0 and alpha at 1 the
    // blending results can be worked out directly.
    for (size_t i = 3; i < opaqueBlack.size(); i += 4)
        opaqueBlack[i] = 1.0f;
    IEkVideoFrame* black = gpuFrame(EK_PIXFMT_TEXTURE_RGBA8, state.frameRect, opaqueBlack, true);
    const auto centreRed = [&](IEkVideoFrame* frame) {
        // Pixel (16, 12) starts at (12 * 32 + 16) * 4 = 1600, and its first value is red.
        return picture(frame)[(12 * 32 + 16) * 4];
    };

    IEkVideoFrame* once = emptyFrame();
    made->render2DEffect(state, effect, black, once);
    // Half transparent white over black: 0.5 * 1 + 0.5 * 0 = 0.5. The tolerance allows two steps
    // of an 8-bit channel.
    EXPECT_NEAR(centreRed(once), 0.5f, 2.0f / 255);

    const EkARSceneSubContextList* list = arContext->sceneSubContexts(&effect);
    ASSERT_TRUE(list && list->size() == 1);
    IEkEffectContext* second = nullptr;
    ASSERT_EQ(made->dependent(CEkARScene::Storyboard)->CreateContext(false, &second), EkOk);
    const_cast<EkARSceneSubContextList*>(list)->push_back(second);
    IEkVideoFrame* twice = emptyFrame();
    made->render2DEffect(state, effect, black, twice);
    // The second layer blends over the first result: 0.5 * 1 + 0.5 * 0.5 = 0.75. If it started
    // from the source again, the value would stay at 0.5.
    EXPECT_NEAR(centreRed(twice), 0.75f, 2.0f / 255);
}

TEST_F(EkARSceneScenePassesTest, ARegionalStoryboardStaysInsideItsPolygonAlsoInPlace)
{
    makeInstance();
    folder = EkFreshTestFolder();
    writePng("red.png", "red");
    // The left half of the frame (x, y from -1 to 1, y up).
    loadScene("<effect2D name=\"s\" source=\"s.xml\" regional=\"true\" "
              "regions=\"-1,1,0,1,0,-1,-1,-1\"/>",
              {{"s.xml", "<storyboard sceneWidth='32' sceneHeight='24'>"
                         "<track source='red.png' width='32' height='24'/></storyboard>"}});
    const CEkARSceneEffect& effect = sceneEffect("s");
    // Computed apart from the frame, since the in-place turn draws over the source.
    const EkRgbaImage original = EkTestSourcePicture(32, 24);
    for (bool inPlace : {false, true}) {
        IEkVideoFrame* source = sourceFrame();
        IEkVideoFrame* destination = inPlace ? source : emptyFrame();
        made->render2DEffect(state, effect, source, destination);
        const EkRgbaImage drawn = picture(destination);
        // Rows near the top, in the middle and near the bottom, because the polygon spans the full
        // height.
        for (int32_t y : {2, 12, 21}) {
            // The polygon ends at x = 0, which is column 16 of 32. Columns 4 and 27 lie well to
            // either side, away from any softened edge.
            const size_t left = size_t(y * 32 + 4) * 4, right = size_t(y * 32 + 27) * 4;
            EXPECT_NEAR(drawn[left], 1.0f, 2.0f / 255) << inPlace << " row " << y;
            EXPECT_NEAR(drawn[left + 1], 0.0f, 2.0f / 255) << inPlace << " row " << y;
            // Alpha is compared as well: outside the polygon the pixel must be untouched in all
            // four channels.
            for (size_t c = 0; c < 4; ++c)
                EXPECT_NEAR(drawn[right + c], original[right + c], 2.0f / 255)
                    << inPlace << " row " << y;
        }
    }
}

TEST_F(EkARSceneScenePassesTest, ThreeDimensionalPassesDrawEachVisibleTargetWithItsId)
{
    observed = {"storyboard3d"};
    makeInstance();
    loadScene("<effect3D name=\"faces\" source=\"m.xml\" perFaceStateControl=\"1\"/>"
              "<effect3D name=\"hands\" source=\"m.xml\" targetObjectType=\"humanHand\"/>"
              "<effect3D name=\"animals\" source=\"m.xml\" targetObjectType=\"animalFace\"/>");
    addFace(1), addFace(2), addFace(3);
    arContext->triggerStates().effectState(CEkString("faces"), 2);
    // Only face 2 is hidden, and the effect has per-face control, so faces 1 and 3 are left to
    // draw.
    arContext->triggerStates().setEffectDisabled(CEkString("faces"), {2}, true, 0);
    const auto& renders = standIns["storyboard3d"]->renders;
    IEkVideoFrame* source = sourceFrame();
    IEkVideoFrame* destination = emptyFrame();

    made->render3DEffect(state, sceneEffect("faces"), source, destination);
    ASSERT_EQ(renders.size(), 2u);
    EXPECT_EQ(renders[0].targetId, 1);
    EXPECT_EQ(renders[0].input, source);
    EXPECT_NE(renders[0].output, destination) << "an intermediate";
    EXPECT_EQ(renders[1].targetId, 3);
    // The draws are chained: each one reads the result of the one before, and only the last writes
    // the destination. With a single visible target no intermediate is needed, as the hand below
    // shows.
    EXPECT_EQ(renders[1].input, renders[0].output);
    EXPECT_EQ(renders[1].output, destination);
    EXPECT_EQ(renders[0].context, arContext->sceneSubContexts(&sceneEffect("faces"))->front());
    EXPECT_FALSE(renders[0].inPlace);

    // One hand among two faces: one draw, for the hand.
    SEkDetectedHand hand;
    hand.id = 9;
    state.detection.hands.push_back(hand);
    state.detection.faces.pop_back();
    made->render3DEffect(state, sceneEffect("hands"), source, destination);
    ASSERT_EQ(renders.size(), 3u);
    // The target type of the effect chooses the list: the hand's id is passed on and the two faces
    // are ignored.
    EXPECT_EQ(renders[2].targetId, 9);
    EXPECT_EQ(renders[2].input, source);
    EXPECT_EQ(renders[2].output, destination);

    // Animal faces are not detected: the source passes unchanged.
    IEkVideoFrame* untouched = emptyFrame();
    made->render3DEffect(state, sceneEffect("animals"), source, untouched);
    EXPECT_EQ(renders.size(), 3u);
    EXPECT_EQ(picture(untouched), picture(source));

    // Every face hidden: the destination still receives the source.
    state.detection.faces.clear();
    // The hidden state belongs to the id and not to the face object, so a newly added face 2 is
    // hidden too.
    addFace(2);
    IEkVideoFrame* hidden = emptyFrame();
    made->render3DEffect(state, sceneEffect("faces"), source, hidden);
    EXPECT_EQ(renders.size(), 3u);
    EXPECT_EQ(picture(hidden), picture(source));
}

TEST_F(EkARSceneScenePassesTest, PassesWithoutContextsCopyTheirSource)
{
    makeInstance();
    loadScene("<effect2D name=\"s\" source=\"s.xml\"/><particle name=\"p\" source=\"p.xml\"/>"
              "<effect3D name=\"m\" source=\"m.xml\"/>");
    addFace(1);
    IEkVideoFrame* source = sourceFrame();
    // A built-in effect has no sub-contexts.
    const CEkARSceneEffect* noContexts = arContext->description()->effects.front();
    const EkARSceneSubContextList* none = arContext->sceneSubContexts(noContexts);
    ASSERT_TRUE(!none || none->empty());
    for (int32_t pass = 0; pass < 3; ++pass) {
        IEkVideoFrame* destination = emptyFrame();
        // The same effect goes to each pass, although it is of none of their kinds, so the empty
        // list alone must lead to the copy.
        if (pass == 0)
            made->render2DEffect(state, *noContexts, source, destination);
        else if (pass == 1)
            made->render3DEffect(state, *noContexts, source, destination);
        else
            made->renderParticleEffect(state, *noContexts, source, destination);
        EXPECT_EQ(picture(destination), picture(source)) << pass;
    }
}

TEST_F(EkARSceneScenePassesTest, FailingDrawsLeaveACopyOfTheirSource)
{
    // A dependent that fails leaves its target unwritten: the pass copies
    // its source there instead of handing on whatever the frame held.
    observed = {"storyboard", "storyboard3d", "particle"};
    makeInstance();
    loadScene("<effect2D name=\"s\" source=\"s.xml\"/><particle name=\"p\" source=\"p.xml\"/>"
              "<effect3D name=\"m\" source=\"m.xml\"/>"
              "<effect2D name=\"r\" source=\"s.xml\" regional=\"true\" "
              "regions=\"-1,-1,0,-1,0,1,-1,1\"/>");
    for (auto& standIn : standIns)
        standIn.second->answer = EkErrUnexpected;
    addFace(1), addFace(2);
    IEkVideoFrame* source = sourceFrame();
    // An even 0.25 in 32 * 24 * 4 = 3072 values differs from the test picture, so a target that
    // was never written would show up in the comparison.
    const EkRgbaImage blank(size_t(state.frameRect.width) * state.frameRect.height * 4, 0.25f);
    const std::vector<std::pair<const char*, std::function<void(IEkVideoFrame*)>>> passes = {
        {"2-D",
         [&](IEkVideoFrame* to) { made->render2DEffect(state, sceneEffect("s"), source, to); }},
        {"2-D regional",
         [&](IEkVideoFrame* to) { made->render2DEffect(state, sceneEffect("r"), source, to); }},
        {"particle",
         [&](IEkVideoFrame* to) {
             made->renderParticleEffect(state, sceneEffect("p"), source, to);
         }},
        {"3-D, two faces",
         [&](IEkVideoFrame* to) { made->render3DEffect(state, sceneEffect("m"), source, to); }},
    };
    for (const auto& pass : passes) {
        SCOPED_TRACE(pass.first);
        IEkVideoFrame* destination = emptyFrame();
        // Filled before the pass runs, to stand for what a reused frame may still hold.
        write(destination, blank, false);
        pass.second(destination);
        // For the two faces the copy has to happen twice: the first failed draw must leave the
        // source in the intermediate, or the second would pass on something else.
        EXPECT_EQ(picture(destination), picture(source));
    }
    EXPECT_FALSE(standIns["storyboard"]->renders.empty()) << "the draws were tried";
    // Both faces were tried, so a failed draw does not stop the ones after it.
    EXPECT_EQ(standIns["storyboard3d"]->renders.size(), 2u);
    EXPECT_EQ(standIns["particle"]->renders.size(), 1u);
}

} // namespace
