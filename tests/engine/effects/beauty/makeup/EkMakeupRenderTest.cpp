// The makeup effect's frame on llvmpipe: selection, identity, the pass chain
// and the lip mask over a drawn face.
#include "engine/io/files/EkFile.h"
#include "engine/project/effects/EkMakeupEffectInfo.h"
#include "engine/storyboard/EkStoryboardDescription.h"
#include "engine/storyboard/effects/effect/EkStoryboardEffectContext.h"
#include "engine/storyboard3d/effect/EkStoryboard3DEffectContext.h"
#include "engine/storyboard3d/scene/EkStoryboard3DLayer.h"
#include "engine/storyboard3d/scene/EkStoryboard3DScene.h"
#include "tests/engine/effects/beauty/makeup/EkMakeupRenderRig.h"
#include "tests/support/EkLogCapture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Neither colour of the drawn face passes: its skin has red 0.85 and its lips 0.7, both under 0.9.
// A red pixel therefore has to come from the storyboard.
bool isRed(const float* pixel)
{
    return pixel[0] > 0.9f && pixel[1] < 0.2f && pixel[2] < 0.2f;
}
// True when red, green or blue moved by more than two 8-bit steps, about 0.008. Smaller
// differences count as rounding, and alpha is not compared.
bool changed(const float* a, const float* b)
{
    return std::fabs(a[0] - b[0]) > 2.0f / 255 || std::fabs(a[1] - b[1]) > 2.0f / 255 ||
           std::fabs(a[2] - b[2]) > 2.0f / 255;
}

TEST_F(EkMakeupRenderTest, ARegionalLipLayerPaintsTheLipsOnly)
{
    m_package.write("sb.xml", redStoryboard());
    // The regional attribute is what keeps the paint on the lips: the same storyboard without it
    // covers the whole frame, as the next test shows.
    m_values->SetStringVal(Desc::ParamPartFile, m_package.write("makeup.xml", R"(<makeup>
        <effect id="lip"><effect2D id="paint" source="sb.xml" regional="yes"/></effect></makeup>)"));
    setFace();
    const EkRgbaImage source = drawnFace();
    const EkRgbaImage result = renderMakeup(source);
    ASSERT_EQ(result.size(), source.size());
    int inside = 0, coloured = 0, outside = 0, touched = 0;
    for (int32_t y = 0; y < kHeight; ++y)
        for (int32_t x = 0; x < kWidth; ++x) {
            // Four floats per pixel, row by row: x 2 in row 1 starts at (640 + 2) * 4 = 2568.
            const size_t at = (size_t(y) * kWidth + x) * 4;
            if (insideLips(x + 0.5f, y + 0.5f, 0.0f)) {
                ++inside;
                coloured += isRed(&result[at]);
            }
            else if (!insideLips(x + 0.5f, y + 0.5f, 20.0f)) {
                // Pixels outside the polygons but within 20 pixels of them enter neither count, so
                // a soft or slightly shifted mask edge does not decide the result.
                ++outside;
                touched += changed(&result[at], &source[at]);
            }
        }
    // Without a lower bound the share below would also hold for no lip pixels at all, as 0 >= 0.
    ASSERT_GT(inside, 1000) << "the lips are drawn large enough to count";
    // Whole-number arithmetic rounds the limit down: 1001 lip pixels need 950 red ones.
    EXPECT_GE(coloured, inside * 95 / 100) << coloured << " of " << inside;
    EXPECT_LT(touched, outside / 100) << touched << " of " << outside;
}

TEST_F(EkMakeupRenderTest, WithoutAFaceOf106PointsTheInputIsCopied)
{
    m_package.write("sb.xml", redStoryboard());
    m_values->SetStringVal(Desc::ParamPartFile, m_package.write("makeup.xml", R"(<makeup>
        <effect id="lip"><effect2D id="paint" source="sb.xml"/></effect></makeup>)"));
    const EkRgbaImage source = drawnFace();
    // The order matters. A face stays in the settings once set, so -1, which sets none, has to run
    // first. 68 then gives too few points, and 0 gives a face object without points.
    for (int32_t count : {-1, 68, 0}) {
        SCOPED_TRACE(count);
        if (count >= 0)
            setFace(count);
        EkExpectPictureNear(renderMakeup(source), source, 1.0f / 255, true, "copied");
    }
    // The counter-check: with all 106 points the same settings do paint, so the copies above come
    // from the face and not from a layer that never draws.
    setFace();
    // Looks at the top-left pixel, far from the lips. The returned picture is a temporary that
    // lives until isRed has read it.
    EXPECT_TRUE(isRed(&renderMakeup(source)[0])); // a plain 2D layer covers the frame
}

// A skipped last layer cannot write the output itself, so the picture made before it has to be
// carried there: the red of an earlier layer, or the input when nothing was drawn.
TEST_F(EkMakeupRenderTest, SkippedLastLayersCopyWhatTheChainMade)
{
    m_package.write("sb.xml", redStoryboard());
    setFace();
    const EkRgbaImage source = drawnFace();
    struct Case {
        const char* name;
        const char* layers;
        bool red;
    };
    // Neither w.xml nor none.xml is ever written. The warp is skipped with intensity 0, the 3D
    // layer because its scene is missing.
    const Case cases[] = {
        {"one layer", "<effect2D source='sb.xml'/>", true},
        {"red, then a warp at intensity 0",
         "<effect2D source='sb.xml'/><distortion source='w.xml' intensity='0'/>", true},
        {"only a highlight at intensity 0", "<highlight intensity='0'/>", false},
        {"a 3D layer whose scene is missing", "<effect3D source='none.xml'/>", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A file name per case makes the parameter change each time. Rewriting one file would set
        // the same path again.
        m_values->SetStringVal(
            Desc::ParamPartFile,
            m_package.write(std::string(c.name) + ".xml", std::string("<makeup><effect id='lip'>") +
                                                              c.layers + "</effect></makeup>"));
        const EkRgbaImage result = renderMakeup(source);
        if (c.red)
            EXPECT_TRUE(isRed(&result[0]));
        else
            EkExpectPictureNear(result, source, 1.0f / 255, true, "copied");
    }
}

TEST_F(EkMakeupRenderTest, IdentityAndSelectionFollowTheParameters)
{
    IEkVideoFrame* input = gpuFrame(EK_PIXFMT_TEXTURE_RGBA8, {kWidth, kHeight, 0, 0});
    // Starts at a value other than 0, so the check below proves that the call wrote the index.
    uint32_t index = 9;
    const auto identity = [&] {
        return m_makeup->IsIdentity(&input, 1, m_values, m_makeupContext, 0, &index);
    };
    EXPECT_TRUE(identity()); // no path, no custom makeup
    EXPECT_EQ(index, 0u);
    // Part files lie 100 parameter ids apart, and this is the second one, used for eyebrows below.
    // The file does not exist yet: a path that is set is enough to end identity.
    m_values->SetStringVal(Desc::ParamPartFile + 100, CEkString("brow.xml"));
    EXPECT_FALSE(identity());
    // An intensity this close to zero counts as none. The limit lies between 0.000005 and 0.00002.
    m_values->SetFloatVal(Desc::ParamIntensity, 0.000005);
    EXPECT_TRUE(identity());
    m_values->SetFloatVal(Desc::ParamIntensity, 0.00002);
    EXPECT_FALSE(identity());
    // 511 sets the low nine bits (256 + 128 + ... + 1). The eyebrow path is still set, but a part
    // marked custom no longer takes its file.
    m_values->SetIntVal(Desc::ParamCustomEnabledFlag, 511);
    EXPECT_TRUE(identity()); // every part custom, and no custom makeup given

    // The whole look wins over the part file of the same part.
    m_values->SetIntVal(Desc::ParamCustomEnabledFlag, 1); // lip custom, but none was ever given
    const CEkString whole = m_package.write("whole.xml", R"(<makeup>
        <effect id="eyebrow"><highlight id="from whole"/></effect>
        <effect id="lip"><highlight id="lip"/></effect></makeup>)");
    const CEkString brow = m_package.write("brow.xml", R"(<makeup>
        <effect id="eyebrow"><highlight id="from part"/></effect></makeup>)");
    m_values->SetStringVal(Desc::ParamPartFile + 100, brow);
    // The casts reach selectEffects, which picks the effects without rendering, so this part needs
    // no face and no frames.
    auto* makeup = dynamic_cast<CEkMakeup*>(m_makeup);
    auto* context = dynamic_cast<CEkMakeupContext*>(m_makeupContext);
    std::vector<SEkMakeupEffectRef> refs = makeup->selectEffects(context, m_values);
    ASSERT_EQ(refs.size(), 1u);
    EXPECT_EQ(refs[0].effect->layers[0]->id, CEkString("from part"));
    m_values->SetStringVal(Desc::ParamWholeLookFile, whole);
    refs = makeup->selectEffects(context, m_values);
    // The whole look supplies both effects. Its lip is used although the flag marks lips as
    // custom, and its eyebrow replaces the one from the part file.
    ASSERT_EQ(refs.size(), 2u);
    EXPECT_EQ(refs[0].effect->id, CEkString("lip")); // lips are visited before eyebrows
    EXPECT_EQ(refs[1].effect->layers[0]->id, CEkString("from whole"));
    // Slot 0 stands for the whole look. The part files follow from 1, as the context's
    // descriptions 1 and 2 show further down.
    EXPECT_EQ(refs[1].slot, 0);
}

// A layer that is its effect's last writes into the effect's destination,
// and the last effect into the output: one layer costs no frame beyond what
// the storyboard itself takes, each further drawn layer one.
TEST_F(EkMakeupRenderTest, PassesWriteStraightIntoTheirDestination)
{
    const CEkString scene = m_package.write("sb.xml", redStoryboard());
    setFace();
    IEkVideoFrame* input =
        gpuFrame(EK_PIXFMT_TEXTURE_RGBA8, {kWidth, kHeight, 0, 0}, drawnFace(), true);
    IEkVideoFrame* output = gpuFrame(EK_PIXFMT_TEXTURE_RGBA8, {kWidth, kHeight, 0, 0});

    // The storyboard effect by itself gives the base cost. It allocates through the same counter
    // as the makeup, so the two numbers can be compared.
    IEkVideoEffect* alone = countedEffect("storyboard");
    IEkEffectContext* aloneContext = nullptr;
    ASSERT_EQ(alone->CreateContext(true, &aloneContext), EkOk);
    IEkEffectSettings* aloneValues = settings(alone);
    aloneValues->SetStringVal(100, scene);
    aloneValues->SetTimes(0, 0, INT64_MIN);
    ASSERT_EQ(alone->Render(&input, 1, output, aloneValues, aloneContext, 0), EkOk); // warm
    // Reset after the first render, so that allocations made only while loading stay out of the
    // count.
    m_counting->allocations = 0;
    ASSERT_EQ(alone->Render(&input, 1, output, aloneValues, aloneContext, 0), EkOk);
    const int storyboardFrames = m_counting->allocations;
    // The context goes now, while its effect lives on until the teardown: contexts are released
    // before their effects.
    aloneContext->Release();

    for (int layers : {1, 2, 3}) {
        SCOPED_TRACE(layers);
        std::string xml = "<makeup><effect id='lip'>";
        for (int i = 0; i < layers; ++i)
            xml += "<effect2D source='sb.xml'/>";
        // A new file name for each layer count makes the effect load the new description, which is
        // why the first render is again not counted.
        m_values->SetStringVal(Desc::ParamPartFile,
                               m_package.write("makeup" + std::to_string(layers) + ".xml",
                                               xml + "</effect></makeup>"));
        ASSERT_EQ(m_makeup->Render(&input, 1, output, m_values, m_makeupContext, 0), EkOk); // loads
        m_counting->allocations = 0;
        ASSERT_EQ(m_makeup->Render(&input, 1, output, m_values, m_makeupContext, 0), EkOk);
        // If the storyboard alone took 2 frames, one layer would take 2, two layers 2 * 2 + 1 = 5
        // and three layers 3 * 2 + 2 = 8.
        EXPECT_EQ(m_counting->allocations, layers * storyboardFrames + layers - 1);
    }
}

// A highlight layer brightens the bright pixels of the lips and nothing
// else.
TEST_F(EkMakeupRenderTest, TheHighlightTouchesOnlyBrightLipPixels)
{
    m_values->SetStringVal(Desc::ParamPartFile, m_package.write("makeup.xml", R"(<makeup>
        <effect id="lip"><highlight intensity="1"/></effect></makeup>)"));
    setFace();
    // Bright specks every fourth pixel over the drawn lips.
    EkRgbaImage source = drawnFace();
    // One lip pixel in sixteen is raised to 0.95, so each speck stands alone among darker
    // neighbours of 0.7 and 0.4.
    for (int32_t y = 0; y < kHeight; ++y)
        for (int32_t x = 0; x < kWidth; ++x)
            if (insideLips(x + 0.5f, y + 0.5f, 0.0f) && x % 4 == 0 && y % 4 == 0)
                for (int32_t c = 0; c < 3; ++c)
                    source[(size_t(y) * kWidth + x) * 4 + size_t(c)] = 0.95f;
    const EkRgbaImage result = renderMakeup(source);
    int brightenedSpecks = 0, darkChanged = 0, outsideChanged = 0;
    for (int32_t y = 0; y < kHeight; ++y)
        for (int32_t x = 0; x < kWidth; ++x) {
            const size_t at = (size_t(y) * kWidth + x) * 4;
            // Read from the source, not the result: only the specks exceed 0.9, since drawn skin
            // stops at 0.85.
            const bool speck = source[at] > 0.9f;
            // Unlike in the regional test, the 20-pixel ring around the lips is not skipped. Its
            // skin counts as dark and must stay unchanged too.
            if (!insideLips(x + 0.5f, y + 0.5f, 20.0f))
                outsideChanged += changed(&result[at], &source[at]);
            else if (speck)
                brightenedSpecks += result[at + 1] > source[at + 1] + 0.01f;
            else
                darkChanged += changed(&result[at], &source[at]);
        }
    // One speck whose green rises by more than 0.01 is enough. The two counts below are strict
    // instead and allow no changed pixel.
    EXPECT_GT(brightenedSpecks, 0);
    EXPECT_EQ(outsideChanged, 0);
    EXPECT_EQ(darkChanged, 0);
}

// The context keeps the descriptions of an instance that is gone: the
// instance's cache lives on with them (run under ASan by the sanitizer build).
TEST_F(EkMakeupRenderTest, TheContextOutlivesTheInstanceThatLoaded)
{
    // Not added to m_objects, because the test releases this instance itself. It has no
    // sub-effects attached, which is enough for selecting without rendering.
    IEkVideoEffect* first = nullptr;
    ASSERT_EQ(EkCreateVideoEffect("makeup", m_manager, true, &first), EkOk);
    m_values->SetStringVal(Desc::ParamPartFile, m_package.write("makeup.xml", R"(<makeup>
        <effect id="lip"><highlight/></effect></makeup>)"));
    // The first instance loads into the context that m_makeup created, so the description ends up
    // in a context that outlives its loader.
    dynamic_cast<CEkMakeup*>(first)->selectEffects(dynamic_cast<CEkMakeupContext*>(m_makeupContext),
                                                   m_values);
    auto* context = dynamic_cast<CEkMakeupContext*>(m_makeupContext);
    ASSERT_TRUE(context->description(1));
    first->Release();
    // Reads the description after its loader was released. If the cache died with the instance,
    // this would touch freed memory.
    EXPECT_TRUE(context->description(1)->findEffect(CEkString("lip")));
    // Another instance takes over: the old description goes back to the old cache.
    m_values->SetStringVal(Desc::ParamPartFile, CEkString());
    // The lip path is now empty and the eyebrow path set, so one selection has to give up
    // description 1 and fill description 2.
    m_values->SetStringVal(Desc::ParamPartFile + 100, m_package.write("brow.xml", R"(<makeup>
        <effect id="eyebrow"><highlight/></effect></makeup>)"));
    dynamic_cast<CEkMakeup*>(m_makeup)->selectEffects(context, m_values);
    EXPECT_FALSE(context->description(1));
    EXPECT_TRUE(context->description(2));
}

// The storyboard contexts of 2D layers stay with the makeup context when the
// instance that drew them goes, its storyboard sub-effect with it: they
// still hold their scene and give it back without complaint.
TEST_F(EkMakeupRenderTest, LayerContextsOutliveTheInstanceThatDrewThem)
{
    m_package.write("sb.xml", redStoryboard());
    m_values->SetStringVal(Desc::ParamPartFile, m_package.write("makeup.xml", R"(<makeup>
        <effect id="lip"><effect2D id="paint" source="sb.xml"/></effect></makeup>)"));
    setFace();
    // Made with its dependents, since this test renders and the 2D layer needs the storyboard
    // sub-effect. The test releases it itself, so it is not in m_objects.
    IEkVideoEffect* first = nullptr;
    ASSERT_EQ(EkCreateVideoEffectWithDependents("makeup", m_countingManager, &first), EkOk);
    IEkVideoFrame* input = gpuFrame(EK_PIXFMT_TEXTURE_RGBA8, {kWidth, kHeight, 0, 0});
    IEkVideoFrame* output = gpuFrame(EK_PIXFMT_TEXTURE_RGBA8, {kWidth, kHeight, 0, 0});
    ASSERT_EQ(first->Render(&input, 1, output, m_values, m_makeupContext, 0), EkOk);
    auto* context = dynamic_cast<CEkMakeupContext*>(m_makeupContext);
    const SEkMakeupDescription* description = context->description(1);
    ASSERT_TRUE(description);
    // A bare pointer into the description, used as the key of the layer's context. It is valid
    // only as long as the makeup context holds that description.
    const CEkMakeupEffectLayer* paint =
        description->findEffect(CEkString("lip"))->layers[0].get();
    auto* scene = dynamic_cast<CEkStoryboardEffectContext*>(context->layerContext(1, paint));
    ASSERT_TRUE(scene);
    ASSERT_TRUE(scene->description());

    // Capturing starts just before the release, so only complaints from taking things down are
    // searched for.
    EkLogCapture log;
    first->Release();
    // The scene must still be readable with its storyboard effect gone. The one entry is the
    // single track of the red storyboard.
    EXPECT_EQ(scene->description()->entries.size(), 1u);
    m_makeupContext->Release();
    // Cleared because TearDown releases any context still set, which would release this one twice.
    // Releasing it above lets the log catch its complaints.
    m_makeupContext = nullptr;
    for (const char* complaint : {"have not been destroyed", "Invalid object"})
        EXPECT_FALSE(log.contains(complaint)) << log.text();
}

// Custom 3D layers draw their part's own scene from the engine's resources:
// the shared context prepares it once per part.
TEST_F(EkMakeupRenderTest, CustomSceneContextsLoadThePartsOwnScene)
{
    // Every part name needs a scene among the engine's resources: "lip" is looked up as
    // :/ar/makeup/lip.xml.
    for (const char* part : kEkMakeupPartNames) {
        CEkFile scene(CEkLatin1String(":/ar/makeup/") + CEkString(part) + CEkLatin1String(".xml"));
        EXPECT_TRUE(scene.open(CEkIODevice::ReadOnly)) << part;
    }
    auto* info = new CEkMakeupEffectInfo();
    auto entry = std::make_unique<SEkMakeupLayer>();
    entry->name = CEkString("lip");
    auto record = std::make_unique<SEkMakeupItem>();
    // No tex.png is written, as the checks below look only at the scene and its context, not at
    // the picture.
    record->path = CEkString("tex.png");
    entry->items.push_back(std::move(record));
    info->layers().push_back(std::move(entry));
    m_values->SetArbDataVal(Desc::ParamCustomInfo, info);
    // Gives up the test's own reference. The renders below reach the makeup through the settings.
    info->release();
    m_values->SetIntVal(Desc::ParamCustomEnabledFlag, 1);
    setFace();
    // The picture is dropped: the render is needed only to fill the context with the custom
    // description and its scene.
    renderMakeup(drawnFace());
    auto* context = dynamic_cast<CEkMakeupContext*>(m_makeupContext);
    ASSERT_TRUE(context->customDescription());
    const SEkCustomMakeupEffect* lip = context->customDescription()->findEffect(CEkString("lip"));
    ASSERT_TRUE(lip);
    auto* scene = dynamic_cast<CEkStoryboard3DEffectContext*>(
        context->customLayerContext(lip->layers[0].get()));
    ASSERT_TRUE(scene);
    ASSERT_TRUE(scene->description());
    // The scene holds just the lip's own layer, and its id tells it from the scene of another
    // part.
    ASSERT_EQ(scene->description()->layers.size(), 1u);
    EXPECT_EQ(scene->description()->layers[0]->id, CEkString("lip"));
    renderMakeup(drawnFace()); // builds the custom makeup again, not its context
    // Looked up again because the second render built a new custom description, and the earlier
    // pointer belongs to the old one.
    lip = context->customDescription()->findEffect(CEkString("lip"));
    // The layer passed in is new, yet the context is the same object, so the scene was not
    // prepared a second time.
    EXPECT_EQ(context->customLayerContext(lip->layers[0].get()), scene);
}

} // namespace
