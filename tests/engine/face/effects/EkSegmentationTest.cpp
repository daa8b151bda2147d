/*
 * Checks the "segmentation" effect from detector mask to matte against a numpy port, and its
 * fallback to a plain copy when something it needs is absent. A scripted detector hands one fixed
 * host mask through the human detector pool, so the results depend on no model. A test calls
 * makePool before the render that needs a mask; TearDown destroys the pool before it releases that
 * mask, which the detectors hold as a bare pointer. The reference runs the real blur and tangent
 * field effects on a copy of the mask and leaves the last pass to a script.
 */
#include "engine/effects/color/EkGaussianBlur.h"
#include "engine/effects/framework/EkEffectSettings.h"
#include "engine/face/detector/EkHumanDetectorPool.h"
#include "engine/face/effects/EkSegmentation.h"
#include "engine/face/effects/EkSegmentationEffect.h"
#include "engine/render/image/EkPixelFormat.h"
#include "tests/engine/effects/color/EkColorEffectReference.h"
#include "tests/engine/face/detector/support/EkScriptedDetector.h"
#include "tests/engine/face/effects/EkFaceEffectTestRig.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numeric>

namespace {

// Frame and mask share the ratio 4:3, and the frame is 96 / 40 = 72 / 30 = 2.4 times as large, so
// the matte has to be scaled up by a factor that is no whole number.
constexpr int32_t kSegmentationWidth = 96;
constexpr int32_t kSegmentationHeight = 72;
constexpr int32_t kMaskWidth = 40;
constexpr int32_t kMaskHeight = 30;

// A detector whose segmentation puts the same host mask into every
// requested kind, as the XS detector hands out its handle's masks.
class CEkMaskDetector : public CEkScriptedDetector {
public:
    // Keeps the pointer without taking a reference. The fixture owns the mask and has to outlive
    // each detector made from it.
    explicit CEkMaskDetector(IEkVideoFrame* mask) : m_mask(mask) {}

protected:
    bool PlatformSegment(SEkHumanDetectionResult& result, IEkVideoFrame*,
                         const SEkHumanDetectionRequest& request) override
    {
        // Bit k of the flags asks for kind k: flags 3 fill both masks, flags 2 fill masks[1] and
        // leave masks[0] as it came.
        for (int kind = 0; kind < 2; ++kind)
            if (request.segmentationFlags & (1u << kind))
                result.masks[kind].frame = CEkVideoFrameRef::share(m_mask);
        return true;
    }

private:
    IEkVideoFrame* m_mask;
};

// A soft disc, 8-bit, top row first.
std::vector<uint8_t> maskBytes()
{
    std::vector<uint8_t> bytes;
    for (int32_t y = 0; y < kMaskHeight; ++y)
        for (int32_t x = 0; x < kMaskWidth; ++x) {
            // The disc sits at (16, 14) with radii 12 and 10, away from the mask's middle at (20,
            // 15), so a mirrored picture or swapped axes would not match by accident.
            const float dx = (x + 0.5f - 16.0f) / 12.0f;
            const float dy = (y + 0.5f - 14.0f) / 10.0f;
            // At distance d in units of the radii the value is 1 up to d = 0.8 / 1.4, about 0.57,
            // and 0 from d = 1.8 / 1.4, about 1.29, with a linear slope between. On the ellipse
            // itself d = 1 gives 0.4, stored as the byte 102.
            const float m = std::clamp(1.8f - 1.4f * std::sqrt(dx * dx + dy * dy), 0.0f, 1.0f);
            bytes.push_back(uint8_t(std::lround(m * 255.0f)));
        }
    return bytes;
}

class EkSegmentationTest : public EkFaceEffectTestRig {
protected:
    static constexpr bool kPoolFlag = true; // the rig's effects check threads

    // The order matters: the rig first, then the pool with its detectors, and last the mask,
    // because the detectors use it without a reference of their own.
    void TearDown() override
    {
        EkFaceEffectTestRig::TearDown();
        // Runs after each test, also after those that made no pool.
        CEkHumanDetectorPool::destroyPool(kPoolFlag);
        // Null in the tests that do not call makePool.
        if (m_mask)
            m_mask->Release();
    }

    // A pool whose detectors carry the model kinds and hand out the mask.
    void makePool(uint64_t kinds)
    {
        SEkImagePosition rect = EkCentredRect(kMaskWidth, kMaskHeight);
        // A failed ASSERT leaves makePool but not the test that called it; the test then goes on
        // and fails at its own render.
        ASSERT_EQ(m_hostAllocator->AllocateVideoFrame(6, rect, {1, 1}, {1, 1}, 0, &m_mask), EkOk);
        SEkImagePlanes planes;
        ASSERT_EQ(m_mask->GetHostPlanes(&planes), EkOk);
        const std::vector<uint8_t> bytes = maskBytes();
        // Copied row by row, because the frame's line size may be larger than the 40 bytes of a
        // mask row.
        for (int32_t y = 0; y < kMaskHeight; ++y)
            std::copy_n(&bytes[size_t(y * kMaskWidth)], kMaskWidth,
                        planes.planes[0] + y * planes.lineSizes[0]);
        SEkHumanDetectorPoolSetup setup;
        // Each bit of kinds loads one model into its own slot. With 0x100 alone the sky slot keeps
        // its defaults, which is how a test gets a pool that cannot segment the sky.
        if (kinds & 0x100)
            setup.models[0] = {0x100, CEkString("person.xsseg"), CEkString()};
        if (kinds & 0x4000)
            setup.models[1] = {0x4000, CEkString("sky.xsseg"), CEkString()};
        // A local copy lets the lambda capture the mask pointer by value; naming m_mask in it
        // would capture the fixture instead.
        IEkVideoFrame* mask = m_mask;
        setup.createDetector = [mask]() -> IEkHumanDetector* {
            auto* detector = new CEkMaskDetector(mask);
            detector->AddRef();
            return detector;
        };
        ASSERT_TRUE(CEkHumanDetectorPool::createPool(kPoolFlag, std::move(setup)));
    }

    IEkEffectSettings* segmentSettings(IEkVideoEffect* effect, const char* type, bool invert,
                                       bool outputMask)
    {
        IEkEffectSettings* values = settings(effect);
        values->SetStringVal(CEkSegmentationDesc::ParamSegmentType, CEkString(type));
        values->SetBooleanVal(CEkSegmentationDesc::ParamInverseSegment, invert);
        values->SetBooleanVal(CEkSegmentationDesc::ParamOutputMask, outputMask);
        return values;
    }

    // The effect's own passes in numpy, over the blur and the tangent field
    // that the dependent effects make of the mask copy M.
    EkRgbaImage reference(IEkVideoFrame* input, int32_t format, bool invert, bool outputMask)
    {
        const std::vector<uint8_t> bytes = maskBytes();
        EkRgbaImage copy;
        for (uint8_t byte : bytes) {
            // Inverted on the byte, before any conversion: 102 becomes 153 / 255 = 0.6.
            const float m = invert ? float(255 - byte) / 255.0f : float(byte) / 255.0f;
            copy.insert(copy.end(), {m, m, m, m});
        }
        // The copy is held in the format under test, so it is rounded as that format rounds, and
        // the dependents read it from a frame of that kind.
        IEkVideoFrame* m = gpuFrame(format, EkCentredRect(kMaskWidth, kMaskHeight), copy, true);
        // Blur and tangent field work at half the mask's size, 20 x 15. Both targets start out
        // green, so pixels that a pass leaves unwritten would disturb the comparison.
        const SEkImagePosition half = EkCentredRect(kMaskWidth / 2, kMaskHeight / 2);
        const EkRgbaImage old = EkUniformPicture(half.width, half.height, 0, 1, 0, 1);
        IEkVideoFrame* a = gpuFrame(format, half, old, true);
        IEkVideoFrame* b = gpuFrame(format, half, old, true);
        IEkVideoEffect* blur = effect("gaussian blur");
        IEkEffectSettings* radius = settings(blur);
        radius->SetFloatVal(CEkGaussianBlurDesc::ParamRadius, 3.0);
        EXPECT_EQ(blur->Render(&m, 1, a, radius, nullptr, 0), EkOk);
        IEkVideoEffect* field = effect("tangent field");
        // The field is computed from the blurred mask in a, so the blur has to be rendered first.
        EXPECT_EQ(field->Render(&a, 1, b, settings(field), nullptr, 0), EkOk);

        // The script receives one run of floats in a fixed order: the input with 96 * 72 * 4 =
        // 27648, then blur and field with 20 * 15 * 4 = 1200 each. Changing the order here means
        // changing it in the script.
        EkRgbaImage all = picture(input);
        for (IEkVideoFrame* frame : {a, b}) {
            const EkRgbaImage pixels = picture(frame);
            all.insert(all.end(), pixels.begin(), pixels.end());
        }
        const std::string script =
            std::string(EkBuildPath("EK_FACE_EFFECT_SCRIPTS")) + "/EkSegmentationReference.py";
        // Width and height describe the input; the size of the two smaller pictures travels in the
        // JSON text. The last argument is the frame's pixel count, 6912.
        return EkNumpyPictureReference(
            script, "matte", all, kSegmentationWidth, kSegmentationHeight,
            "{\"half\": [" + std::to_string(kMaskWidth / 2) + ", " +
                std::to_string(kMaskHeight / 2) +
                "], \"outputMask\": " + (outputMask ? "true" : "false") +
                ", \"eightBit\": " + (format == EK_PIXFMT_TEXTURE_RGBA8 ? "true" : "false") + "}",
            size_t(kSegmentationWidth) * kSegmentationHeight);
    }

    // "segmentation" with its dependents, as the video processor gives them.
    IEkVideoEffect* segmentationEffect(bool withDependents = true)
    {
        IEkVideoEffect* made = effect("segmentation");
        // Each dependent is registered under the name it was made with. Both are needed: the test
        // without them expects the render to fail.
        if (made && withDependents)
            for (const char* name : {"gaussian blur", "tangent field"})
                made->AddDependentEffect(CEkByteArray(name), effect(name));
        return made;
    }

    // The output starts as an old green picture of the pool.
    IEkVideoFrame* outputFrame(int32_t format)
    {
        return gpuFrame(format, EkCentredRect(kSegmentationWidth, kSegmentationHeight),
                        EkUniformPicture(kSegmentationWidth, kSegmentationHeight, 0, 1, 0, 1),
                        true);
    }

    IEkVideoFrame* m_mask = nullptr;
};

} // namespace

TEST(EkSegmentationWeights, NineTapsOfSigmaThreeSumToOne)
{
    float weights[9];
    EkSegmentationGaussianWeights(0.0f, weights);
    // The weights fall off as exp(-d * d / 18) from the middle tap and are then scaled to a sum of
    // one: the neighbour is 0.15317 * exp(-1 / 18) = 0.14489.
    const float expected[9] = {0.06297f, 0.09290f, 0.12265f, 0.14489f, 0.15317f,
                               0.14489f, 0.12265f, 0.09290f, 0.06297f};
    for (int i = 0; i < 9; ++i)
        EXPECT_NEAR(weights[i], expected[i], 5e-6f) << i;
    EXPECT_NEAR(std::accumulate(weights, weights + 9, 0.0f), 1.0f, 1e-6f);
    // The text has to match exactly, including its case: "sky" is kind 1 but "Sky" is -1, as any
    // unknown kind.
    EXPECT_EQ(EkSegmentationKind(CEkString("background")), 0);
    EXPECT_EQ(EkSegmentationKind(CEkString("sky")), 1);
    EXPECT_EQ(EkSegmentationKind(CEkString("Sky")), -1);
    EXPECT_EQ(EkSegmentationKind(CEkString()), -1);
}

// Without a pool (as the product runs) the input passes unchanged and the
// render says that no segmentation ran; another type text is an identity.
TEST_F(EkSegmentationTest, WithoutAPoolTheInputIsCopied)
{
    const EkRgbaImage source = EkTestSourcePicture(kSegmentationWidth, kSegmentationHeight);
    IEkVideoFrame* input =
        gpuFrame(EK_PIXFMT_TEXTURE_RGBA8, EkCentredRect(kSegmentationWidth, kSegmentationHeight),
                 source, true);
    IEkVideoEffect* segmentation = segmentationEffect();
    IEkVideoFrame* output = outputFrame(EK_PIXFMT_TEXTURE_RGBA8);
    // The dependents are in place, so the missing pool is the sole reason for the error.
    EXPECT_EQ(segmentation->Render(&input, 1, output,
                                   segmentSettings(segmentation, "background", false, false),
                                   nullptr, 0),
              EkErrUnexpected);
    EkExpectPictureNear(picture(output), picture(input), 1e-6f, true, "copied");

    for (const char* type : {"", "people", "Background"}) {
        uint32_t index = 7;
        EXPECT_TRUE(segmentation->IsIdentity(&input, 1,
                                             segmentSettings(segmentation, type, false, false),
                                             nullptr, 0, &index))
            << type;
        EXPECT_EQ(index, 0u);
    }
    uint32_t index = 7;
    // A known type is no identity even though no pool exists: the answer follows from the
    // settings, and the lack of a mask shows up later, in Render.
    EXPECT_FALSE(segmentation->IsIdentity(
        &input, 1, segmentSettings(segmentation, "sky", false, false), nullptr, 0, &index));
}

TEST_F(EkSegmentationTest, MatteEqualsTheNumpyPortOfThePasses)
{
    makePool(0x100 | 0x4000);
    const EkRgbaImage source = EkTestSourcePicture(kSegmentationWidth, kSegmentationHeight);
    // The four combinations of the two switches; over two formats that makes eight renders.
    const struct {
        const char* name;
        bool invert;
        bool outputMask;
    } cases[] = {{"masked input", false, false},
                 {"matte", false, true},
                 {"inverse masked input", true, false},
                 {"inverse matte", true, true}};
    for (int32_t format : {EK_PIXFMT_TEXTURE_RGBA8, EK_PIXFMT_TEXTURE_RGBA16F}) {
        for (const auto& c : cases) {
            const std::string what = std::string(c.name) + " format " + std::to_string(format);
            IEkVideoFrame* input = gpuFrame(
                format, EkCentredRect(kSegmentationWidth, kSegmentationHeight), source, true);
            IEkVideoEffect* segmentation = segmentationEffect();
            IEkVideoFrame* output = outputFrame(format);
            // Stops at an error, since the reference describes a finished matte and not the copied
            // input.
            ASSERT_EQ(segmentation->Render(
                          &input, 1, output,
                          segmentSettings(segmentation, "background", c.invert, c.outputMask),
                          nullptr, 0),
                      EkOk)
                << what;
            // Two byte steps are allowed for rounding in the passes, and the extra 1e-5 keeps a
            // difference of exactly two steps from failing through float error. The same tolerance
            // serves both formats.
            EkExpectPictureNear(picture(output), reference(input, format, c.invert, c.outputMask),
                                2.0f / 255.0f + 1e-5f, true, what);
        }
    }
}

TEST_F(EkSegmentationTest, SkyNeedsADetectorWithTheSkyModel)
{
    // Loads the background model alone, so the pool exists but has nothing for the sky.
    makePool(0x100);
    const EkRgbaImage source = EkTestSourcePicture(kSegmentationWidth, kSegmentationHeight);
    IEkVideoFrame* input =
        gpuFrame(EK_PIXFMT_TEXTURE_RGBA8, EkCentredRect(kSegmentationWidth, kSegmentationHeight),
                 source, true);
    IEkVideoEffect* segmentation = segmentationEffect();
    IEkVideoFrame* output = outputFrame(EK_PIXFMT_TEXTURE_RGBA8);
    EXPECT_EQ(segmentation->Render(&input, 1, output,
                                   segmentSettings(segmentation, "sky", false, false), nullptr, 0),
              EkErrUnexpected);
    EkExpectPictureNear(picture(output), picture(input), 1e-6f, true, "sky copied");
    // The same effect and the same output frame then succeed with the other kind: a failed sky
    // request does not block later renders.
    EXPECT_EQ(segmentation->Render(&input, 1, output,
                                   segmentSettings(segmentation, "background", false, true),
                                   nullptr, 0),
              EkOk);
}

// Releasing the renderer gives the pool registration back and forgets its
// id; the next renderer registers again (and gets the kept, loaded client).
TEST_F(EkSegmentationTest, ReleasedRendererForgetsItsClient)
{
    makePool(0x100);
    const EkRgbaImage source = EkTestSourcePicture(kSegmentationWidth, kSegmentationHeight);
    IEkVideoFrame* input =
        gpuFrame(EK_PIXFMT_TEXTURE_RGBA8, EkCentredRect(kSegmentationWidth, kSegmentationHeight),
                 source, true);
    IEkVideoEffect* segmentation = segmentationEffect();
    // The client id is read from the concrete class, so the cast also checks that the factory made
    // that class.
    auto* effectObject = dynamic_cast<CEkSegmentation*>(segmentation);
    ASSERT_NE(effectObject, nullptr);
    IEkVideoFrame* output = outputFrame(EK_PIXFMT_TEXTURE_RGBA8);
    IEkEffectSettings* values = segmentSettings(segmentation, "background", false, true);
    ASSERT_EQ(segmentation->Render(&input, 1, output, values, nullptr, 0), EkOk);
    EXPECT_EQ(effectObject->detectorClientId(), 1);
    segmentation->ReleaseRenderer();
    // -1 stands for no registration. The render below has to register again by itself, and
    // receives id 1 as before.
    EXPECT_EQ(effectObject->detectorClientId(), -1);
    ASSERT_EQ(segmentation->Render(&input, 1, output, values, nullptr, 0), EkOk);
    EXPECT_EQ(effectObject->detectorClientId(), 1);
}

// A mask but no dependents to smooth it: the input is copied and the render
// answers EkErrUnexpected, rather than leaving the output as it was.
TEST_F(EkSegmentationTest, WithoutItsDependentsTheInputIsCopied)
{
    // The pool delivers a mask, so the failure below comes from the missing dependents and not
    // from the detector.
    makePool(0x100);
    const EkRgbaImage source = EkTestSourcePicture(kSegmentationWidth, kSegmentationHeight);
    IEkVideoFrame* input =
        gpuFrame(EK_PIXFMT_TEXTURE_RGBA8, EkCentredRect(kSegmentationWidth, kSegmentationHeight),
                 source, true);
    IEkVideoEffect* segmentation = segmentationEffect(false);
    IEkVideoFrame* output = outputFrame(EK_PIXFMT_TEXTURE_RGBA8);
    EXPECT_EQ(segmentation->Render(&input, 1, output,
                                   segmentSettings(segmentation, "background", false, false),
                                   nullptr, 0),
              EkErrUnexpected);
    EkExpectPictureNear(picture(output), picture(input), 1e-6f, true, "copied");
}
