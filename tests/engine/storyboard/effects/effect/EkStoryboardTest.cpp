// The "storyboard" effect on a llvmpipe render thread: its identity test,
// cache hints, resource folders, background, source loading and pipelines.
#include "tests/engine/storyboard/effects/effect/EkStoryboardFixture.h"

#include "engine/io/devices/EkIODevice.h"
#include "engine/io/files/EkFile.h"
#include "engine/render/worker/EkEffectImageTextureCache.h"
#include "engine/render/worker/EkEffectSequenceTextureCache.h"
#include "engine/storyboard/EkStoryboardDescription.h"
#include "engine/storyboard/effects/effect/EkStoryboardGeometry.h"
#include "tests/support/EkLogCapture.h"

#include <set>
#include <thread>

namespace {

// Drives the storyboard effect through the fixture's shared effect, storyboard, context and
// settings, and checks what the calls leave behind. Most tests write parameters into the settings,
// let a render, a load or a preload read them, and then look at the context, the caches or the
// output pixels. Tests that reach into the caches or pipelines directly call bringUp() first.
// Settings persist within a test, so a table-driven loop has to write again whatever an earlier
// row may have changed. A few tests at the end need no render thread and check blending, index and
// byte-count helpers as plain functions.
const std::string kEmptyScene = "<storyboard sceneWidth='64' sceneHeight='32'/>";

} // namespace

// With neither text nor file set, the effect reports identity and names input 0. Any text, even a
// scene without tracks, ends that. The second half leaves the text in place and adds a file: the
// text says 64 wide, the file 320, so a loaded width of 320 proves which one won.
TEST_F(StoryboardTest, IdentityOnlyWithoutAnyDescriptionAndTheFileBeatsTheText)
{
    IEkVideoFrame* frame = input();
    // Starts at 7 so that the later check for 0 proves IsIdentity wrote the index.
    uint32_t index = 7;
    EXPECT_TRUE(m_effect->IsIdentity(&frame, 1, m_settings, m_context, 0, &index));
    EXPECT_EQ(index, 0u);
    m_settings->SetStringVal(CEkStoryboardDesc::ParamDescriptionString, text(kEmptyScene));
    EXPECT_FALSE(m_effect->IsIdentity(&frame, 1, m_settings, m_context, 0, &index));

    const std::string path =
        writeFile("scene.xml", "<storyboard sceneWidth='320' sceneHeight='240'/>");
    m_settings->SetStringVal(CEkStoryboardDesc::ParamDescriptionFile, text(path));
    // Loads the description into the context; the checks below read the result from there and not
    // from the settings.
    bringUp();
    ASSERT_TRUE(m_context->description());
    EXPECT_TRUE(m_context->isFromFile());
    EXPECT_EQ(m_context->description()->sceneWidth, 320.0);
}

// The limit is exclusive: 10000001 switches the sequence cache to a byte budget of that size,
// while exactly 10000000 does not count as one. The second call also shows that the switch is
// reversible, as the cache goes back to counting frames with a capacity of 192.
TEST_F(StoryboardTest, CacheHintsAboveTenMillionBytesBecomeTheSequenceBudget)
{
    bringUp();
    CEkEffectSequenceTextureCache* cache = m_storyboard->sequenceCache();
    ASSERT_TRUE(cache);
    m_effect->SetCacheSizeHint(10000001);
    EXPECT_TRUE(cache->isByteCapacity());
    EXPECT_EQ(cache->byteCapacity(), 10000001u);
    m_effect->SetCacheSizeHint(10000000);
    EXPECT_FALSE(cache->isByteCapacity());
    EXPECT_EQ(cache->frameCapacity(), 192);
}

// The order of precedence is the parameter, then the folder of the description file, then ":/" for
// a description given as text. The first row sets both parameter and file, so it also proves that
// the parameter wins. A folder without a closing slash gets one, since file names are appended
// directly to it.
TEST_F(StoryboardTest, ResourceFolderComesFromTheParameterTheFileOrTheResources)
{
    const std::string path = writeFile("scene.xml", kEmptyScene);
    struct SCase {
        const char* name;
        std::string folderParam;
        bool fromFile;
        std::string expected;
    };
    const SCase cases[] = {
        {"parameter 120", "/assets/pack", true, "/assets/pack/"},
        {"file's folder", "", true, EkTestFolder() + "/"},
        {"description text", "", false, ":/"},
    };
    for (const SCase& c : cases) {
        m_settings->SetStringVal(CEkStoryboardDesc::ParamResourceDir, text(c.folderParam));
        // Writes the empty string in the text row on purpose: the path of the row before would
        // otherwise still be set and would beat the text.
        m_settings->SetStringVal(CEkStoryboardDesc::ParamDescriptionFile,
                                 text(c.fromFile ? path : ""));
        m_settings->SetStringVal(CEkStoryboardDesc::ParamDescriptionString, text(kEmptyScene));
        // The folder depends on where the context's description came from, so the description is
        // loaded again for this row before the folder is asked for.
        m_storyboard->loadDescription(m_context, m_settings);
        EXPECT_EQ(utf8(CEkStoryboard::getResourceFolder(m_context, m_settings)), c.expected)
            << c.name;
    }

    const struct {
        const char* source;
        bool absolute;
        const char* path;
    } sources[] = {
        {"a.png", false, "/res/a.png"},
        {"C:/pics/a.png", false, "/res/C:/pics/a.png"}, // a drive letter is no root
        {"/pics/a.png", true, "/pics/a.png"},
        {"content://media/1", true, "content://media/1"},
        {"PHAsset://ABC-1", true, "ABC-1"},
    };
    for (const auto& s : sources) {
        // Starts with the opposite of the expected answer, so a call that leaves the flag
        // untouched fails.
        bool absolute = !s.absolute;
        EXPECT_EQ(utf8(CEkStoryboard::resolveSourcePath(text(s.source), text("/res/"), &absolute)),
                  s.path);
        EXPECT_EQ(absolute, s.absolute) << s.source;
    }
}

TEST_F(StoryboardTest, BackgroundFollowsItsParameters)
{
    const EkRgbaImage source = EkTestSourcePicture(64, 32);
    const EkRgbaImage red(64 * 32 * 4, 0.0f);
    struct SCase {
        const char* name;
        std::string description;
        bool noBackground;
        uint32_t kind;
        // The expected first pixel; null: the input itself.
        std::vector<float> pixel;
    };
    const SCase cases[] = {
        {"colour of 320", kEmptyScene, false, 1, {0.5f, 0.0f, 0.0f, 0.5f}},
        {"transparent with 300", kEmptyScene, true, 1, {0.0f, 0.0f, 0.0f, 0.0f}},
        {"the input video", kEmptyScene, false, 0, {}},
        {"no description: the input over the colour", "", false, 1, {}},
    };
    for (const SCase& c : cases) {
        // The four parameters are written for each row because the settings carry over. The
        // transparent row keeps kind 1 and the red colour, which shows that ParamNoBackground
        // overrides both.
        m_settings->SetStringVal(CEkStoryboardDesc::ParamDescriptionString, text(c.description));
        m_settings->SetBooleanVal(CEkStoryboardDesc::ParamNoBackground, c.noBackground);
        m_settings->SetMenuVal(CEkStoryboardDesc::ParamBackgroundKind, c.kind);
        m_settings->SetColorVal(CEkStoryboardDesc::ParamBackgroundColor,
                                SEkColor{1.0f, 0.0f, 0.0f, 0.5f});
        IEkVideoFrame* output = gpuFrame(EK_PIXFMT_TEXTURE_RGBA8, {64, 32, 0, 0});
        ASSERT_EQ(renderInto(input(), output), EkOk) << c.name;
        const EkRgbaImage result = picture(output);
        // An empty pixel list means that the output must show the input picture, compared as a
        // whole; the other rows expect one uniform colour across the frame.
        if (c.pixel.empty()) {
            EkExpectPixelsNear(result, source, 1.5f / 255.0f, c.name);
            continue;
        }
        for (size_t i = 0; i < result.size(); ++i)
            ASSERT_NEAR(result[i], c.pixel[i % 4], 1.0f / 255.0f) << c.name << " at " << i;
    }
}

// The scene has five tracks: two relative images, one absolute, one external image through ':$1'
// and one sequence. The image cache must therefore hold 4 entries, because the sequence goes into
// a cache of its own.
TEST_F(StoryboardTest, PreloadingLoadsEveryImageAndSequenceSource)
{
    bringUp();
    const std::string folder = EkTestFolder();
    makePng("one.png", 32, 16);
    makePng("two.png", 32, 16);
    const std::string absolute = makePng("three.png", 40, 20);
    const std::string external = makePng("external.png", 20, 10);
    // Four frames of 32 x 16, the numbers the byte count below is built from.
    const std::string caf = EkMakeCafSequence(folder, 4, 32, 16);
    ASSERT_FALSE(caf.empty());
    const std::string box = " width='32' height='16'/>";
    const std::string scene = "<storyboard sceneWidth='64' sceneHeight='32'>"
                              "<track source='one.png'" +
                              box + "<track source='two.png'" + box + "<track source='" + absolute +
                              "'" + box + "<track source=':$1'" + box +
                              "<track source='customimage.caf'" + box + "</storyboard>";
    // Given as a file and not as text, so that the relative sources resolve against the test
    // folder, where the pictures were made.
    m_settings->SetStringVal(CEkStoryboardDesc::ParamDescriptionFile,
                             text(writeFile("scene.xml", scene)));
    // Supplies the picture behind ':$1'; without it that track would have no source and the count
    // would drop to 3.
    m_settings->SetStringVal(CEkStoryboardDesc::ParamExtImage1, text(external));
    m_effect->PreloadResources(m_context, m_settings, nullptr, false);
    EXPECT_EQ(m_storyboard->imageCache()->count(), 4u);

    // Preparation counts the sequence's frame bytes and decodes it ahead.
    EXPECT_EQ(m_effect->AnalyzeSettings(m_context, m_settings, true), 4 * 32 * 16 * 4);
    // 4 frames x 32 x 16 pixels x 4 bytes is 8192. Both values of the last argument must report
    // the same size, and a repeated call must not add to it.
    EXPECT_EQ(m_effect->AnalyzeSettings(m_context, m_settings, false), 4 * 32 * 16 * 4);
    EXPECT_TRUE(m_storyboard->sequenceCache()->isSequenceFullyCached(text(caf)));

    // What was preloaded is found without loading; a missing source is not.
    CXraTexture* texture = nullptr;
    EXPECT_TRUE(m_storyboard->getSourceTexture(text(folder + "/one.png"), false, 0.0, &texture));
    // A successful lookup hands the caller a reference, which has to be given back before the
    // pointer is reused for the next lookup.
    texture->release();
    EXPECT_TRUE(m_storyboard->getSourceTexture(text(caf), true, 70.0, &texture));
    texture->release();
    // The pointer still holds the texture released above, so the null check after this call proves
    // that a failed lookup clears it.
    EXPECT_FALSE(m_storyboard->getSourceTexture(text(folder + "/none.png"), false, 0.0, &texture));
    EXPECT_EQ(texture, nullptr);

    // Trimming empties both caches completely, images and sequence frames alike, and does not
    // merely shrink them to a limit.
    m_storyboard->trimTextureCaches();
    EXPECT_EQ(m_storyboard->imageCache()->count(), 0u);
    EXPECT_EQ(m_storyboard->sequenceCache()->cachedFrameCount(), 0);
}

TEST_F(StoryboardTest, AbsoluteImagesAreDecodedAtTheirHintedSize)
{
    bringUp();
    const std::string path = makePng("large.png", 640, 360);
    CXraTexture* texture = nullptr;
    SEkEffectOutputSpec hint;
    hint.width = 320;
    hint.height = 180;
    // Starts as true so that the later false must have been written by the call.
    bool subImage = true;
    ASSERT_TRUE(
        m_storyboard->loadImageTexture(text(path), true, &hint, &texture, nullptr, &subImage));
    // A hint below full HD grows to fill it; the image is fitted inside.
    EXPECT_LE(texture->GetSize().width, 1920);
    // Cross-multiplying checks the 16:9 shape of the 640 x 360 source without integer division:
    // 1920 x 1080 gives 17280 on both sides.
    EXPECT_EQ(texture->GetSize().width * 9, texture->GetSize().height * 16);
    EXPECT_FALSE(subImage);
    texture->release();
    // A missing file answers false, here also with null passed for the size hint and for the
    // sub-image flag.
    EXPECT_FALSE(m_storyboard->loadImageTexture(text(EkTestFolder() + "/none.png"), true, nullptr,
                                                &texture, nullptr, nullptr));
}

// A scene without tracks and a text that is no description both leave the input unused; a ':1'
// track makes it used. When the context or the settings are null the answer is false, so a caller
// that cannot ask properly keeps supplying the input.
TEST_F(StoryboardTest, InputVideoIsUnusedWithoutAnInputTrack)
{
    const struct {
        std::string description;
        bool unused;
    } cases[] = {
        {kEmptyScene, true},
        {"<storyboard sceneWidth='64' sceneHeight='32'><track source=':1' width='64' "
         "height='32'/></storyboard>",
         false},
        {"not a description", true},
    };
    for (const auto& c : cases) {
        m_settings->SetStringVal(CEkStoryboardDesc::ParamDescriptionString, text(c.description));
        EXPECT_EQ(m_storyboard->isInputVideoUnused(m_context, m_settings), c.unused)
            << c.description;
    }
    EXPECT_FALSE(m_storyboard->isInputVideoUnused(nullptr, m_settings));
    EXPECT_FALSE(m_storyboard->isInputVideoUnused(m_context, nullptr));
}

TEST_F(StoryboardTest, PipelinesAreBuiltOnFirstUseAndFailuresAnswerNull)
{
    bringUp();
    m_effect->WarmUp();
    CEkStoryboardPipelines& pipelines = m_storyboard->pipelines();
    // The count after warming up is the baseline. The masked pipeline asked for next must raise it
    // by exactly one, which shows that warming up had not built that variant and that get() builds
    // on demand.
    const int32_t common = pipelines.builtCount();
    EXPECT_GE(common, 10);
    EXPECT_TRUE(pipelines.get(CEkStoryboardPipelines::MaskedAlphaImage, 6, 1));
    EXPECT_EQ(pipelines.builtCount(), common + 1);

    // Without a render context the pipeline cannot be made: no pipeline is
    // answered, so the caller draws nothing instead of binding null.
    CEkStoryboardPipelines orphan;
    CXraGraphicsPipelineState* made = nullptr;
    EkLogCapture log;
    // The new thread has no render context of its own, unlike the one the test runs on. Joining it
    // before the checks guarantees that the pointer and the log message have been written.
    std::thread([&] { made = orphan.get(CEkStoryboardPipelines::Image, 1, 0); }).join();
    EXPECT_EQ(made, nullptr);
    EXPECT_TRUE(log.contains("Failed to create the storyboard pipeline StoryboardDrawImage"))
        << log.text();
    // 7 is one past the 6 accepted above, so null comes back here although this thread does have a
    // render context.
    EXPECT_EQ(pipelines.get(CEkStoryboardPipelines::Image, 7, 0), nullptr);
}

// Modes 0 to 5 map to indices 1 to 6, and anything outside, such as 6 or -1, falls back to index
// 0, which turns blending off. The six blending states share one rule for alpha, source plus
// destination times one minus source: 0.5 over 0.5 gives 0.75. The modes may differ in their
// colour terms alone.
TEST(StoryboardBlendingTest, BlendIndexAndStates)
{
    const int32_t expected[] = {1, 2, 3, 4, 5, 6, 0, 0, 0};
    for (int32_t mode = 0; mode < 9; ++mode)
        EXPECT_EQ(EkStoryboardBlendIndex(mode), expected[mode]) << mode;
    EXPECT_EQ(EkStoryboardBlendIndex(-1), 0);
    EXPECT_EQ(EkStoryboardBlendState(0).enable, 0);
    for (int32_t index = 1; index <= 6; ++index) {
        const SXraBlendState state = EkStoryboardBlendState(index);
        EXPECT_EQ(state.enable, 1);
        EXPECT_EQ(state.srcAlphaFactor, XraBlendOne) << index;
        EXPECT_EQ(state.dstAlphaFactor, XraBlendOneMinusSrcAlpha) << index;
        EXPECT_EQ(state.alphaOperation, XraBlendAdd) << index;
    }
    // Reverse subtract takes the source away from the destination, so the order of the operands
    // matters here.
    EXPECT_EQ(EkStoryboardBlendState(3).colorOperation, XraBlendReverseSubtract);
    // The source is weighted by what the destination leaves free: 0.5 over a destination of 0.5
    // contributes 0.25.
    EXPECT_EQ(EkStoryboardBlendState(6).srcColorFactor, XraBlendOneMinusDstColor);
}

TEST(StoryboardGeometryTest, IndexDataCoversTheQuadAndTheDisc)
{
    const auto& quad = EkStoryboardQuadIndices();
    // Counts distinct indices, so a quad vertex that no triangle uses would show up as a smaller
    // set.
    EXPECT_EQ(std::set<uint16_t>(quad.begin(), quad.end()).size(), 12u);
    EXPECT_EQ(quad[39], 8);
    // The writer receives a bare pointer and cannot check the room, so the buffer must hold the
    // full index count beforehand.
    std::vector<uint16_t> disc(kEkStoryboardDiscIndexCount);
    EkWriteStoryboardDiscIndices(disc.data());
    EXPECT_EQ(std::set<uint16_t>(disc.begin(), disc.end()).size(),
              size_t(kEkStoryboardDiscVertexCount));
    // The last fan triangle and the last ring pair wrap to the first segment.
    EXPECT_EQ(std::vector<uint16_t>(disc.begin() + 249, disc.begin() + 252),
              (std::vector<uint16_t>{0, 84, 1}));
    // The disc has 84 segments: vertex 0 is the centre, 1 to 84 the inner ring and 85 to 168 the
    // outer one. The fan takes 84 x 3 = 252 indices, and the ring adds two triangles per segment,
    // the last of which must return to 1 and 85 and not run on to 169.
    EXPECT_EQ(std::vector<uint16_t>(disc.end() - 6, disc.end()),
              (std::vector<uint16_t>{84, 168, 1, 168, 85, 1}));
}

// Sequence bytes are counted in 64 bits and clamped where the framework
// takes 32: ten 4K sequences of 300 frames would wrap a 32-bit total.
TEST(StoryboardPreparationTest, SequenceBytesDoNotWrap)
{
    uint64_t total = 0;
    for (int i = 0; i < 10; ++i)
        total += EkStoryboardSequenceBytes(300, 3840, 2160);
    // The leading 10ull makes the whole product 64 bits wide; in plain int it would overflow. The
    // total is 99,532,800,000 bytes, and a single sequence of 9,953,280,000 is already beyond 32
    // bits.
    EXPECT_EQ(total, 10ull * 300 * 3840 * 2160 * 4);
    EXPECT_EQ(EkClampStoryboardBytes(total), std::numeric_limits<int32_t>::max());
    EXPECT_EQ(EkClampStoryboardBytes(1234), 1234);
    // A negative frame count yields 0 and not a huge unsigned number that would swamp the total.
    EXPECT_EQ(EkStoryboardSequenceBytes(-1, 10, 10), 0u);
}

// A caption as the project model keeps it: the engine's default caption
// description handed over as text (parameter 110) in caption mode. The
// effect reads its text track; the frame keeps the input video behind it.
TEST_F(StoryboardTest, CaptionDescriptionTextLoadsWithItsTextTrack)
{
    CEkFile resource(CEkString(":/appfx/storyboard/default-caption.xml"));
    ASSERT_TRUE(resource.open(CEkIODevice::ReadOnly));
    const CEkByteArray bytes = resource.readAll();
    // The length is passed along, so the conversion does not depend on a terminating zero after
    // the file's bytes.
    m_settings->SetStringVal(CEkStoryboardDesc::ParamDescriptionString,
                             CEkString::fromUtf8(bytes.constData(), bytes.size()));
    m_settings->SetBooleanVal(CEkStoryboardDesc::ParamIsCaption, true);
    IEkVideoFrame* output = gpuFrame(EK_PIXFMT_TEXTURE_RGBA8, {64, 32, 0, 0});
    // No bringUp() is needed: rendering itself loads the description that the checks below find in
    // the context.
    ASSERT_EQ(renderInto(input(), output), EkOk);
    ASSERT_TRUE(m_context->description());
    EXPECT_EQ(m_context->description()->textTracks.size(), 1u);
    EXPECT_EQ(utf8(CEkStoryboard::getResourceFolder(m_context, m_settings)), ":/");
    EkExpectPixelsNear(picture(output), EkTestSourcePicture(64, 32), 1.5f / 255.0f, "caption");
}

// The graph may drop an effect while a context of it lives on (the makeup
// effect keeps its storyboard contexts past its own instance): the context
// still holds its description, gives it back without complaint, and another
// instance renders with it afterwards.
TEST_F(StoryboardTest, ContextsOutliveTheirEffect)
{
    const std::string scene = "<storyboard sceneWidth='64' sceneHeight='32'>"
                              "<track source='in.png' width='64' height='32'/></storyboard>";
    makePng("in.png", 16, 16);
    const std::string path = writeFile("outliving.xml", scene);
    IEkVideoFrame* output = gpuFrame(EK_PIXFMT_TEXTURE_RGBA8, {64, 32, 0, 0});
    // Covers the four combinations of description source and later use, as the context must keep
    // its description however it was loaded.
    for (const bool fromFile : {true, false}) {
        for (const bool renderedElsewhere : {false, true}) {
            SCOPED_TRACE(::testing::Message()
                         << "file " << fromFile << " rendered elsewhere " << renderedElsewhere);
            m_settings->SetStringVal(CEkStoryboardDesc::ParamDescriptionFile,
                                     text(fromFile ? path : ""));
            m_settings->SetStringVal(CEkStoryboardDesc::ParamDescriptionString, text(scene));
            // Created anew in each round and before the effect, so the messages checked at the end
            // cover the whole life of this effect and context.
            EkLogCapture log;
            IEkVideoEffect* gone = nullptr;
            ASSERT_EQ(EkCreateVideoEffect("storyboard", m_manager, true, &gone), EkOk);
            IEkEffectContext* made = nullptr;
            ASSERT_EQ(gone->CreateContext(false, &made), EkOk);
            auto* kept = dynamic_cast<CEkStoryboardEffectContext*>(made);
            IEkVideoFrame* source = input();
            ASSERT_EQ(gone->Render(&source, 1, output, m_settings, kept, 0), EkOk);
            // The effect goes before its context, which is the order under test. Everything below
            // works on a context whose creator is gone.
            gone->Release();
            ASSERT_TRUE(kept->description());
            EXPECT_EQ(kept->description()->entries.size(), 1u);
            if (renderedElsewhere) {
                // The fixture's own effect takes over a context that it did not create, and must
                // leave it with a description.
                ASSERT_EQ(m_effect->Render(&source, 1, output, m_settings, kept, 0), EkOk);
                ASSERT_TRUE(kept->description());
            }
            // Giving up the resources is the step that hands back the description, so the log is
            // checked after it and after the final release.
            kept->ReleaseResources();
            kept->Release();
            for (const char* complaint : {"have not been destroyed", "Invalid object"})
                EXPECT_FALSE(log.contains(complaint)) << log.text();
        }
    }
}
