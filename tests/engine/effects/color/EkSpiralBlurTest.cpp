// "spiral blur": the arc's angles, the identity rule, the rotation with its
// mirrored or clamped surroundings, the circle, and the plain and mipmapped
// forms against numpy.
#include "engine/effects/color/EkSpiralBlur.h"
#include "engine/core/geometry/EkMatrix4x4.h"
#include "engine/core/geometry/EkRect.h"
#include "engine/render/opengl/XraOglContext.h"
#include "tests/engine/effects/color/EkColorCorrectionReference.h"

namespace {

// Checks the spiral blur first as plain numbers, the arc and the rotation matrix, and then as
// rendered pictures. One SCase feeds both sides: values() turns it into effect settings and
// expectCase() into JSON for the numpy reference. Context features are masked before a render to
// reach the fallback forms. The last two tests do without numpy: they compare the two forms with
// each other and look for non-finite output.
TEST(EkSpiralBlurNumbersTest, ArcOfAngle150IsTenDegreeStepsFromMinus75)
{
    // Angle 150 gives a step of 150 / 15 = 10 degrees and a first angle of -150 / 2 = -75; both
    // are held as the sine in [0] and the cosine in [1].
    const CEkSpiralBlur::SArc arc = CEkSpiralBlur::arcFor(150.0f);
    const float ten = 10.0f * 0.017453292f, first = -75.0f * 0.017453292f;
    EXPECT_NEAR(arc.step[0], std::sin(ten), 1e-6f);
    EXPECT_NEAR(arc.step[1], std::cos(ten), 1e-6f);
    EXPECT_NEAR(arc.first[0], std::sin(first), 1e-6f);
    EXPECT_NEAR(arc.first[1], std::cos(first), 1e-6f);
    // A quarter turn about the centre (0, 0) of a frame on the origin: the
    // right edge's middle goes to the top edge's middle.
    const CEkMatrix4x4 mvp = CEkSpiralBlur::rotationMatrix({-32.0f, 18.0f, 32.0f, -18.0f}, 0.0f,
                                                           0.0f, 90.0f, CEkMatrix4x4());
    // The turn is made in pixels and then divided by half the frame's height, so 32 pixels to the
    // right become 32 / 18, about 1.78, upwards.
    const CEkVector3D top = mvp.map(CEkVector3D(32.0f, 0.0f, 0.0f));
    EXPECT_NEAR(top.x(), 0.0f, 1e-5f);
    EXPECT_NEAR(top.y(), 32.0f / 18.0f, 1e-5f);
}

class EkSpiralBlurTest : public EkCorrectionEffectTest {
protected:
    CXraOglContext* oglContext() { return static_cast<CXraOglContext*>(m_context.get()); }

    struct SCase {
        float cx, cy, radius, angle, rotation;
        bool fullScreen, mipmap;
    };
    static SetValues values(const SCase& c)
    {
        return [c](IEkEffectSettings* v) {
            v->SetFloatVal(CEkSpiralBlurDesc::ParamCenterX, c.cx);
            v->SetFloatVal(CEkSpiralBlurDesc::ParamCenterY, c.cy);
            v->SetFloatVal(CEkSpiralBlurDesc::ParamRadius, c.radius);
            v->SetFloatVal(CEkSpiralBlurDesc::ParamAngle, c.angle);
            v->SetFloatVal(CEkSpiralBlurDesc::ParamRotationAngle, c.rotation);
            v->SetBooleanVal(CEkSpiralBlurDesc::ParamFullScreen, c.fullScreen);
            v->SetBooleanVal(CEkSpiralBlurDesc::ParamMipmap, c.mipmap);
        };
    }
    // mirrored goes to the numpy reference alone; the effect chooses its surroundings by the
    // context's features, so the caller has to mask them to match.
    void expectCase(const SCase& c, bool mirrored, float largest)
    {
        const int32_t width = 64, height = 36;
        std::ostringstream json;
        json << "{\"centerX\": " << c.cx << ", \"centerY\": " << c.cy
             << ", \"radius\": " << c.radius << ", \"angle\": " << c.angle
             << ", \"rotation\": " << c.rotation
             << ", \"fullScreen\": " << (c.fullScreen ? "true" : "false")
             << ", \"mirrored\": " << (mirrored ? "true" : "false");
        // The parameters are handed over as an open JSON object, without the last brace; the label
        // closes its own copy.
        expectMatchesNumpy("spiral blur", "spiralblur",
                           EkBandedAlphaPicture("testsrc2", width, height), width, height,
                           json.str(), values(c), largest, json.str() + "}");
    }
};

TEST_F(EkSpiralBlurTest, PlainFormMatchesNumpy)
{
    // Without feature 30 the mipmap switch falls back to the plain form.
    oglContext()->SetFeatureMaskedForTesting(CEkSpiralBlur::kFeatureExplicitLod, true);
    // The first case alone asks for mipmaps, to meet the mask above. Half the diagonal of 64x36 is
    // about 37 pixels, well under the radius of 100, while the circle of 12 in the last case
    // leaves part of the picture outside.
    const SCase cases[] = {{0.0f, 0.0f, 2000.0f, 10.0f, 0.0f, true, true},
                           {0.0f, 0.0f, 2000.0f, 150.0f, 0.0f, true, false},
                           {0.3f, -0.4f, 2000.0f, 40.0f, 0.0f, true, false},
                           // Inside 100 pixels only: the frame is smaller, so all of it.
                           {0.0f, 0.0f, 100.0f, 30.0f, 0.0f, false, false},
                           {-0.5f, 0.5f, 12.0f, 60.0f, 0.0f, false, false}};
    for (const SCase& c : cases)
        expectCase(c, true, 3.0f);
}

TEST_F(EkSpiralBlurTest, RotationShowsMirroredOrClampedSurroundings)
{
    // An angle of 0.015 steps by 0.001 degrees: not zero, which would make the effect an identity,
    // yet too small to blur visibly, so the rotation is what gets compared. Turned by 90 degrees
    // the picture covers 36 of 64 columns, and the 14 on either side show the surroundings.
    expectCase({0.0f, 0.0f, 2000.0f, 1e-3f * 15.0f, 90.0f, true, false}, true, 3.0f);
    expectCase({0.2f, 0.1f, 2000.0f, 20.0f, -30.0f, true, false}, true, 3.0f);
    // Without feature 14 the sampler clamps to the edge.
    oglContext()->SetFeatureMaskedForTesting(XraFeatureNpotMipmaps, true);
    // Repeats the first case with mirrored false; it has to come last, as the two above need the
    // feature unmasked.
    expectCase({0.0f, 0.0f, 2000.0f, 1e-3f * 15.0f, 90.0f, true, false}, false, 3.0f);
}

TEST_F(EkSpiralBlurTest, AngleOrRadiusZeroIsIdentityEvenWithARotation)
{
    IEkVideoEffect* blur = effect("spiral blur");
    for (const SCase& c : {SCase{0.0f, 0.0f, 2000.0f, 0.0f, 90.0f, true, false},
                           SCase{0.0f, 0.0f, 0.0f, 30.0f, 45.0f, false, false}}) {
        IEkVideoFrame* input = gpuFrame(EK_PIXFMT_TEXTURE_RGBA8, {16, 8, 0, 0});
        IEkEffectSettings* v = settings(blur);
        values(c)(v);
        IEkVideoFrame* out = nullptr;
        const SEkEffectOutputSpec spec{16, 8};
        ASSERT_EQ(EkRenderVideoEffect(blur, &input, 1, v, nullptr, 0, &spec, &out), EkOk);
        keep(out);
        // Comparing pointers shows that the input itself is answered; a drawn copy with equal
        // pixels would fail.
        EXPECT_EQ(out, input) << c.angle << " " << c.radius;
    }
}

TEST_F(EkSpiralBlurTest, MipmappedFormIsThePlainOneNearTheCentre)
{
    // Without this feature the mipmapped render would fall back to the plain form, and the test
    // would compare that form with itself.
    ASSERT_TRUE(m_context->IsFeatureSupported(CEkSpiralBlur::kFeatureExplicitLod));
    IEkVideoEffect* blur = effect("spiral blur");
    const int32_t width = 96, height = 54;
    const EkRgbaImage source = EkBandedAlphaPicture("testsrc2", width, height);
    for (const SEkTestFormat& format : kEkTestFormats) {
        const SCase plain{0.0f, 0.0f, 2000.0f, 20.0f, 0.0f, true, false};
        SCase mipmapped = plain;
        mipmapped.mipmap = true;
        const EkRgbaImage a =
            rendered(blur, source, width, height, format.format, true, values(plain));
        const EkRgbaImage b =
            rendered(blur, source, width, height, format.format, false, values(mipmapped));
        ASSERT_EQ(a.size(), b.size());
        // Within a few pixels of the centre the level is 0.
        for (int32_t y = height / 2 - 2; y < height / 2 + 2; ++y)
            for (int32_t x = width / 2 - 2; x < width / 2 + 2; ++x)
                for (int32_t c = 0; c < 4; ++c) {
                    const size_t i = (size_t(y) * width + size_t(x)) * 4 + size_t(c);
                    ASSERT_NEAR(a[i], b[i], 3.0f / 255.0f) << format.name << " " << x << "," << y;
                }
        // Farther out a coarser level smooths more: the mipmapped picture
        // differs, but stays finite and keeps the picture's mean.
        double meanA = 0.0, meanB = 0.0;
        for (size_t i = 0; i < a.size(); ++i) {
            ASSERT_TRUE(std::isfinite(b[i]));
            meanA += a[i];
            meanB += b[i];
        }
        EXPECT_NEAR(meanA / double(a.size()), meanB / double(b.size()), 0.02) << format.name;
        // This is an upper limit on the PSNR: it fails when the two pictures are practically
        // equal.
        EXPECT_LT(EkPsnr(a, b), 100.0) << "the levels take part";
    }
}

TEST_F(EkSpiralBlurTest, HugeRadiiAndAnglesStayFinite)
{
    IEkVideoEffect* blur = effect("spiral blur");
    // The half-float format matters: 8-bit channels cannot hold an infinity or a NaN, so the check
    // below would pass whatever was computed. 3600000 degrees are 10000 full turns.
    const EkRgbaImage result =
        rendered(blur, EkBandedAlphaPicture("smptebars", 40, 20), 40, 20, EK_PIXFMT_TEXTURE_RGBA16F,
                 true, values({1.0f, -1.0f, 10000.0f, 3600000.0f, -3600000.0f, false, true}));
    ASSERT_FALSE(result.empty());
    for (float value : result)
        ASSERT_TRUE(std::isfinite(value));
}

} // namespace
