// "local highlight": the projected mouth band and its blur radius, the gloss
// against a numpy rasteriser, model arrays of the wrong length, faces that
// are missing, short or not numbers, transparent pixels and refused frames.
#include "engine/effects/beauty/skin/EkLocalHighlightEffect.h"
#include "engine/effects/beauty/skin/EkLocalHighlightMesh.h"
#include "engine/project/effects/EkStoryboard3DFakeFaceLandmarks.h"
#include "tests/engine/effects/beauty/skin/EkSkinEffectTestRig.h"
#include "tests/engine/effects/beauty/skin/EkSkinTestFaces.h"
#include "tests/support/EkTestFolders.h"

#include <cmath>
#include <fstream>
#include <sstream>

namespace {

// The aspect ratio is 4:3, and both sides are even, so the half-size blur frame is exactly 64 x
// 48.
constexpr int32_t kHighlightWidth = 128, kHighlightHeight = 96;
// Half the clip-space width of the face as the camera sees it.
float expectedHalfWidth(int32_t width, int32_t height)
{
    // Dividing by 360 halves the angle and turns degrees into radians in one step, as the focal
    // length is 1 / tan(half the field of view).
    const float focal = 1.0f / std::tan(kEkMouthFieldOfView * float(M_PI) / 360.0f);
    // The aspect ratio divides x only. A caller that passes equal width and height cancels it and
    // gets the scale for y.
    return focal * kEkMouthFaceHalfWidth / (kEkMouthFaceDepth * float(width) / float(height));
}

// Lip red with lighter specks of a fixed pseudo-random pattern, opaque.
EkRgbaImage speckledLips(int32_t width, int32_t height)
{
    EkRgbaImage pixels;
    // The fixed seed gives the same picture on every call, so separate renders of it can be
    // compared with each other.
    uint32_t state = 777u;
    for (int32_t i = 0; i < width * height; ++i) {
        // The unsigned arithmetic wraps at 32 bits, which is well defined and part of the
        // generator.
        state = state * 1664525u + 1013904223u;
        // The top byte is below 48 for 48 of its 256 values, so about 19 % of the pixels become
        // specks.
        const bool speck = (state >> 24) < 48;
        // The light runs from 0.5 to 1. The maximum below keeps a channel that is already
        // brighter: a light of 0.5 gives (0.6, 0.5, 0.5). Rounding to steps of 1/255 lets an 8-bit
        // frame hold the colours exactly.
        const float light = speck ? 0.5f + float((state >> 8) & 0xff) / 510.0f : 0.0f;
        const float rgb[3] = {0.6f, 0.3f, 0.3f};
        for (const float c : rgb)
            pixels.push_back(std::round((speck ? std::max(c, light) : c) * 255.0f) / 255.0f);
        pixels.push_back(1.0f);
    }
    return pixels;
}

// The stream writes six significant digits, which is what the script gets to see of each point. A
// NaN would not come out as valid JSON, so only whole faces may be passed. An empty vector gives
// "[]".
std::string jsonList(const std::vector<float>& values)
{
    std::ostringstream text;
    text << "[";
    for (size_t i = 0; i < values.size(); ++i)
        text << (i ? ", " : "") << values[i];
    text << "]";
    return text.str();
}

// Owns the fake faces of a test. The settings closures hold plain pointers to them, so the faces
// are kept in m_faces until TearDown and a test can use one face for many renders.
class EkLocalHighlightEffectTest : public EkSkinEffectTest {
protected:
    // Settings for the face (none when null), strength and model array.
    SetValues values(CEkStoryboard3DFakeFaceLandmarks* face, float strength,
                     std::vector<float> model = {})
    {
        // The model array is copied into the closure. An empty one leaves the parameter untouched,
        // which is how tests ask for the default.
        return [=](IEkEffectSettings* v) {
            v->SetFloatVal(CEkLocalHighlightEffectDesc::ParamStrength, strength);
            v->SetArbDataVal(CEkLocalHighlightEffectDesc::ParamFace, face);
            if (!model.empty())
                v->SetFloatArray(CEkLocalHighlightEffectDesc::ParamModelMatrix, model.data(),
                                 int(model.size()));
        };
    }
    CEkStoryboard3DFakeFaceLandmarks* face(std::vector<float> points)
    {
        auto* made = new CEkStoryboard3DFakeFaceLandmarks();
        made->values(0) = std::move(points);
        // Remembers the reference that came with new, so that TearDown can give it back.
        m_faces.push_back(made);
        return made;
    }
    void TearDown() override
    {
        // Uses release() and not delete, as the object manages its own lifetime and the settings
        // were given it as well.
        for (CEkFxArbitraryData* made : m_faces)
            made->release();
        EkSkinEffectTest::TearDown();
    }
    // The input blurred as the effect blurs it, into an 8-bit frame of half size.
    EkRgbaImage halfBlur(IEkVideoFrame* input, double radius)
    {
        // The frame is 8-bit even when the input is half float. The script is told the same
        // through "eightBit", and the two must stay in step.
        IEkVideoFrame* blurred =
            gpuFrame(EK_PIXFMT_TEXTURE_RGBA8, {kHighlightWidth / 2, kHighlightHeight / 2, 0, 0});
        IEkVideoEffect* blur = effect("gaussian blur");
        IEkEffectSettings* v = settings(blur);
        v->SetFloatVal(100, radius);
        EXPECT_EQ(blur->Render(&input, 1, blurred, v, nullptr, 0), EkOk);
        return picture(blurred);
    }

    std::vector<CEkFxArbitraryData*> m_faces;
};

// Checks the projection without drawing. Each vertex is three floats, x, y and intensity, so 60
// floats are 20 vertices.
TEST(EkMouthBandTest, ProjectsTheBandAndTheFaceWidth)
{
    SEkMouthBand band;
    const CEkMatrix4x4 identity;
    ASSERT_TRUE(EkProjectMouthBand(EkMouthBandFace(), kEkMouthFieldOfView, kHighlightWidth,
                                   kHighlightHeight, identity, identity, &band));
    EXPECT_NEAR(band.halfFaceWidth, expectedHalfWidth(kHighlightWidth, kHighlightHeight), 1e-5f);
    ASSERT_EQ(band.vertices.size(), 60u);
    // Point 84 (vertex 0) at intensity 0, the outer ring -1, the inner +1.
    EXPECT_EQ(band.vertices[2], 0.0f);
    EXPECT_EQ(band.vertices[3 * 5 + 2], -1.0f);
    EXPECT_EQ(band.vertices[3 * 16 + 2], 1.0f);
    // Vertex 6 is the right outer corner: x = focal / aspect * 1.3 / depth.
    EXPECT_NEAR(band.vertices[3 * 6],
                expectedHalfWidth(kHighlightWidth, kHighlightHeight) * 1.3f / kEkMouthFaceHalfWidth,
                1e-5f);
    // Passing the width twice makes the aspect ratio 1, because y is not divided by it. The factor
    // -0.5 is the height of this corner on the model face, as 1.3 is its x above.
    EXPECT_NEAR(band.vertices[3 * 6 + 1],
                expectedHalfWidth(kHighlightWidth, kHighlightWidth) * -0.5f / kEkMouthFaceHalfWidth,
                1e-5f);
    // The blur radius: the half width squared, times 64.
    EXPECT_DOUBLE_EQ(CEkLocalHighlightEffect::blurRadius(0.5f), 16.0);

    // A clip-space correction moves the band but not the face width.
    CEkMatrix4x4 correction;
    // Flips y, as a change between top-down and bottom-up frames would.
    correction.scale(1.0f, -1.0f);
    SEkMouthBand corrected;
    ASSERT_TRUE(EkProjectMouthBand(EkMouthBandFace(), kEkMouthFieldOfView, kHighlightWidth,
                                   kHighlightHeight, identity, correction, &corrected));
    // The blur radius follows from the face width, so a flip must not alter it, not even by
    // rounding.
    EXPECT_EQ(corrected.halfFaceWidth, band.halfFaceWidth);
    EXPECT_FLOAT_EQ(corrected.vertices[1], -band.vertices[1]);

    // Fewer than 104 points, or a mouth point that is not a number: no band.
    std::vector<float> shortFace = EkMouthBandFace();
    // 103 * 3 + 2 = 311 floats hold 103 points and two thirds of another. A point that is cut
    // short must not count towards the 104.
    shortFace.resize(103 * 3 + 2);
    EXPECT_FALSE(EkProjectMouthBand(shortFace, kEkMouthFieldOfView, kHighlightWidth,
                                    kHighlightHeight, identity, identity, &band));
    // The band was filled by the first projection, so this shows that a failure clears old
    // vertices and does not leave them to be drawn.
    EXPECT_TRUE(band.vertices.empty());
    // Points 0 and 32 lie outside the mouth, yet they are needed as well: a NaN there refuses the
    // band just as one in 90 or 103 does.
    for (const int32_t point : {0, 32, 90, 103}) {
        std::vector<float> nanFace = EkMouthBandFace();
        // The offset of 1 picks the y coordinate of the point, as each point is three floats.
        nanFace[size_t(point) * 3 + 1] = NAN;
        EXPECT_FALSE(EkProjectMouthBand(nanFace, kEkMouthFieldOfView, kHighlightWidth,
                                        kHighlightHeight, identity, identity, &band))
            << point;
    }
    // Points the band does not read may be anything.
    std::vector<float> otherNan = EkMouthBandFace();
    otherNan[50 * 3] = NAN;
    EXPECT_TRUE(EkProjectMouthBand(otherNan, kEkMouthFieldOfView, kHighlightWidth, kHighlightHeight,
                                   identity, identity, &band));
}

// Compares the gloss with a reference drawn by a script. Pixels fall into three groups: outside
// the band they must equal the input exactly, near its edge only finite values are asked for,
// because two rasterisers may disagree on coverage there, and inside they must match the reference
// up to a few pixels.
TEST_F(EkLocalHighlightEffectTest, GlossMatchesANumpyRasteriserAndLeavesTheRestAlone)
{
    CEkStoryboard3DFakeFaceLandmarks* lips = face(EkMouthBandFace());
    // The radius comes from the expected face width and not from the effect, so a wrong projection
    // in the effect shows up as a different blur.
    const double radius =
        CEkLocalHighlightEffect::blurRadius(expectedHalfWidth(kHighlightWidth, kHighlightHeight));
    const std::string blurFile = EkTestFolder() + "/local-highlight-blur.f32";
    for (const SEkTestFormat& format : kEkTestFormats)
        for (const bool bottomUp : {true, false}) {
            const std::string what =
                std::string(format.name) + (bottomUp ? " bottom-up" : " top-down");
            // As the frame holds it.
            EkRgbaImage source = speckledLips(kHighlightWidth, kHighlightHeight);
            // Sends the values through half float and back, so source holds what the frame stores.
            // Without this the exact comparison outside the band would fail on rounding alone.
            if (!format.eightBit)
                for (float& value : source)
                    value = EkHalfToFloat(EkFloatToHalf(value));
            IEkVideoFrame* input = gpuFrame(
                format.format, {kHighlightWidth, kHighlightHeight, 0, 0}, source, bottomUp);
            // The script receives this blurred picture and does not blur by itself, so a
            // difference points at the gloss and not at the blur.
            const EkRgbaImage blurred = halfBlur(input, radius);
            // The stream is a temporary that closes at the end of this statement, so the file is
            // complete before the script reads it. Each round overwrites it.
            std::ofstream(blurFile, std::ios::binary)
                .write(reinterpret_cast<const char*>(blurred.data()),
                       std::streamsize(blurred.size() * sizeof(float)));
            // The strength must equal the 0.8 given to the effect below, and the points must be
            // those of its face, or the two pictures would differ for no fault of the drawing.
            const std::string parameters =
                "{\"points\": " + jsonList(EkMouthBandFace()) +
                ", \"fov\": " + std::to_string(kEkMouthFieldOfView) +
                ", \"model\": [], \"strength\": 0.8, \"margin\": 0.75, \"blurred\": \"" + blurFile +
                "\", \"blurWidth\": " + std::to_string(kHighlightWidth / 2) +
                ", \"blurHeight\": " + std::to_string(kHighlightHeight / 2) +
                ", \"eightBit\": true}";
            // The script returns twice the pixels of the picture: first the expected image, then a
            // mask layer of the same size.
            const EkRgbaImage reference = EkNumpyPictureReference(
                std::string(EkBuildPath("EK_SKIN_EFFECT_SCRIPTS")) + "/EkSkinReference.py",
                "local highlight", source, kHighlightWidth, kHighlightHeight, parameters,
                size_t(2 * kHighlightWidth * kHighlightHeight));
            IEkVideoEffect* made = composite("local highlight");
            IEkEffectSettings* v = settings(made);
            values(lips, 0.8f)(v);
            const EkRgbaImage result =
                picture(render(made, {input}, v, {kHighlightWidth, kHighlightHeight}));
            ASSERT_EQ(result.size(), source.size()) << what;

            // One layer is 128 * 96 * 4 = 49152 floats, so the mask of pixel p starts at layer + p
            // * 4. Red marks the band and green the pixels near its edge.
            const size_t layer = source.size();
            size_t inside = 0, glossed = 0, mismatched = 0;
            for (size_t p = 0; p < layer / 4; ++p) {
                const bool inBand = reference[layer + p * 4] > 0.5f;
                const bool nearEdge = reference[layer + p * 4 + 1] > 0.5f;
                for (size_t c = 0; c < 4; ++c)
                    ASSERT_TRUE(std::isfinite(result[p * 4 + c])) << what;
                if (!inBand && !nearEdge) {
                    for (size_t c = 0; c < 4; ++c)
                        ASSERT_EQ(result[p * 4 + c], source[p * 4 + c]) << what << " pixel " << p;
                    continue;
                }
                if (!inBand || nearEdge)
                    continue;
                ++inside;
                // Counts a pixel when the reference moves its red by more than two 8-bit steps, so
                // rounding is not mistaken for gloss.
                glossed += std::fabs(reference[p * 4] - source[p * 4]) > 2.0f / 255;
                for (size_t c = 0; c < 4; ++c)
                    if (std::fabs(result[p * 4 + c] - reference[p * 4 + c]) > 1.5f / 255) {
                        // A pixel counts once, however many of its channels differ, so the limit
                        // below is a share of pixels.
                        ++mismatched;
                        break;
                    }
            }
            // The band holds specks that shine and lips that stay as they are.
            EXPECT_GT(inside, 600u) << what;
            EXPECT_GT(glossed, 20u) << what;
            // The threshold must leave most lips alone. An effect that brightens the whole band
            // would fail here.
            EXPECT_LT(glossed, inside / 2) << what;
            // Only a speck that sits right on the threshold may fall the other way.
            EXPECT_LE(mismatched, inside / 200) << what;
        }
}

// The same translation is tried with 15, 17 and 16 floats. Only the array of 16 may move the band;
// the others must give the picture drawn without any array.
TEST_F(EkLocalHighlightEffectTest, ModelArraysOtherThanSixteenFloatsAreIgnored)
{
    CEkStoryboard3DFakeFaceLandmarks* lips = face(EkMouthBandFace());
    const EkRgbaImage source = speckledLips(kHighlightWidth, kHighlightHeight);
    // Each drawing makes a new effect, so no matrix from an earlier call can linger.
    const auto draw = [&](std::vector<float> model) {
        return rendered(composite("local highlight"), source, kHighlightWidth, kHighlightHeight,
                        EK_PIXFMT_TEXTURE_RGBA8, true, values(lips, 1.0f, model));
    };
    const EkRgbaImage plain = draw({});
    ASSERT_EQ(plain.size(), source.size());
    // Makes sure there is gloss to see, as comparing untouched pictures below would prove nothing.
    EXPECT_NE(plain, source);
    // Column-major: a translation lives in the last four values.
    std::vector<float> shifted = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0.6f, 0, 1};
    for (const size_t length : {15u, 17u}) {
        std::vector<float> model = shifted;
        // Length 15 cuts off the final 1, and length 17 appends a 0.
        model.resize(length, 0.0f);
        EXPECT_EQ(draw(model), plain) << length << " floats";
    }
    // Shows that the translation is visible when it is accepted, so the equal pictures above mean
    // that the arrays were ignored.
    EXPECT_NE(draw(shifted), plain);
}

TEST_F(EkLocalHighlightEffectTest, WithoutAWholeFaceOrStrengthTheInputStays)
{
    const EkRgbaImage source = speckledLips(kHighlightWidth, kHighlightHeight);
    // No face object: the identity, the input itself.
    {
        IEkVideoEffect* made = composite("local highlight");
        IEkVideoFrame* input = gpuFrame(EK_PIXFMT_TEXTURE_RGBA8,
                                        {kHighlightWidth, kHighlightHeight, 0, 0}, source, true);
        IEkEffectSettings* v = settings(made);
        values(nullptr, 1.0f)(v);
        // Compares the frame pointers: without a face no new frame is drawn and the input itself
        // is handed on.
        EXPECT_EQ(render(made, {input}, v, {kHighlightWidth, kHighlightHeight}), input);
    }
    std::vector<float> shortFace = EkMouthBandFace();
    // Exactly 103 whole points, one fewer than the band needs.
    shortFace.resize(103 * 3);
    std::vector<float> nanMouth = EkMouthBandFace();
    // Breaks the x coordinate of mouth point 95 and leaves the number of points right.
    nanMouth[95 * 3] = NAN;
    // Missing or unreadable mouths keep the picture; parameters that are
    // not numbers are refused, with a copy of the input in the output.
    const struct {
        const char* what;
        std::vector<float> points;
        float strength, fieldOfView;
        // States whether Render must report a failure. The picture in the output is the same
        // either way, so a caller who ignores the result still shows the input.
        bool refused;
    } cases[] = {{"103 points", shortFace, 1.0f, kEkMouthFieldOfView, false},
                 {"a mouth point not a number", nanMouth, 1.0f, kEkMouthFieldOfView, false},
                 {"strength 0", EkMouthBandFace(), 0.0f, kEkMouthFieldOfView, false},
                 {"strength not a number", EkMouthBandFace(), NAN, kEkMouthFieldOfView, true},
                 {"field of view not a number", EkMouthBandFace(), 1.0f, NAN, true}};
    for (const auto& c : cases)
        for (const SEkTestFormat& format : kEkTestFormats) {
            const std::string what = std::string(c.what) + " " + format.name;
            CEkStoryboard3DFakeFaceLandmarks* lips = face(c.points);
            IEkVideoEffect* made = composite("local highlight");
            IEkVideoFrame* input =
                gpuFrame(format.format, {kHighlightWidth, kHighlightHeight, 0, 0}, source, true);
            IEkVideoFrame* out = gpuFrame(format.format, {kHighlightWidth, kHighlightHeight, 0, 0});
            IEkEffectSettings* v = settings(made);
            values(lips, c.strength)(v);
            // The settings helper does not touch the field of view, so each case sets its own
            // here.
            v->SetFloatVal(CEkLocalHighlightEffectDesc::ParamFieldOfView, c.fieldOfView);
            EXPECT_EQ(EkFailed(made->Render(&input, 1, out, v, nullptr, 0)), c.refused) << what;
            // The tolerance is about half an 8-bit step of 0.0039, so it forgives half-float
            // rounding but not a change of one step.
            EkExpectPictureNear(picture(out), source, 2e-3f, true, what);
        }
}

// The patch is made transparent while its colours stay, so any gloss on it would show in the
// comparison.
TEST_F(EkLocalHighlightEffectTest, TransparentPixelsStayAsTheyAre)
{
    // The middle of the band, where the gloss is strongest, holds light
    // (colour without coverage, alpha 0): its colour cannot be divided by
    // its alpha, so it is left alone.
    EkRgbaImage source = speckledLips(kHighlightWidth, kHighlightHeight);
    // Covers 88 x 12 pixels in the middle of the picture's width, with band left over around it to
    // be glossed.
    const auto inPatch = [](int32_t x, int32_t y) {
        return y >= 60 && y < 72 && x >= 20 && x < 108;
    };
    for (int32_t y = 0; y < kHighlightHeight; ++y)
        for (int32_t x = 0; x < kHighlightWidth; ++x)
            if (inPatch(x, y))
                source[size_t((y * kHighlightWidth + x) * 4 + 3)] = 0.0f;
    CEkStoryboard3DFakeFaceLandmarks* lips = face(EkMouthBandFace());
    for (const SEkTestFormat& format : kEkTestFormats) {
        const EkRgbaImage result =
            rendered(composite("local highlight"), source, kHighlightWidth, kHighlightHeight,
                     format.format, true, values(lips, 1.0f));
        ASSERT_EQ(result.size(), source.size());
        size_t changedOutside = 0;
        for (int32_t y = 0; y < kHighlightHeight; ++y)
            for (int32_t x = 0; x < kHighlightWidth; ++x)
                for (int32_t c = 0; c < 4; ++c) {
                    const size_t i = size_t((y * kHighlightWidth + x) * 4 + c);
                    // Dividing by an alpha of 0 would give infinity or NaN, which this catches
                    // before the comparisons.
                    ASSERT_TRUE(std::isfinite(result[i]));
                    if (inPatch(x, y))
                        ASSERT_NEAR(result[i], source[i], 1e-3f)
                            << format.name << " " << x << "," << y;
                    else
                        changedOutside += std::fabs(result[i] - source[i]) > 1e-3f;
                }
        // Without this, an effect that draws nothing at all would pass the test.
        EXPECT_GT(changedOutside, 0u) << format.name;
    }
}

// Fails the render at two different points, when the blur frame is asked for and when the blur
// effect is looked up. Both must return an error and still leave the input in the output frame.
TEST_F(EkLocalHighlightEffectTest, RefusedFramesOrAMissingBlurLeaveACopy)
{
    const EkRgbaImage source = speckledLips(kHighlightWidth, kHighlightHeight);
    IEkVideoFrame* input = gpuFrame(EK_PIXFMT_TEXTURE_RGBA16F,
                                    {kHighlightWidth, kHighlightHeight, 0, 0}, source, true);
    CEkStoryboard3DFakeFaceLandmarks* lips = face(EkMouthBandFace());
    for (const bool withFrames : {false, true}) {
        // Without frames the blur frame is refused; with frames but no
        // dependents the blur is missing.
        IEkVideoEffect* made =
            withFrames ? effect("local highlight")
                       : withDependents(effectWithoutFrames("local highlight"));
        IEkVideoFrame* out =
            gpuFrame(EK_PIXFMT_TEXTURE_RGBA16F, {kHighlightWidth, kHighlightHeight, 0, 0});
        IEkEffectSettings* v = settings(made);
        values(lips, 1.0f)(v);
        EXPECT_TRUE(EkFailed(made->Render(&input, 1, out, v, nullptr, 0))) << withFrames;
        EkExpectPictureNear(picture(out), source, 1e-3f, true,
                            withFrames ? "no blur" : "no frames");
    }
}

} // namespace
