// "advanced beauty" on a face projected from our reference head: the plan
// read from its settings; the default, tables-only and everything-on
// settings against the dependents chained by hand (region masks summed on
// the CPU), with the frames each takes and gives back; the bundled and the
// given colour tables, a missing table, and the cases that keep the input.
#include "engine/effects/beauty/skin/EkAdvancedBeauty.h"
#include "engine/effects/beauty/skin/EkNeatEffect.h"
#include "engine/effects/color/EkLut.h"
#include "engine/face/effects/EkHumanMaskEffect.h"
#include "tests/engine/effects/beauty/skin/EkSkinEffectTestRig.h"
#include "tests/engine/effects/beauty/skin/EkSkinTestFaces.h"
#include "tests/support/EkLogCapture.h"

#include <cmath>

namespace {
using Allocation = EkRecordingFrameAllocator::SAllocation;

// Both sides are even, so the half-size masks come out at exactly 96 by 72.
constexpr int32_t kAdvancedBeautyWidth = 192, kAdvancedBeautyHeight = 144;

// One combination of strengths, with the number of frames the effect is expected to take from its
// allocator for it.
struct SSettingsCase {
    const char* name;
    float intensity, darkCircles, folds, eyes, teeth;
    // Full-size frames (the output's format) and half-size 8-bit masks taken.
    size_t fullFrames, masks;
};

// Masks add up per active region and per table stage: "tables only" has two stages and so 2,
// "everything on" has three regions and two stages and so 5.
const SSettingsCase kCases[] = {
    // w0 = 0.8: one mask, "neat" straight into the output.
    {"default", 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1, 1},
    // Two table stages through one frame between them; no smoothing.
    {"tables only", 0.0f, 0.0f, 0.0f, 0.7f, 0.9f, 3, 2},
    // Smoothing into q with three masks summed, then two table stages via T.
    {"everything on", 1.0f, 0.6f, 0.5f, 0.7f, 0.9f, 5, 5},
};

// Compares the composite effect with a reference that byHand() builds from the same dependents
// through step(), mask() and blend(). The face is made by the first SetUp() and shared by the
// tests of the suite.
class EkAdvancedBeautyTest : public EkSkinEffectTest {
protected:
    void SetUp() override
    {
        EkSkinEffectTest::SetUp();
        if (!s_face)
            s_face = EkReferenceHumanMaskFace(kAdvancedBeautyWidth, kAdvancedBeautyHeight);
        // Without a face the effect hands the input through, so an empty face list would make the
        // comparisons below meaningless.
        ASSERT_FALSE(s_face->landmarks(0).faces.empty());
    }
    static void TearDownTestSuite()
    {
        if (s_face)
            s_face->release();
        // Cleared so that a repeated run of the suite makes a new face instead of using the
        // released one.
        s_face = nullptr;
    }

    // The default face is looked up at each call, after SetUp() has made it. The lambda copies the
    // case itself, not the reference, so a temporary case may be passed; the face is captured as a
    // bare pointer and has to stay alive until the setter has run.
    static SetValues values(const SSettingsCase& c, CEkHumanMaskLandmarks* face = s_face)
    {
        return [=](IEkEffectSettings* v) {
            v->SetArbDataVal(CEkAdvancedBeautyDesc::ParamFace, face);
            v->SetFloatVal(CEkAdvancedBeautyDesc::ParamIntensity, c.intensity);
            v->SetFloatVal(CEkAdvancedBeautyDesc::ParamRemoveDarkCircles, c.darkCircles);
            v->SetFloatVal(CEkAdvancedBeautyDesc::ParamRemoveNasolabialFolds, c.folds);
            v->SetFloatVal(CEkAdvancedBeautyDesc::ParamBrightenEyes, c.eyes);
            v->SetFloatVal(CEkAdvancedBeautyDesc::ParamWhitenTeeth, c.teeth);
        };
    }

    // One dependent rendered by the test into a new frame.
    IEkVideoFrame* step(const char* name, std::vector<IEkVideoFrame*> inputs, int32_t format,
                        SEkImagePosition rect, const SetValues& set)
    {
        IEkVideoEffect* made = composite(name);
        IEkVideoFrame* out = gpuFrame(format, rect);
        IEkEffectSettings* v = settings(made);
        set(v);
        // A failure is reported under the dependent's name but does not stop the test; the frame
        // is returned either way.
        EXPECT_EQ(made->Render(inputs.data(), uint32_t(inputs.size()), out, v, nullptr, 0), EkOk)
            << name;
        return out;
    }
    // With a null factor the mask keeps its default strength. The table stages use that, since
    // their strength already goes into the lut.
    IEkVideoFrame* mask(IEkVideoFrame* source, int32_t kind, const float* factor)
    {
        using Mask = CEkHumanMaskEffectDesc;
        return step("human mask", {source}, EK_PIXFMT_TEXTURE_RGBA8, kHalf,
                    [&](IEkEffectSettings* v) {
                        v->SetMenuVal(Mask::ParamRegionType, uint32_t(kind));
                        v->SetArbDataVal(Mask::ParamLandmarks, s_face);
                        if (factor)
                            v->SetFloatVal(Mask::ParamMaskFactor, *factor);
                    });
    }
    // The order of the inputs matters: the picture to keep, the changed picture, then the mask
    // that chooses between them.
    IEkVideoFrame* blend(IEkVideoFrame* a, IEkVideoFrame* b, IEkVideoFrame* m, int32_t format)
    {
        return step("blend with mask", {a, b, m}, format, kFull, [](IEkEffectSettings*) {});
    }

    // The Part's chain, with the dependents run one by one and the region
    // masks added on the CPU, saturating at 1.
    EkRgbaImage byHand(const SSettingsCase& c, IEkVideoFrame* input, int32_t format)
    {
        IEkVideoFrame* source = input;
        // For "everything on" this gives 0.8, 0.48 and 0.4, in the order of the region kinds
        // below.
        const float weights[3] = {0.8f * c.intensity, 0.8f * c.darkCircles, 0.8f * c.folds};
        // With all three weights at 0 the smoothing drops out and the table stages start from the
        // input itself.
        if (weights[0] > 0 || weights[1] > 0 || weights[2] > 0) {
            IEkVideoFrame* neat = step("neat", {source}, format, kFull, [](IEkEffectSettings* v) {
                // Smoothing runs at full intensity here; how much of it shows is decided by the
                // weights, which go into the masks.
                v->SetFloatVal(CEkNeatEffectDesc::ParamIntensity, 1.0);
                v->SetFloatVal(CEkNeatEffectDesc::ParamDetailsIntensity, 0.3);
                v->SetFloatVal(CEkNeatEffectDesc::ParamBlurThresh, 0.4);
                v->SetFloatVal(CEkNeatEffectDesc::ParamBlurRadius, 0.6);
            });
            EkRgbaImage sum;
            // Paired by index with the weights: 0 goes with the general intensity, 7 with dark
            // circles and 8 with folds.
            const int32_t kinds[3] = {0, 7, 8};
            for (int32_t i = 0; i < 3; ++i) {
                if (weights[i] <= 0)
                    continue;
                // Each region mask is drawn from the unsmoothed picture, because source changes
                // only after the loop.
                const EkRgbaImage drawn = picture(mask(source, kinds[i], &weights[i]));
                // The first active region starts the sum. At least one weight is above 0 here, so
                // the sum cannot stay empty.
                if (sum.empty())
                    sum = drawn;
                else
                    for (size_t k = 0; k < sum.size(); ++k)
                        sum[k] = std::min(1.0f, sum[k] + drawn[k]);
            }
            IEkVideoFrame* summed = gpuFrame(EK_PIXFMT_TEXTURE_RGBA8, kHalf, sum, true);
            source = blend(source, neat, summed, format);
        }
        // Eyes come before teeth, and the second stage works on the result of the first.
        const struct {
            float strength;
            int32_t kind;
            const char* table;
        } stages[2] = {{c.eyes, 3, ":/videoeffect/assets/brighten_eyes.xslut"},
                       {c.teeth, 5, ":/videoeffect/assets/whiten_teeth.xslut"}};
        for (const auto& stage : stages) {
            if (stage.strength <= 0)
                continue;
            IEkVideoFrame* graded = step("lut", {source}, format, kFull, [&](IEkEffectSettings* v) {
                v->SetStringVal(CEkLutDesc::ParamDataFilePath, CEkString(stage.table));
                v->SetFloatVal(CEkLutDesc::ParamIntensity, stage.strength);
            });
            // The mask is drawn from the same picture the table was applied to, before source
            // moves on to the blended result.
            source = blend(source, graded, mask(source, stage.kind, nullptr), format);
        }
        return picture(source);
    }

    static constexpr SEkImagePosition kFull = {kAdvancedBeautyWidth, kAdvancedBeautyHeight, 0, 0};
    static constexpr SEkImagePosition kHalf = {kAdvancedBeautyWidth / 2, kAdvancedBeautyHeight / 2,
                                               0, 0};
    static CEkHumanMaskLandmarks* s_face;
};

CEkHumanMaskLandmarks* EkAdvancedBeautyTest::s_face = nullptr;

// A face-sized picture: testsrc2 under skin tones, opaque.
EkRgbaImage beautyPicture(int32_t format)
{
    EkRgbaImage pixels = EkTestSourcePicture(kAdvancedBeautyWidth, kAdvancedBeautyHeight);
    // Every colour value is the mean of the pattern and the skin tone, rounded to a whole 8-bit
    // code so that an 8-bit texture can hold it exactly: 0.5 becomes 128/255. Alpha, each fourth
    // value, is left alone.
    for (size_t i = 0; i < pixels.size(); ++i)
        if (i % 4 != 3)
            pixels[i] =
                std::round((0.5f * pixels[i] + 0.5f * EkSkinTestPicture(1, 1)[i % 4]) * 255) / 255;
    // A trip through half floats turns the values into ones the 16-bit texture can hold, so later
    // comparisons start from what was really uploaded.
    if (format == EK_PIXFMT_TEXTURE_RGBA16F)
        for (float& value : pixels)
            value = EkHalfToFloat(EkFloatToHalf(value));
    return pixels;
}

TEST_F(EkAdvancedBeautyTest, PlanOfWeightsStagesAndTables)
{
    IEkEffectSettings* v = settings(effect("advanced beauty"));
    SEkAdvancedBeautyPlan plan = CEkAdvancedBeauty::plan(v);
    // The default intensity reaches the plan as 0.8, the same factor byHand() puts on its weights.
    EXPECT_FLOAT_EQ(plan.weights[0], 0.8f);
    EXPECT_EQ(plan.weights[1], 0.0f);
    EXPECT_TRUE(plan.smoothing());
    // Both table paths are filled in even though no table is active: strength decides that, not
    // the path.
    EXPECT_FALSE(plan.anyTable());
    EXPECT_EQ(plan.tables[0].regionKind, 3);
    EXPECT_EQ(plan.tables[1].regionKind, 5);
    // Empty paths take the bundled tables; a given path replaces them.
    EXPECT_EQ(plan.tables[0].path, CEkString(":/videoeffect/assets/brighten_eyes.xslut"));
    EXPECT_EQ(plan.tables[1].path, CEkString(":/videoeffect/assets/whiten_teeth.xslut"));
    v->SetStringVal(CEkAdvancedBeautyDesc::ParamBrightenEyesLutFile, CEkString("/looks/eyes.cube"));
    v->SetFloatVal(CEkAdvancedBeautyDesc::ParamRemoveNasolabialFolds, 0.5);
    v->SetFloatVal(CEkAdvancedBeautyDesc::ParamWhitenTeeth, 0.25);
    // The plan is a copy of the values, so it has to be made again after the settings change.
    plan = CEkAdvancedBeauty::plan(v);
    EXPECT_EQ(plan.tables[0].path, CEkString("/looks/eyes.cube"));
    // Folds at 0.5 times 0.8 give 0.4, whereas the table strength below is taken over unscaled.
    EXPECT_FLOAT_EQ(plan.weights[2], 0.4f);
    EXPECT_TRUE(plan.anyTable());
    EXPECT_FLOAT_EQ(plan.tables[1].strength, 0.25f);
}

TEST_F(EkAdvancedBeautyTest, SettingsEqualTheDependentsChainedByHand)
{
    for (const SSettingsCase& c : kCases)
        for (const SEkTestFormat& format : kEkTestFormats) {
            const std::string what = std::string(c.name) + " " + format.name;
            const EkRgbaImage source = beautyPicture(format.format);
            IEkVideoFrame* input = gpuFrame(format.format, kFull, source, true);
            // The reference is rendered with effects of its own, apart from the recorded one, so
            // its frames do not enter the counts below.
            const EkRgbaImage expected = byHand(c, input, format.format);

            IEkVideoEffect* made = recorded("advanced beauty");
            IEkEffectSettings* v = settings(made);
            values(c)(v);
            IEkVideoFrame* out = gpuFrame(format.format, kFull);
            ASSERT_EQ(made->Render(&input, 1, out, v, nullptr, 0), EkOk) << what;
            const EkRgbaImage result = picture(out);
            EkExpectCodesWithin(result, expected, 2.0f, 2.0f, format.eightBit, what);
            EXPECT_GT(EkPsnr(result, source), 0.0) << what;
            // Without this check, an effect and a hand-made chain that both left the picture alone
            // would agree and pass.
            EXPECT_NE(result, source) << what;

            // Full frames in the output's format, masks at half size in 8 bits,
            // every one back with its allocator once the render is done.
            size_t full = 0, masks = 0;
            for (const Allocation& a : m_recorder->allocations) {
                // Each comparison adds 1 or 0, so the loop sorts the allocations by format and
                // size.
                full += a == Allocation{format.format, kAdvancedBeautyWidth, kAdvancedBeautyHeight};
                masks += a == Allocation{EK_PIXFMT_TEXTURE_RGBA8, kAdvancedBeautyWidth / 2,
                                         kAdvancedBeautyHeight / 2};
            }
            // The total also catches a frame of some other size or format, which neither of the
            // two counters would notice.
            EXPECT_EQ(m_recorder->allocations.size(), c.fullFrames + c.masks) << what;
            EXPECT_EQ(full, c.fullFrames) << what;
            EXPECT_EQ(masks, c.masks) << what;
            EXPECT_EQ(m_recorder->forget(), 0u) << what << ": frames still held";
        }
}

TEST_F(EkAdvancedBeautyTest, BundledGivenAndMissingTables)
{
    // Only the eyes stage is on, at full strength, so the eyes table alone decides how the picture
    // changes. The two frame counts are not used here.
    const SSettingsCase eyes = {"eyes", 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0, 0};
    const EkRgbaImage source = beautyPicture(EK_PIXFMT_TEXTURE_RGBA8);
    const auto draw = [&](const char* eyesTable) {
        return rendered(composite("advanced beauty"), source, kAdvancedBeautyWidth,
                        kAdvancedBeautyHeight, EK_PIXFMT_TEXTURE_RGBA8, true,
                        [&](IEkEffectSettings* v) {
                            values(eyes)(v);
                            v->SetStringVal(CEkAdvancedBeautyDesc::ParamBrightenEyesLutFile,
                                            CEkString(eyesTable));
                        });
    };
    const EkRgbaImage bundled = draw("");
    EXPECT_NE(bundled, source);
    EXPECT_EQ(draw(":/videoeffect/assets/brighten_eyes.xslut"), bundled);
    // A different table has to give a different picture, which shows that the given path is really
    // read.
    EXPECT_NE(draw(":/videoeffect/assets/whiten_teeth.xslut"), bundled);
    // A table that is not there is logged and its stage leaves the picture.
    EkLogCapture log;
    const EkRgbaImage missing = draw("/nowhere/eyes.xslut");
    EXPECT_TRUE(log.contains("Failed to get 3d lut file")) << log.text();
    EkExpectPictureNear(missing, source, 1.5f / 255, true, "missing table");
}

TEST_F(EkAdvancedBeautyTest, WithoutAFaceOrAnythingToDoTheInputStays)
{
    const EkRgbaImage source = beautyPicture(EK_PIXFMT_TEXTURE_RGBA16F);
    IEkVideoFrame* input = gpuFrame(EK_PIXFMT_TEXTURE_RGBA16F, kFull, source, true);
    // Nothing active: the identity.
    {
        IEkVideoEffect* made = composite("advanced beauty");
        IEkEffectSettings* v = settings(made);
        // Folds at 1e-6 give a weight of 8e-7, which is above 0 but still counts as nothing to do.
        values({"none", 0.0f, 0.0f, 1e-6f, 0.0f, 0.0f, 0, 0})(v);
        // The very same frame comes back, not a copy of it.
        EXPECT_EQ(render(made, {input}, v, {kAdvancedBeautyWidth, kAdvancedBeautyHeight}), input);
    }
    // Without a face the render succeeds. A NaN is refused instead of being taken for "off", as a
    // plain "> 0" test would do, since comparisons with NaN are false.
    const struct {
        const char* what;
        SSettingsCase values;
        bool withFace, refused;
    } cases[] = {{"no face", kCases[2], false, false},
                 {"weight not a number", {"", NAN, 0, 0, 0, 0, 0, 0}, true, true},
                 {"strength not a number", {"", 1, 0, 0, 0, NAN, 0, 0}, true, true}};
    for (const auto& c : cases) {
        IEkVideoEffect* made = recorded("advanced beauty");
        IEkVideoFrame* out = gpuFrame(EK_PIXFMT_TEXTURE_RGBA16F, kFull);
        IEkEffectSettings* v = settings(made);
        values(c.values, c.withFace ? s_face : nullptr)(v);
        EXPECT_EQ(EkFailed(made->Render(&input, 1, out, v, nullptr, 0)), c.refused) << c.what;
        // This holds for the refused cases too: the call reports failure, yet the output carries
        // the input's picture.
        EkExpectPictureNear(picture(out), source, 1e-3f, false, c.what);
        // The decision falls before any frame is taken, even with everything switched on.
        EXPECT_TRUE(m_recorder->allocations.empty()) << c.what;
        m_recorder->forget();
    }
}

TEST_F(EkAdvancedBeautyTest, RefusedFramesLeaveACopyAndMissingDependentsFail)
{
    const EkRgbaImage source = beautyPicture(EK_PIXFMT_TEXTURE_RGBA8);
    IEkVideoFrame* input = gpuFrame(EK_PIXFMT_TEXTURE_RGBA8, kFull, source, true);
    for (const SSettingsCase& c : kCases) {
        // The dependents are attached, so the failure comes from the refused frames and not from
        // an absent dependent.
        IEkVideoEffect* made =
            withDependents(effectWithoutFrames("advanced beauty"));
        IEkVideoFrame* out = gpuFrame(EK_PIXFMT_TEXTURE_RGBA8, kFull);
        IEkEffectSettings* v = settings(made);
        values(c)(v);
        EXPECT_TRUE(EkFailed(made->Render(&input, 1, out, v, nullptr, 0))) << c.name;
        // Even a failed render leaves the input's picture in the output, whichever stages were
        // due.
        EkExpectPictureNear(picture(out), source, 1e-3f, true, c.name);
    }
    // Without its four dependents the renderer does not start.
    IEkVideoEffect* alone = effect("advanced beauty");
    IEkVideoFrame* out = gpuFrame(EK_PIXFMT_TEXTURE_RGBA8, kFull);
    IEkEffectSettings* v = settings(alone);
    values(kCases[0])(v);
    // The exact code is checked here, where the loop above accepts any failure.
    EXPECT_EQ(alone->Render(&input, 1, out, v, nullptr, 0), EkErrUnexpected);
}

} // namespace
