// "highpass" and "surface blur": the tap table, pictures against numpy, flat
// pictures, edges that are not blurred across, a zero threshold, identity,
// small frames and frames that cannot be allocated.
#include "engine/effects/color/EkSurfaceBlur.h"
#include "engine/effects/color/EkHighpass.h"
#include "tests/engine/effects/color/EkDetailReference.h"

namespace {

// Tests highpass and surface blur together, since both derive from CEkSurfaceBlurEffect and differ
// here in name, reference kind and parameter ids, which SEffect carries. The tap table is checked
// as numbers first, because the picture tests choose their radii by it: whole steps read texels
// exactly, the others fall between them. Rendered pictures are then held against numpy, flat
// colours and a hard edge. The last tests cover the zero radius, the kept programs and the two
// ways a render can fail.
TEST(EkSurfaceBlurTapsTest, RadiusTable)
{
    // In these rows m is half the radius, rounded down, plus 1, and c is 2m + 1, after the radius
    // is limited to 0..20. Radius 8 gives m 5, c 11 and a step of 8 / 5 = 1.6; radius 35 gives the
    // row of 20, and -4 that of 0. n equals c except where m is 2: there c is 5 and n is 7. Radius
    // 2.004 shows that a step of 1.002 still counts as whole.
    const struct {
        float radius;
        int32_t c, n, m;
        bool whole;
        float step;
    } table[] = {{1, 3, 3, 1, true, 1},
                 {2, 5, 7, 2, true, 1},
                 {3, 5, 7, 2, false, 1.5f},
                 {5, 7, 7, 3, false, 5.0f / 3},
                 {4, 7, 7, 3, false, 4.0f / 3},
                 {8, 11, 11, 5, false, 1.6f},
                 {2.004f, 5, 7, 2, true, 1.002f},
                 {20, 23, 23, 11, false, 20.0f / 11},
                 {0, 3, 3, 1, true, 0},
                 {-4, 3, 3, 1, true, 0},
                 {35, 23, 23, 11, false, 20.0f / 11}};
    for (const auto& row : table) {
        const SEkSurfaceBlurTaps taps = SEkSurfaceBlurTaps::forRadius(row.radius);
        EXPECT_EQ(taps.c, row.c) << row.radius;
        EXPECT_EQ(taps.n, row.n) << row.radius;
        EXPECT_EQ(taps.m, row.m) << row.radius;
        EXPECT_EQ(taps.wholeStep, row.whole) << row.radius;
        // The step comes from the radius kept in the taps, which is the limited one: 35 has to
        // give 20 / 11, not 35 / 11.
        EXPECT_FLOAT_EQ(taps.radius / float(taps.m), row.step) << row.radius;
    }
    // A factor of 4 times a difference of 0.25 is exactly 1, which is why the edge test further
    // down uses a step of 0.25 at threshold 0.1.
    EXPECT_FLOAT_EQ(SEkSurfaceBlurTaps::normFactor(0.1), 4.0f);
    EXPECT_TRUE(std::isinf(SEkSurfaceBlurTaps::normFactor(0.0)));
}

class EkSurfaceBlurTest : public EkDetailEffectTest {
protected:
    // name creates the effect, while kind selects the numpy reference; the two strings differ for
    // surface blur.
    struct SEffect {
        const char* name;
        const char* kind;
        int32_t radiusId, thresholdId;
    };
    static constexpr SEffect kHighpass = {"highpass", "highpass", CEkHighpassDesc::ParamRadius,
                                          CEkHighpassDesc::ParamSurfaceBlurThresh};
    static constexpr SEffect kSurfaceBlur = {"surface blur", "surfaceblur",
                                             CEkSurfaceBlurDesc::ParamRadius,
                                             CEkSurfaceBlurDesc::ParamThresh};

    static SetValues values(const SEffect& of, float radius, float threshold)
    {
        // The capture copies the SEffect as well, although of is a reference, so the setter does
        // not depend on the caller's object.
        return [=](IEkEffectSettings* v) {
            v->SetFloatVal(of.radiusId, radius);
            v->SetFloatVal(of.thresholdId, threshold);
        };
    }
    // 99.9 % of the channels within 2 codes; llvmpipe's 8-bit weights of
    // linear filtering move a rare high-pass pixel by 3.
    void expectMatches(const SEffect& of, const EkRgbaImage& source, int32_t width, int32_t height,
                       float radius, float threshold)
    {
        const std::string what = std::string(of.name) + " radius " + std::to_string(radius) +
                                 " threshold " + std::to_string(threshold);
        std::string json = EkJson({{"radius", radius}, {"threshold", threshold}});
        // Drops the closing brace, so that the helper receives an open JSON object.
        json.pop_back();
        expectMatchesNumpy(of.name, of.kind, source, width, height, json,
                           values(of, radius, threshold), 3.5f, what, 2.0f);
    }
};

TEST_F(EkSurfaceBlurTest, HighpassMatchesNumpy)
{
    const EkRgbaImage source = EkBandedAlphaPicture("testsrc2", 64, 36);
    // Radii 1 and 2 take whole steps; 5 and 20 step by 5 / 3 and 20 / 11 and so rely on linear
    // filtering. The last pair has threshold 0, where the norm factor is infinite.
    for (const auto& [radius, threshold] :
         {std::pair{1.0f, 0.15f}, std::pair{2.0f, 0.15f}, std::pair{5.0f, 0.15f},
          std::pair{20.0f, 0.3f}, std::pair{6.6f, 1.0f}, std::pair{3.0f, 0.0f}})
        expectMatches(kHighpass, source, 64, 36, radius, threshold);
}

TEST_F(EkSurfaceBlurTest, SurfaceBlurMatchesNumpy)
{
    const EkRgbaImage source = EkBandedAlphaPicture("smptebars", 64, 36);
    for (const auto& [radius, threshold] :
         {std::pair{1.0f, 0.1f}, std::pair{2.0f, 0.1f}, std::pair{3.0f, 0.3f},
          std::pair{20.0f, 0.5f}, std::pair{11.0f, 1.0f}, std::pair{4.0f, 0.0f}})
        expectMatches(kSurfaceBlur, source, 64, 36, radius, threshold);
}

TEST_F(EkSurfaceBlurTest, FlatPicturesAndSmallFrames)
{
    // On a side of one pixel the taps beside the centre fall outside the picture, so these sizes
    // test the border handling.
    const struct {
        int32_t width, height;
    } sizes[] = {{24, 12}, {1, 1}, {1, 9}, {9, 1}};
    const float colour[4] = {0.2f, 0.3f, 0.1f, 0.6f};
    for (const auto& size : sizes) {
        EkRgbaImage flat;
        for (int32_t i = 0; i < size.width * size.height; ++i)
            flat.insert(flat.end(), colour, colour + 4);
        // A flat picture has no detail, so highpass answers 0.5 in the colours, not scaled by the
        // alpha of 0.6, and keeps that alpha.
        EkRgbaImage grey = flat;
        for (size_t i = 0; i < grey.size(); ++i)
            grey[i] = i % 4 == 3 ? colour[3] : 0.5f;
        for (const SEkTestFormat& format : kEkTestFormats)
            for (const bool bottomUp : {false, true})
                for (const float radius : {1.0f, 5.0f, 20.0f}) {
                    const std::string what = std::to_string(size.width) + "x" +
                                             std::to_string(size.height) + " " + format.name +
                                             " radius " + std::to_string(radius);
                    // 0.5 is 127.5 in 8-bit codes and may be stored as 127 or 128, half a code off
                    // either way; 0.6 leaves room for that and little more.
                    EkExpectCodesWithin(rendered(effect("highpass"), flat, size.width, size.height,
                                                 format.format, bottomUp,
                                                 values(kHighpass, radius, 0.15f)),
                                        grey, 0.6f, 0.6f, true, "highpass " + what);
                    EkExpectCodesWithin(rendered(effect("surface blur"), flat, size.width,
                                                 size.height, format.format, bottomUp,
                                                 values(kSurfaceBlur, radius, 0.1f)),
                                        flat, 0.6f, 0.6f, true, "surface blur " + what);
                }
    }
}

TEST_F(EkSurfaceBlurTest, AnEdgeOfAQuarterIsNotBlurredAcross)
{
    // Red 0.25 apart on either side of a vertical edge, and rows of the same
    // step: at the default threshold 0.1 no neighbour over the edge counts.
    EkRgbaImage edges;
    for (int32_t y = 0; y < 16; ++y)
        for (int32_t x = 0; x < 32; ++x) {
            // Makes four quadrants that meet at column 13 and row 7: the top left and bottom right
            // are 0.5, the other two 0.75.
            const float red = (x < 13) != (y < 7) ? 0.75f : 0.5f;
            edges.insert(edges.end(), {red, 0.5f, 0.5f, 1.0f});
        }
    // Whole steps only: a tap between texels mixes both sides of the edge.
    for (const float radius : {1.0f, 2.0f}) {
        // Half floats hold 0.5 and 0.75 exactly, which allows a limit of 1e-3, about a quarter of
        // an 8-bit code.
        IEkVideoFrame* input = gpuFrame(EK_PIXFMT_TEXTURE_RGBA16F, {32, 16, 0, 0}, edges, true);
        IEkEffectSettings* v = settings(effect("surface blur"));
        values(kSurfaceBlur, radius, 0.1f)(v);
        IEkVideoFrame* out = render(effect("surface blur"), {input}, v, {32, 16});
        EkExpectPictureNear(picture(out), edges, 1e-3f, false, "radius " + std::to_string(radius));
        expectInputKept(input, edges);
    }
}

TEST_F(EkSurfaceBlurTest, RadiusZeroIsTheInputAndProgramsAreKept)
{
    for (const SEffect& of : {kHighpass, kSurfaceBlur}) {
        IEkVideoEffect* made = effect(of.name);
        IEkVideoFrame* input = gpuFrame(EK_PIXFMT_TEXTURE_RGBA8, {8, 6, 0, 0});
        IEkEffectSettings* v = settings(made);
        // The radius need not be exactly 0: 1e-6 already has to answer the input frame itself.
        values(of, 1e-6f, 0.2f)(v);
        EXPECT_EQ(render(made, {input}, v, {8, 6}), input) << of.name;
        // Radii of one tap count share their programs, frame after frame.
        const EkRgbaImage source = EkBandedAlphaPicture("testsrc2", 16, 8);
        auto* family = dynamic_cast<CEkSurfaceBlurEffect*>(made);
        ASSERT_TRUE(family);
        // Even frames use radius 5 and odd ones radius 2. In the table these have c 7 and 5 but
        // the same n of 7; highpass ends up with two programs and surface blur with one. A count
        // that grew with the frames would mean programs are rebuilt.
        for (int32_t frame = 0; frame < 20; ++frame)
            rendered(made, source, 16, 8, EK_PIXFMT_TEXTURE_RGBA8, frame % 2,
                     values(of, frame % 2 ? 2.0f : 5.0f, 0.2f));
        EXPECT_EQ(family->programCount(), std::string(of.name) == "highpass" ? 2u : 1u) << of.name;
        made->ReleaseRenderer();
        EXPECT_EQ(family->programCount(), 0u);
    }
}

TEST_F(EkSurfaceBlurTest, WithoutFramesTheAllocatorsFailureIsAnswered)
{
    for (const SEffect& of : {kHighpass, kSurfaceBlur}) {
        IEkVideoEffect* made = effectWithoutFrames(of.name);
        const EkRgbaImage source = EkBandedAlphaPicture("testsrc2", 16, 8);
        IEkVideoFrame* input = gpuFrame(EK_PIXFMT_TEXTURE_RGBA8, {16, 8, 0, 0}, source, true);
        IEkVideoFrame* out = gpuFrame(EK_PIXFMT_TEXTURE_RGBA8, {16, 8, 0, 0});
        IEkEffectSettings* v = settings(made);
        // Radius 5 keeps the effect away from the identity, which would need no frame of its own.
        values(of, 5.0f, 0.2f)(v);
        const EkResult result = made->Render(&input, 1, out, v, nullptr, 0);
        EXPECT_TRUE(EkFailed(result)) << of.name;
        // The allocator's own code has to come through; a general EkErrUnexpected in its place
        // would hide the cause.
        EXPECT_NE(result, EkErrUnexpected) << of.name;
        expectInputKept(input, source);
    }
}

TEST_F(EkSurfaceBlurTest, WithoutCommandBufferTheInputIsCopied)
{
    const EkRgbaImage source = EkBandedAlphaPicture("smptebars", 24, 12);
    IEkVideoFrame* input = gpuFrame(EK_PIXFMT_TEXTURE_RGBA8, {24, 12, 0, 0}, source, true);
    // Both effects read the same input frame, so the first failure must leave it unchanged for the
    // second.
    for (const SEffect& of : {kHighpass, kSurfaceBlur}) {
        IEkVideoEffect* made = effect(of.name);
        IEkVideoFrame* out = gpuFrame(EK_PIXFMT_TEXTURE_RGBA8, {24, 12, 0, 0});
        IEkEffectSettings* v = settings(made);
        values(of, 5.0f, 0.2f)(v);
        expectFailureWithoutCommandBuffer(made, {input}, out, v, "Surface blur could not draw!");
    }
}

} // namespace
