// "mask generator" on llvmpipe: regions through its "shape mask", text
// masks through its "storyboard", identity without either, and the frame it
// still gives when a step of the text path cannot be taken.
#include "engine/effects/geometry/EkMaskGenerator.h"
#include "engine/effects/framework/EkEffectContext.h"
#include "engine/effects/geometry/EkMaskGeneratorContext.h"
#include "engine/effects/geometry/EkShapeMask.h"
#include "tests/engine/effects/color/EkGpuEffectTestRig.h"
#include "tests/engine/effects/geometry/EkGeometryEffectsRegistered.h"
#include "tests/engine/effects/geometry/EkShapeMaskReference.h"
#include "tests/engine/render/worker/EkWorkerTestSupport.h"
#include "tests/support/EkTestFolders.h"

namespace {

// The width is even, so half of it, 32, is a whole column: the text mask is opaque over columns 0
// to 31 and transparent over 32 to 63.
constexpr int32_t kMaskGeneratorWidth = 64;
constexpr int32_t kMaskGeneratorHeight = 36;

// The region options both effects share.
struct SRegionCase {
    const char* name;
    float feather;
    bool keepRgb;
    bool inverse;
    bool compensation;
    int32_t format;
};

// Between them the rows give each switch both of its values and cover a hard edge as well as two
// feather widths. The inverse region is drawn only in the half-float row, so a change to inversion
// is not checked on an 8-bit target here.
const SRegionCase kRegionCases[] = {
    {"Feathered", 40.0f, false, false, true, EK_PIXFMT_TEXTURE_RGBA8},
    {"HardEdgeKeepRgb", 0.0f, true, false, false, EK_PIXFMT_TEXTURE_RGBA8},
    {"InverseKeepRgbHalfFloat", 25.0f, true, true, true, EK_PIXFMT_TEXTURE_RGBA16F},
};

class EkMaskGeneratorTest : public EkGpuEffectTestRig {
protected:
    void SetUp() override
    {
        // The storyboard renders the text masks.
        EkRegisterGeometryEffectsOnce();
        EkGpuEffectTestRig::SetUp();
    }

    // Made as the graph makes it: with its dependents attached.
    IEkVideoEffect* generator(bool withDependents = true)
    {
        // A failed creation comes back as null, and attaching is then skipped. Passing false
        // leaves the storyboard and the shape mask off, which is the state
        // MissingDependentFailsTheRenderer needs.
        IEkVideoEffect* made = effect("mask generator");
        if (made && withDependents)
            EkAttachDependents(made, m_manager, {"storyboard", "shape mask"});
        return made;
    }
    IEkEffectContext* contextOf(IEkVideoEffect* of)
    {
        IEkEffectContext* made = nullptr;
        // The expectation is not fatal: after a failure the caller still gets null, so a test that
        // needs the context has to assert it. A context that was made goes into m_objects, and the
        // tests do not release it themselves.
        EXPECT_EQ(of->CreateContext(false, &made), EkOk);
        if (made)
            m_objects.push_back(made);
        return made;
    }
    IEkVideoFrame* source(int32_t format = EK_PIXFMT_TEXTURE_RGBA8)
    {
        return gpuFrame(format, {kMaskGeneratorWidth, kMaskGeneratorHeight, 0, 0},
                        EkTestSourcePicture(kMaskGeneratorWidth, kMaskGeneratorHeight), true);
    }
    IEkVideoFrame* output(int32_t format = EK_PIXFMT_TEXTURE_RGBA8)
    {
        return gpuFrame(format, {kMaskGeneratorWidth, kMaskGeneratorHeight, 0, 0});
    }
    // The id is a parameter because the generator and the shape mask each have their own number
    // for the region info. Both can thus be given the same ellipse and polygon, which the byte
    // comparison depends on.
    void setRegions(IEkEffectSettings* values, int32_t id)
    {
        auto* regions = new CEkMaskGeneratorRegionInfo();
        regions->regions() = {EkTestEllipseRegion(), EkTestPolygonRegion()};
        values->SetArbDataVal(id, regions);
        // This gives up the reference from new, and only after the settings have been handed the
        // object, so callers have nothing to release.
        regions->release();
    }
    // A text mask: an image track whose PNG is opaque white on its left half
    // and transparent on its right.
    IEkEffectSettings* textSettings(IEkVideoEffect* of)
    {
        const std::string png = EkTestFolder() + "/left-half-opaque.png";
        // The rectangle's corners are inclusive, hence the -1: 0 to 31 paints 32 columns, exactly
        // the left half. The lower corner, row 36, is one past the last row, so the fill reaches
        // the bottom edge. The png32 prefix keeps an alpha channel in the file, and the mask is
        // made of that alpha.
        EXPECT_TRUE(EkMakeFile("convert -size " + std::to_string(kMaskGeneratorWidth) + "x" +
                               std::to_string(kMaskGeneratorHeight) +
                               " xc:none -fill white -draw 'rectangle 0,0 " +
                               std::to_string(kMaskGeneratorWidth / 2 - 1) + "," +
                               std::to_string(kMaskGeneratorHeight) + "' 'png32:" + png + "'"));
        // Scene, track and picture all have the frame's size, so one mask pixel falls on one frame
        // pixel and the edge stays at column 32. With another size the columns compared in the
        // text test would no longer match.
        const std::string description =
            "<storyboard sceneWidth='" + std::to_string(kMaskGeneratorWidth) + "' sceneHeight='" +
            std::to_string(kMaskGeneratorHeight) + "' duration='1000'><track source='" + png +
            "' clipStart='0' clipDuration='1000' width='" + std::to_string(kMaskGeneratorWidth) +
            "' height='" + std::to_string(kMaskGeneratorHeight) + "'/></storyboard>";
        IEkEffectSettings* values = settings(of);
        values->SetStringVal(CEkMaskGeneratorDesc::ParamTextMaskDescription,
                             CEkString(description.c_str()));
        values->SetTimes(0, 0, 1000000);
        return values;
    }
};

TEST_F(EkMaskGeneratorTest, RegionPathEqualsTheShapeMaskByteForByte)
{
    using Shape = CEkShapeMaskDesc;
    IEkVideoEffect* masks = generator();
    IEkVideoEffect* shape = effect("shape mask");
    for (const SRegionCase& c : kRegionCases) {
        // Every option is set twice, once under each effect's own parameter. An option added to
        // SRegionCase has to be set on both sides, or the two pictures differ for a reason that
        // has nothing to do with the generator.
        IEkEffectSettings* own = settings(masks);
        IEkEffectSettings* direct = settings(shape);
        setRegions(own, CEkMaskGeneratorDesc::ParamRegionInfo);
        setRegions(direct, Shape::ParamRegionInfo);
        own->SetFloatVal(CEkMaskGeneratorDesc::ParamFeatherWidth, c.feather);
        direct->SetFloatVal(Shape::ParamFeatherWidth, c.feather);
        own->SetBooleanVal(CEkMaskGeneratorDesc::ParamKeepRGB, c.keepRgb);
        direct->SetBooleanVal(Shape::ParamKeepRGB, c.keepRgb);
        own->SetBooleanVal(CEkMaskGeneratorDesc::ParamInverseRegion, c.inverse);
        direct->SetBooleanVal(Shape::ParamInverseRegion, c.inverse);
        own->SetBooleanVal(CEkMaskGeneratorDesc::ParamFeatherCompensation, c.compensation);
        direct->SetBooleanVal(Shape::ParamFeatherCompensation, c.compensation);
        // The generator is given no inner intensity, so the comparison ties what it uses by itself
        // to what 1.0 gives here.
        direct->SetFloatVal(Shape::ParamInnerIntensity, 1.0);

        IEkVideoFrame* input = source(c.format);
        IEkVideoFrame* generated = output(c.format);
        IEkVideoFrame* expected = output(c.format);
        uint32_t index = 7;
        EXPECT_FALSE(masks->IsIdentity(&input, 1, own, nullptr, 0, &index)) << c.name;
        ASSERT_EQ(masks->Render(&input, 1, generated, own, contextOf(masks), 0), EkOk) << c.name;
        ASSERT_EQ(shape->Render(&input, 1, expected, direct, nullptr, 0), EkOk) << c.name;
        // Both frames are read back and compared without a tolerance. This works because both come
        // from the same input in the same format; a reference computed on the CPU would need room
        // for rounding.
        EXPECT_EQ(m_context.read(generated->GetTexture()), m_context.read(expected->GetTexture()))
            << c.name;
    }
}

TEST_F(EkMaskGeneratorTest, BothParametersEmptyIsIdentity)
{
    IEkVideoEffect* masks = generator();
    IEkVideoFrame* input = source();
    IEkEffectSettings* values = settings(masks);
    // Starting from 7 makes the check for 0 meaningful: it passes only if IsIdentity writes the
    // index of the input to pass through.
    uint32_t index = 7;
    EXPECT_TRUE(masks->IsIdentity(&input, 1, values, nullptr, 0, &index));
    EXPECT_EQ(index, 0u);
    // An element with no scene size and no track is already enough to end the identity, so the
    // decision rests on the text being present and not on what it would draw.
    values->SetStringVal(CEkMaskGeneratorDesc::ParamTextMaskDescription,
                         CEkString("<storyboard/>"));
    EXPECT_FALSE(masks->IsIdentity(&input, 1, values, nullptr, 0, &index));
}

TEST_F(EkMaskGeneratorTest, TextPathKeepsTheInputWhereTheMaskIsOpaque)
{
    IEkVideoEffect* masks = generator();
    IEkEffectSettings* values = textSettings(masks);
    // The regions are ignored while a text is set.
    setRegions(values, CEkMaskGeneratorDesc::ParamRegionInfo);
    IEkEffectContext* context = contextOf(masks);
    // The cast reaches ensureStoryboardContext, which the interface does not offer. The assertion
    // stops the test before a null pointer would be used.
    auto* own = dynamic_cast<CEkMaskGeneratorContext*>(context);
    ASSERT_TRUE(own);
    // The preload makes the storyboard context that the renders then use.
    masks->PreloadResources(context, values, nullptr, false);
    // The pointer is kept so that it can be compared after each render. The same address in both
    // formats shows that the renders go on using one storyboard context instead of making another.
    IEkEffectContext* storyboardContext = own->ensureStoryboardContext(nullptr);
    EXPECT_TRUE(storyboardContext);
    const EkRgbaImage expected = EkTestSourcePicture(kMaskGeneratorWidth, kMaskGeneratorHeight);
    for (const int32_t format : {EK_PIXFMT_TEXTURE_RGBA8, EK_PIXFMT_TEXTURE_RGBA16F}) {
        IEkVideoFrame* input = source(format);
        IEkVideoFrame* out = output(format);
        ASSERT_EQ(masks->Render(&input, 1, out, values, context, 0), EkOk);
        EXPECT_EQ(own->ensureStoryboardContext(nullptr), storyboardContext);
        const EkRgbaImage drawn = picture(out);
        // The input on the left, transparent black on the right; the
        // column at the edge of the mask is left out.
        for (int32_t y = 0; y < kMaskGeneratorHeight; ++y)
            for (int32_t x = 0; x < kMaskGeneratorWidth; ++x) {
                // This skips columns 31, 32 and 33, where filtering may mix the two halves. Column
                // 30 must still show the input, and column 34 must already be zero.
                if (std::abs(x - kMaskGeneratorWidth / 2) <= 1)
                    continue;
                const size_t i = size_t(y * kMaskGeneratorWidth + x) * 4;
                // All four channels are compared, so on the right the colour has to vanish
                // together with the alpha. The tolerance is one and a half steps of an 8-bit
                // channel and serves the half-float target too.
                for (size_t c = 0; c < 4; ++c)
                    ASSERT_NEAR(drawn[i + c], x < kMaskGeneratorWidth / 2 ? expected[i + c] : 0.0f,
                                1.5f / 255.0f)
                        << "format " << format << " pixel " << x << ", " << y << " channel " << c;
            }
    }
}

// Steps of the text path that cannot be taken leave the input as the output
// and say so, instead of a success over an unwritten frame.
TEST_F(EkMaskGeneratorTest, TextPathThatCannotRenderCopiesTheInputAndFails)
{
    IEkVideoEffect* masks = generator();
    const EkRgbaImage expected = EkTestSourcePicture(kMaskGeneratorWidth, kMaskGeneratorHeight);
    {
        // Render mode -1 skips the framework's checks, which refuse a
        // missing context before the effect sees the call.
        IEkVideoFrame* input = source();
        IEkVideoFrame* out = output();
        // The capture has to exist before the render, since the message is logged during that
        // call.
        EkLogCapture log;
        EXPECT_EQ(masks->Render(&input, 1, out, textSettings(masks), nullptr, -1), EkErrUnexpected);
        EXPECT_TRUE(log.contains("renders a text mask only with its effect context")) << log.text();
        EkExpectPictureNear(picture(out), expected, 1e-3f, true, "without a context");
    }

    // An allocator that refuses every frame: its own code comes back.
    IEkVideoFrameAllocator* refusing = nullptr;
    ASSERT_EQ(EkCreateGpuVideoFrameAllocator(16ull << 20, false, true, &refusing), EkOk);
    refusing->Shutdown();
    IEkVideoEffectResourceManager* manager = nullptr;
    // Only the GPU allocator refuses; the host allocator is the rig's own. The input and output
    // below come from the rig and not from this manager, so the frame that cannot be had is the
    // mask frame.
    ASSERT_EQ(CreateVideoEffectResourceManager(m_hostAllocator, refusing, true, &manager), EkOk);
    IEkVideoEffect* starved = nullptr;
    ASSERT_EQ(EkCreateVideoEffect("mask generator", manager, true, &starved), EkOk);
    // The dependents are made from the same manager as the effect, so the text path gets past the
    // check for missing effects and fails later, at the allocation.
    EkAttachDependents(starved, manager, {"storyboard", "shape mask"});
    IEkVideoFrame* input = source();
    IEkVideoFrame* out = output();
    EkLogCapture log;
    const EkResult result =
        starved->Render(&input, 1, out, textSettings(starved), contextOf(starved), 0);
    EXPECT_TRUE(EkFailed(result));
    // EkErrUnexpected is what the missing context gave above. A different code shows that the
    // allocator's failure was passed on and not replaced.
    EXPECT_NE(result, EkErrUnexpected) << "the allocator's own code";
    EXPECT_TRUE(log.contains("could not allocate its mask frame")) << log.text();
    EkExpectPictureNear(picture(out), expected, 1e-3f, true, "without a mask frame");
    // Users go before what they use: first the effect, then its manager, then the allocator the
    // manager was built on.
    starved->Release();
    manager->Shutdown();
    manager->Release();
    refusing->Release();
}

TEST_F(EkMaskGeneratorTest, MissingDependentFailsTheRenderer)
{
    // Only regions are set, a path that draws with the shape mask, yet the message names the
    // storyboard. The dependents are therefore required whichever path the settings choose.
    IEkVideoEffect* masks = generator(false);
    IEkVideoFrame* input = source();
    IEkEffectSettings* values = settings(masks);
    setRegions(values, CEkMaskGeneratorDesc::ParamRegionInfo);
    EkLogCapture log;
    EXPECT_EQ(masks->Render(&input, 1, output(), values, contextOf(masks), 0), EkErrUnexpected);
    EXPECT_TRUE(log.contains("Mask generator is missing its storyboard effect!")) << log.text();
}

} // namespace
