// The shape mask on llvmpipe against the numpy reference of its feather
// rings, its options and its union of regions.
#include "engine/effects/geometry/EkShapeMask.h"
#include "engine/render/opengl/XraOglContext.h"
#include "tests/engine/effects/color/EkGpuEffectTestRig.h"
#include "tests/engine/effects/geometry/EkShapeMaskReference.h"

namespace {

// The same rectangle given clockwise.
SEkMaskRegion clockwisePolygonRegion()
{
    SEkMaskRegion region = EkTestPolygonRegion();
    // The same four corners in the opposite order; the transform is copied, so the resulting mask
    // should not differ from the anti-clockwise one.
    region.points = {-0.5f, 0.4f, 0.5f, 0.4f, 0.5f, -0.4f, -0.5f, -0.4f};
    return region;
}

// A closed blob of four curved segments, anti-clockwise.
SEkMaskRegion bezierRegion()
{
    SEkMaskRegion region;
    region.shape = SEkMaskRegion::CubicCurve;
    // Twelve points in groups of three, one group for each joint: the point on the curve, the
    // handle behind it and the handle ahead. The first segment thus leaves (0.5, 0) towards (0.5,
    // 0.22) and reaches (0, 0.4) by way of (0.27, 0.4).
    region.points = {0.5f,  0.0f,   0.5f,   -0.22f, 0.5f,   0.22f, 0.0f,  0.4f,
                     0.27f, 0.4f,   -0.27f, 0.4f,   -0.5f,  0.0f,  -0.5f, 0.22f,
                     -0.5f, -0.22f, 0.0f,   -0.4f,  -0.27f, -0.4f, 0.27f, -0.4f};
    // The anchor is off the origin, so that its part in the rotation counts in the comparison.
    region.anchorX = 0.1f;
    region.rotation = -15.0f;
    region.translationY = -0.1f;
    return region;
}

// One render to compare. scene goes to both the effect and the reference, while inverse and
// keepRgb go to the effect and are applied to the reference's values by the test. coordinates is
// the effect's spelling of scene.timeline, so the two must be set together.
struct SMaskCase {
    const char* name;
    SEkShapeMaskScene scene;
    bool inverse = false;
    bool keepRgb = false;
    int32_t format = EK_PIXFMT_TEXTURE_RGBA8;
    const char* coordinates = "ndc";
};

SMaskCase maskCase(const char* name, std::vector<SEkMaskRegion> regions, float feather,
                   bool compensation)
{
    SMaskCase c{name, {}};
    c.scene.regions = std::move(regions);
    c.scene.feather = feather;
    c.scene.compensation = compensation;
    return c;
}

// Full-resolution pixel regions, centred, for an output at a proxy scale.
SMaskCase timelineCase(const char* name, int32_t width, int32_t height, int32_t num, int32_t den)
{
    SEkMaskRegion ellipse = EkTestEllipseRegion(20.0f, -10.0f, 40.0f, 25.0f);
    SEkMaskRegion polygon;
    polygon.points = {-60.0f, -30.0f, 10.0f, -35.0f, 0.0f, 30.0f};
    polygon.rotation = 10.0f;
    polygon.translationX = -5.0f;
    SMaskCase c = maskCase(name, {ellipse, polygon}, 40.0f, true);
    // The size is the output's, not the full-resolution one: 96x64 at 1/2 stands for 192x128
    // pixels, and the regions are given in the latter.
    c.scene.width = width;
    c.scene.height = height;
    c.scene.timeline = true;
    c.scene.proxyNum = num;
    c.scene.proxyDen = den;
    // Goes with scene.timeline above: the string tells the effect and the flag tells the
    // reference.
    c.coordinates = "TIMELINE";
    return c;
}

std::vector<SMaskCase> maskCases()
{
    std::vector<SMaskCase> cases = {
        maskCase("PolygonHardEdge", {EkTestPolygonRegion()}, 0.0f, false),
        maskCase("PolygonFeathered", {EkTestPolygonRegion()}, 40.0f, true),
        maskCase("PolygonClockwise", {clockwisePolygonRegion()}, 40.0f, true),
        maskCase("BezierCompensated", {bezierRegion()}, 0.0f, true),
        maskCase("BezierFeathered", {bezierRegion()}, 40.0f, false),
        maskCase("EllipseHardEdge", {EkTestEllipseRegion()}, 0.0f, false),
        maskCase("EllipseCompensated", {EkTestEllipseRegion()}, 0.0f, true),
        maskCase("EllipseFeatherToCentre", {EkTestEllipseRegion(0.0f, 0.0f, 0.3f, 0.2f)}, 250.0f,
                 true),
        maskCase("EllipseWideFeather", {EkTestEllipseRegion(0.0f, 0.0f, 0.2f, 0.15f)}, 500.0f,
                 true),
        maskCase("InnerIntensity", {EkTestPolygonRegion()}, 40.0f, true),
        maskCase("Inverse", {EkTestEllipseRegion()}, 40.0f, true),
        maskCase("KeepRgb", {bezierRegion()}, 40.0f, true),
        maskCase("InverseKeepRgb", {EkTestPolygonRegion()}, 40.0f, false),
        maskCase("HalfFloat", {EkTestEllipseRegion()}, 40.0f, true),
        maskCase("HalfFloatInverseKeepRgb", {bezierRegion()}, 40.0f, true),
        maskCase("NdcIgnoresProxyScale", {EkTestEllipseRegion()}, 40.0f, true),
        timelineCase("TimelineHalfProxy", 96, 64, 1, 2),
        // 97 x 64 at 2/3 is 145.5 x 96 at full resolution.
        timelineCase("TimelineTwoThirdsProxy", 97, 64, 2, 3),
    };
    // Several options are read from the case's name, so renaming a case can change what it tests.
    // "HalfFloatInverseKeepRgb" gets all three: the half float format, inversion and kept colours.
    for (SMaskCase& c : cases) {
        const std::string name = c.name;
        c.inverse = name.find("Inverse") != std::string::npos;
        c.keepRgb = name.find("KeepRgb") != std::string::npos;
        // rfind from position 0 matches only at the start of the name, unlike the searches above.
        if (name.rfind("HalfFloat", 0) == 0)
            c.format = EK_PIXFMT_TEXTURE_RGBA16F;
        if (name == "InnerIntensity")
            c.scene.inner = 0.5f;
        if (name == "EllipseWideFeather")
            c.scene.inner = 0.8f;
        if (name == "NdcIgnoresProxyScale") {
            // The scale reaches both the output frame and the reference, with timeline left false,
            // so the regions stay in normalised coordinates.
            c.scene.proxyNum = 1;
            c.scene.proxyDen = 2;
        }
    }
    return cases;
}

class EkShapeMaskTest : public EkGpuEffectTestRig {
protected:
    void TearDown() override
    {
        // Undone here and not in the tests, so that it also happens when an assertion ends one
        // early. It needs m_context, so it comes before the rig's own teardown.
        oglContext()->SetFeatureMaskedForTesting(XraFeatureBlendMinMax, false);
        EkGpuEffectTestRig::TearDown();
    }

    // The cast is unchecked and relies on the rig's context being the OpenGL one.
    CXraOglContext* oglContext() { return static_cast<CXraOglContext*>(m_context.get()); }

    // Allocates a frame without a picture but with a proxy scale. It is handed to keep(), and
    // callers do not release it.
    IEkVideoFrame* frame(int32_t format, int32_t width, int32_t height, SEkRational proxy)
    {
        IEkVideoFrame* made = nullptr;
        EXPECT_EQ(m_gpuAllocator->AllocateVideoFrame(format, {width, height, 0, 0}, {1, 1}, proxy,
                                                     0, &made),
                  EkOk);
        return keep(made);
    }

    // The effect's settings for the scene; the region object is the settings'.
    IEkEffectSettings* maskSettings(IEkVideoEffect* mask, const SEkShapeMaskScene& scene,
                                    bool inverse, bool keepRgb, const char* coordinates)
    {
        IEkEffectSettings* values = settings(mask);
        auto* regions = new CEkMaskGeneratorRegionInfo();
        // The list is copied, so the scene can still be given to the reference afterwards.
        regions->regions() = scene.regions;
        values->SetArbDataVal(CEkShapeMaskDesc::ParamRegionInfo, regions);
        // Gives up the creator's reference, and only after the settings have been given the
        // object.
        regions->release();
        values->SetFloatVal(CEkShapeMaskDesc::ParamFeatherWidth, scene.feather);
        values->SetFloatVal(CEkShapeMaskDesc::ParamInnerIntensity, scene.inner);
        values->SetBooleanVal(CEkShapeMaskDesc::ParamFeatherCompensation, scene.compensation);
        values->SetBooleanVal(CEkShapeMaskDesc::ParamInverseRegion, inverse);
        values->SetBooleanVal(CEkShapeMaskDesc::ParamKeepRGB, keepRgb);
        values->SetStringVal(CEkShapeMaskDesc::ParamCoordinateSystem, CEkString(coordinates));
        return values;
    }

    // Renders the case over a testsrc2 input and compares every pixel away
    // from the ring edges with the reference, within 2 codes.
    void expectMatchesReference(const SMaskCase& c)
    {
        const SEkShapeMaskScene& scene = c.scene;
        const EkRgbaImage source = EkTestSourcePicture(scene.width, scene.height, 0.5f);
        IEkVideoFrame* input = gpuFrame(c.format, {scene.width, scene.height, 0, 0}, source, false);
        IEkVideoFrame* output =
            frame(c.format, scene.width, scene.height, {scene.proxyNum, scene.proxyDen});
        IEkVideoEffect* mask = effect("shape mask");
        IEkEffectSettings* values = maskSettings(mask, scene, c.inverse, c.keepRgb, c.coordinates);
        // A failed assertion returns from this function only, so a test that loops over cases goes
        // on with the next one.
        ASSERT_EQ(mask->Render(&input, 1, output, values, nullptr, 0), EkOk);

        const SEkShapeMaskReference reference = EkShapeMaskReferenceOf(scene);
        const EkRgbaImage actual = picture(output);
        size_t compared = 0;
        for (size_t pixel = 0; pixel < reference.mask.size(); ++pixel) {
            // Close to a ring edge the rasteriser and the reference may put a pixel on different
            // sides, so such pixels are left out.
            if (reference.valid[pixel] == 0.0f)
                continue;
            ++compared;
            // The reference knows nothing of inversion or kept colours. A mask of 0.25 inverts to
            // 0.75; with keepRgb a source value of 0.8 then becomes 0.6, and without it all four
            // channels are 0.75.
            const float value = c.inverse ? 1.0f - reference.mask[pixel] : reference.mask[pixel];
            for (size_t channel = 0; channel < 4; ++channel) {
                const float expected = c.keepRgb ? source[pixel * 4 + channel] * value : value;
                ASSERT_NEAR(actual[pixel * 4 + channel], expected, 2.0f / 255.0f)
                    << c.name << ": pixel " << pixel % size_t(scene.width) << ", "
                    << pixel / size_t(scene.width) << " channel " << channel;
            }
        }
        // Most of the picture is compared.
        EXPECT_GT(compared, reference.mask.size() / 2) << c.name;
    }
};

// TEST_P needs a fixture with a parameter; keeping it apart lets the TEST_F tests use the plain
// one.
class EkShapeMaskCaseTest : public EkShapeMaskTest,
                            public ::testing::WithParamInterface<SMaskCase> {};

TEST_P(EkShapeMaskCaseTest, MatchesReference)
{
    expectMatchesReference(GetParam());
}

INSTANTIATE_TEST_SUITE_P(Masks, EkShapeMaskCaseTest, ::testing::ValuesIn(maskCases()),
                         [](const ::testing::TestParamInfo<SMaskCase>& info) {
                             // The name becomes part of the test's name, so it must be unique and
                             // made of letters, digits and underscores.
                             return std::string(info.param.name);
                         });

TEST_F(EkShapeMaskTest, OverlappingRegionsTakeTheMaximum)
{
    // Two and three regions, with max blending and through intermediate frames.
    const std::vector<std::vector<SEkMaskRegion>> unions = {
        {EkTestEllipseRegion(), EkTestPolygonRegion()},
        {EkTestEllipseRegion(), EkTestPolygonRegion(),
         EkTestEllipseRegion(0.4f, -0.3f, 0.3f, 0.3f)}};
    for (bool maskedMinMax : {false, true}) {
        // Masking the feature makes the context report no min/max blending, which sends the same
        // unions down the other path; both must agree with the same kind of reference.
        oglContext()->SetFeatureMaskedForTesting(XraFeatureBlendMinMax, maskedMinMax);
        for (const auto& regions : unions) {
            SMaskCase c =
                maskCase(maskedMinMax ? "WithoutMinMax" : "WithMinMax", regions, 60.0f, true);
            // The union of three is also inverted, so each path is checked with inversion after
            // merging: where regions give 0.3 and 0.7, the maximum is 0.7 and the result 0.3.
            c.inverse = regions.size() == 3;
            expectMatchesReference(c);
        }
    }
}

TEST_F(EkShapeMaskTest, RegionListEmptyOrMissing)
{
    const EkRgbaImage source = EkTestSourcePicture(32, 24);
    IEkVideoFrame* input = gpuFrame(EK_PIXFMT_TEXTURE_RGBA8, {32, 24, 0, 0}, source, false);
    IEkVideoEffect* mask = effect("shape mask");
    IEkEffectSettings* values = settings(mask);
    values->SetArbDataVal(CEkShapeMaskDesc::ParamRegionInfo, nullptr);
    // Starts at a value that is no valid index here, so the 0 below must have been written by the
    // call.
    uint32_t inputIndex = 7;
    EXPECT_TRUE(mask->IsIdentity(&input, 1, values, nullptr, 0, &inputIndex));
    EXPECT_EQ(inputIndex, 0u);

    // An object without regions: transparent, whatever the options.
    values = maskSettings(mask, SEkShapeMaskScene(), true, true, "ndc");
    EXPECT_FALSE(mask->IsIdentity(&input, 1, values, nullptr, 0, &inputIndex));
    IEkVideoFrame* output = frame(EK_PIXFMT_TEXTURE_RGBA8, 32, 24, {1, 1});
    ASSERT_EQ(mask->Render(&input, 1, output, values, nullptr, 0), EkOk);
    // Inversion is on, yet the result is 0 and not 1: an empty list is not treated as a mask of
    // zeros to be inverted.
    for (float value : picture(output))
        ASSERT_EQ(value, 0.0f);
}

// Inverting and merging regions without max blending need intermediate
// frames: without an allocator, or when it refuses, the render says so.
TEST_F(EkShapeMaskTest, IntermediateFramesThatCannotBeHadFailTheRender)
{
    // With max blending the merge would not need an intermediate frame, and the second render
    // could succeed.
    oglContext()->SetFeatureMaskedForTesting(XraFeatureBlendMinMax, true);
    IEkVideoFrameAllocator* refusing = nullptr;
    ASSERT_EQ(EkCreateGpuVideoFrameAllocator(16ull << 20, false, true, &refusing), EkOk);
    // Shut down straight after creation, the allocator still exists but refuses every request.
    refusing->Shutdown();
    for (IEkVideoFrameAllocator* allocator :
         {static_cast<IEkVideoFrameAllocator*>(nullptr), refusing}) {
        IEkVideoEffectResourceManager* manager = nullptr;
        // The effect gets its frames through its manager, so each allocator needs a manager and an
        // effect of its own instead of the rig's.
        ASSERT_EQ(CreateVideoEffectResourceManager(m_hostAllocator, allocator, true, &manager),
                  EkOk);
        IEkVideoEffect* mask = nullptr;
        ASSERT_EQ(EkCreateVideoEffect("shape mask", manager, true, &mask), EkOk);
        // Input and output come from the rig's working allocator, so only frames the effect asks
        // for itself can fail.
        IEkVideoFrame* input = frame(EK_PIXFMT_TEXTURE_RGBA8, 32, 24, {1, 1});
        IEkVideoFrame* output = frame(EK_PIXFMT_TEXTURE_RGBA8, 32, 24, {1, 1});
        SEkShapeMaskScene one, two;
        one.regions = {EkTestEllipseRegion()};
        two.regions = {EkTestEllipseRegion(), EkTestPolygonRegion()};
        EkLogCapture log;
        const EkResult inverted = mask->Render(
            &input, 1, output, maskSettings(mask, one, true, false, "ndc"), nullptr, 0);
        const EkResult merged = mask->Render(
            &input, 1, output, maskSettings(mask, two, false, false, "ndc"), nullptr, 0);
        // For a refusal any failure code will do, whereas a missing allocator must give exactly
        // EkErrUnexpected. The log tells the two apart.
        if (allocator) {
            EXPECT_TRUE(EkFailed(inverted));
            EXPECT_TRUE(EkFailed(merged));
            EXPECT_TRUE(log.contains("could not allocate an intermediate frame")) << log.text();
        }
        else {
            EXPECT_EQ(inverted, EkErrUnexpected);
            EXPECT_EQ(merged, EkErrUnexpected);
            EXPECT_TRUE(log.contains("Shape mask has no frame allocator")) << log.text();
        }
        // A single region drawn straight into the output needs none.
        EXPECT_EQ(mask->Render(&input, 1, output, maskSettings(mask, one, false, false, "ndc"),
                               nullptr, 0),
                  EkOk);
        // Made outside the rig, so released by hand: the effect first, then the manager it was
        // created with.
        mask->Release();
        manager->Shutdown();
        manager->Release();
    }
    // Released only after the loop, since its second pass still hands the allocator to a manager.
    refusing->Release();
}

} // namespace
