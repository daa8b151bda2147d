// The positioner's animation slots, through stand-ins of the storyboard
// effects, and its shape mask: windows, settings, contexts per slot, the compositor
// that post animations need, preloading, and effects that cannot be made.
#include "engine/project/effects/EkMaskGeneratorRegionInfo.h"
#include "tests/engine/effects/geometry/EkGpuPositionerRig.h"

namespace {

using P = EkPositionerParam;

class EkGpuPositionerSlotsTest : public EkGpuPositionerRig {
protected:
    IEkVideoFrame* clip()
    {
        EkRgbaImage source;
        return sourceFrame(SEkPositionerCase{"clip", {}}, false, &source);
    }
    // On a 96 x 54 output the clip then covers columns 24 to 72, which leaves the corners free to
    // show whether something else was drawn there.
    IEkEffectSettings* halfSize(int64_t time = 2000000)
    {
        IEkEffectSettings* values = positionerSettings(time);
        values->SetFloatVal(P::ParamScaleX, 0.5);
        values->SetFloatVal(P::ParamScaleY, 0.5);
        return values;
    }
    // A reference to the live list, not a snapshot: further draws add to it and clear() empties
    // it.
    const std::vector<SEkStoryboardRender>& renders() { return EkPositionerStandIns().storyboards; }
};

// The window is half open. With in at 1500000 and out at 3000000, time 1000000 lies before it,
// 2000000 inside, and 3000000, equal to the out point, is already outside.
TEST_F(EkGpuPositionerSlotsTest, AClipAnimationRunsOnlyInItsWindow)
{
    IEkVideoFrame* input = clip();
    for (const int64_t time : {1000000, 2000000, 3000000}) {
        // Emptied on each pass so that the count below is that of one draw.
        EkPositionerStandIns().storyboards.clear();
        IEkEffectSettings* values = halfSize(time);
        values->SetStringVal(P::ParamDescriptionString, "<storyboard/>");
        values->SetStringVal(P::ParamResourceDir, "/packages/one");
        values->SetFloatVal(P::ParamPackageEffectIn, 1500000);
        values->SetFloatVal(P::ParamPackageEffectOut, 3000000);
        const EkRgbaImage actual = positioned(input, values, 96, 54);
        const bool inside = time == 2000000;
        ASSERT_EQ(renders().size(), inside ? 1u : 0u) << time;
        // The clip at half size either way: the animation's mark or the clip.
        const size_t leftQuarter = (size_t(27) * 96 + 30) * 4;
        if (inside) {
            const SEkStoryboardRender& render = renders()[0];
            EXPECT_EQ(render.time, 2000000);
            EXPECT_EQ(render.start, 1500000);
            EXPECT_EQ(render.end, 3000000);
            EXPECT_EQ(render.text, CEkString("<storyboard/>"));
            EXPECT_EQ(render.resourceDir, CEkString("/packages/one"));
            EXPECT_TRUE(render.noBackground);
            EXPECT_NEAR(actual[leftQuarter + 2], kEkStoryboardMark.blue, 1.0f / 255);
        }
        else {
            EXPECT_NE(actual[leftQuarter + 2], kEkStoryboardMark.blue) << time;
        }
        // Index 3 is the alpha of the top left pixel, which the half-size clip does not reach. It
        // stays transparent with or without the animation, so this kind of animation is drawn
        // within the clip's place and not over the whole output.
        EXPECT_EQ(actual[3], 0.0f) << time;
    }
}

// With a blurred background the animation is asked to draw without one (noBackground), and the
// blur has to be put beneath it afterwards. Both parts are looked for in corners outside the
// half-size clip: the mark at the top left shows that a post animation spans the whole output.
TEST_F(EkGpuPositionerSlotsTest, APostAnimationMeetsTheBackgroundInTheCompositor)
{
    IEkVideoFrame* input = clip();
    IEkEffectSettings* values = halfSize();
    values->SetStringVal(P::ParamPostDescriptionFile, "/packages/post.xml");
    values->SetMenuVal(P::ParamBackgroundMode, CEkGpuPositionerDesc::BackgroundBlur);
    values->SetFloatVal(P::ParamBackgroundBlurRadius, 4);
    const EkRgbaImage actual = positioned(input, values, 96, 54);
    ASSERT_EQ(renders().size(), 1u);
    EXPECT_EQ(renders()[0].file, CEkString("/packages/post.xml"));
    EXPECT_TRUE(renders()[0].noBackground);
    // The animation's opaque left half over the blurred background; its
    // transparent right half shows the background.
    EXPECT_NEAR(actual[2], kEkStoryboardMark.blue, 1.0f / 255);
    // Alpha of pixel (95, 53), the bottom right corner. Neither the clip nor the mark covers it,
    // so the alpha there comes from the blur.
    EXPECT_GT(actual[(size_t(53) * 96 + 95) * 4 + 3], 0.4f);
}

// Unlike a blur, a plain colour is handed to the animation itself, which then draws its own
// background. The proof is in the recorded request, so the picture returned by positioned() is not
// looked at.
TEST_F(EkGpuPositionerSlotsTest, APostAnimationOverAColourDrawsTheColour)
{
    IEkVideoFrame* input = clip();
    IEkEffectSettings* values = halfSize();
    values->SetStringVal(P::ParamPostPackage2DescriptionString, "<storyboard/>");
    values->SetColorVal(P::ParamBackgroundColor, {0.0f, 1.0f, 0.0f, 1.0f});
    positioned(input, values, 96, 54);
    ASSERT_EQ(renders().size(), 1u);
    EXPECT_FALSE(renders()[0].noBackground);
    EXPECT_EQ(renders()[0].backgroundKind, 1u);
    EXPECT_TRUE(renders()[0].background.fuzzyEquals(SEkColor{0.0f, 1.0f, 0.0f, 1.0f}));
}

// A slot keeps its context from draw to draw while its kind stays the same, and gives it up once
// the kind changes. The three draws below must run in this order: two alike, then the turn to 3D.
TEST_F(EkGpuPositionerSlotsTest, ASlotTurningBetween2DAnd3DGetsAFreshContext)
{
    IEkVideoFrame* input = clip();
    // Returns the record by value, so the earlier ones stay valid while the list grows with later
    // draws.
    const auto render = [&](bool threeD) {
        IEkEffectSettings* values = halfSize();
        values->SetStringVal(P::ParamDescriptionFile, "/packages/scene.xml");
        values->SetBooleanVal(P::ParamIsStoryboard3D, threeD);
        positioned(input, values, 96, 54);
        return renders().back();
    };
    const SEkStoryboardRender first = render(false);
    const SEkStoryboardRender again = render(false);
    EXPECT_EQ(first.context, again.context);
    EXPECT_EQ(EkPositionerStandIns().slotContextsReleased, 0);
    const SEkStoryboardRender turned = render(true);
    EXPECT_EQ(turned.effect, "storyboard3d");
    EXPECT_EQ(turned.file, CEkString("/packages/scene.xml"));
    EXPECT_TRUE(turned.background.fuzzyEquals(SEkColor()));
    EXPECT_TRUE(turned.noBackground); // no background image
    // The count goes from 0 to exactly 1: the 2D context was released at the turn. This is the
    // evidence for a fresh context, because a new one might be given the address of the old, and
    // comparing pointers would then mislead.
    EXPECT_EQ(EkPositionerStandIns().slotContextsReleased, 1);
    EXPECT_NE(turned.context, nullptr);
}

// The text is refused with a log message, yet the slot still renders: one 3D render is recorded,
// with an empty file.
TEST_F(EkGpuPositionerSlotsTest, A3DSlotTakesNoDescriptionText)
{
    IEkVideoFrame* input = clip();
    IEkEffectSettings* values = halfSize();
    values->SetStringVal(P::ParamPackage2DescriptionString, "<scene/>");
    values->SetBooleanVal(P::ParamPackage2IsStoryboard3D, true);
    // Has to exist before the draw, or the message would be gone by the time it is looked for.
    EkLogCapture log;
    positioned(input, values, 96, 54);
    EXPECT_TRUE(log.contains("Stroyboard 3D effect can not support 'description string'!"));
    ASSERT_EQ(renders().size(), 1u);
    EXPECT_TRUE(renders()[0].file.isEmpty());
}

// The settings stand at time 2000000. The first slot has no window set and counts as active, while
// the second begins at 5000000, so one preload is expected and not two.
TEST_F(EkGpuPositionerSlotsTest, PreloadingPreparesTheActiveSlots)
{
    IEkEffectSettings* values = halfSize();
    values->SetStringVal(P::ParamDescriptionFile, "/packages/scene.xml");
    values->SetStringVal(P::ParamPackage2DescriptionFile, "/packages/later.xml");
    values->SetFloatVal(P::ParamPackage2EffectIn, 5000000);
    m_positioner->PreloadResources(m_effectContext, values, nullptr, false);
    EXPECT_EQ(EkPositionerStandIns().preloads, 1);
}

TEST_F(EkGpuPositionerSlotsTest, AMaskRegionMasksTheClipBeforePositioning)
{
    IEkVideoFrame* input = clip();
    IEkEffectDescriptor* descriptor = nullptr;
    ASSERT_EQ(m_positioner->GetDescriptor(&descriptor), EkOk);
    CEkFxArbitraryData* region = nullptr;
    // The region comes from the descriptor as generic data with a reference for the caller. It is
    // used after the descriptor has been released and must be released in its turn.
    descriptor->CreateArbitraryData(P::ParamMaskRegionInfo, &region);
    descriptor->Release();
    ASSERT_TRUE(region);
    // The right half of the clip, inverted: the left half stays.
    SEkMaskRegion rightHalf;
    // Corners as x, y pairs on axes from -1 to 1 across the clip: (0, -1), (1, -1), (1, 1), (0,
    // 1).
    rightHalf.points = {0.0f, -1.0f, 1.0f, -1.0f, 1.0f, 1.0f, 0.0f, 1.0f};
    static_cast<CEkMaskGeneratorRegionInfo*>(region)->regions() = {rightHalf};
    IEkEffectSettings* values = positionerSettings();
    values->SetArbDataVal(P::ParamMaskRegionInfo, region);
    // Given up before the draw, so from here on the region lives by what the settings hold.
    region->release();
    // Feathering softens the mask around the middle, column 48. The pixels checked below, in
    // columns 0 and 90, lie more than 40 columns from it and are not touched by the soft edge.
    values->SetFloatVal(P::ParamMaskFeatherWidth, 12);
    values->SetBooleanVal(P::ParamMaskInverseRegion, true);
    const EkRgbaImage actual = positioned(input, values, 96, 54);
    EXPECT_GT(actual[3], 0.4f);                              // left: the clip
    EXPECT_EQ(actual[(size_t(10) * 96 + 90) * 4 + 3], 0.0f); // right: masked away
}

// The same bare positioner is used three times: plain settings succeed, which shows that the
// effect itself works, then an animation and a mask each turn the result into EkErrUnexpected.
// renderInto() is used because it hands back the result code.
TEST_F(EkGpuPositionerSlotsTest, ASlotOrMaskWhoseEffectCannotBeMadeFails)
{
    IEkVideoFrame* input = clip();
    // Made without its dependents, as when their renderers are missing.
    IEkVideoEffect* bare = effect("gpu_positioner");
    IEkVideoFrame* output = gpuFrame(EK_PIXFMT_TEXTURE_RGBA8, {96, 54, 0, 0});
    IEkEffectSettings* plain = halfSize();
    EXPECT_EQ(renderInto(input, output, plain, bare), EkOk);
    IEkEffectSettings* animated = halfSize();
    animated->SetStringVal(P::ParamDescriptionFile, "/packages/scene.xml");
    EkLogCapture log;
    EXPECT_EQ(renderInto(input, output, animated, bare), EkErrUnexpected);
    EXPECT_TRUE(log.contains("Render in animation error!")) << log.text();
    IEkEffectDescriptor* descriptor = nullptr;
    bare->GetDescriptor(&descriptor);
    CEkFxArbitraryData* region = nullptr;
    descriptor->CreateArbitraryData(P::ParamMaskRegionInfo, &region);
    descriptor->Release();
    // The region is passed on as created, with no shape put into it; having one at all is enough
    // to need the mask effect.
    IEkEffectSettings* masked = halfSize();
    masked->SetArbDataVal(P::ParamMaskRegionInfo, region);
    region->release();
    EXPECT_EQ(renderInto(input, output, masked, bare), EkErrUnexpected);
}

} // namespace
