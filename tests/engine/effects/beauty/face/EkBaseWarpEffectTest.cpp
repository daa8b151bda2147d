// The base warp effect on llvmpipe: passes by batch, against numpy's port of
// the two warp shaders.
#include "tests/engine/effects/beauty/face/EkTestWarpEffect.h"

#include "engine/effects/framework/EkBuiltinEffectEntry.h"
#include "tests/engine/effects/color/EkColorEffectReference.h"
#include "tests/engine/effects/framework/EkTestEffects.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <sstream>

namespace {

constexpr int32_t kBaseWarpEffectWidth = 160;
constexpr int32_t kBaseWarpEffectHeight = 120;
constexpr int32_t kBytes = 12;
constexpr int32_t kHalf = 13;

// A smooth grid: brightness waves of 8 pixels across and down, colours that
// tell left from right and top from bottom.
EkRgbaImage gridPicture()
{
    EkRgbaImage pixels;
    for (int32_t y = 0; y < kBaseWarpEffectHeight; ++y)
        for (int32_t x = 0; x < kBaseWarpEffectWidth; ++x) {
            const float lines =
                0.25f * (2.0f - std::cos(float(x) * 0.785398f) - std::cos(float(y) * 0.785398f));
            pixels.insert(pixels.end(), {lines, float(x) / kBaseWarpEffectWidth,
                                         float(y) / kBaseWarpEffectHeight, 1.0f});
        }
    return pixels;
}

// Warp points at random places with random ellipses, pushes and lenses.
SEkWarpMesh randomPoints(int distortions, int zooms, unsigned seed)
{
    std::mt19937 random(seed);
    const auto uniform = [&](float low, float high) {
        return std::uniform_real_distribution<float>(low, high)(random);
    };
    SEkWarpMesh mesh;
    for (int k = 0; k < distortions + zooms; ++k) {
        const bool zoom = k >= distortions;
        const float position[2] = {uniform(-0.7f, 0.7f), uniform(-0.7f, 0.7f)};
        const float ellipse[3] = {uniform(0.15f, 0.35f), uniform(0.7f, 1.4f), uniform(-1.5f, 1.5f)};
        float parameters[4] = {uniform(-0.02f, 0.02f), uniform(-0.02f, 0.02f), 0.0f, 0.0f};
        if (zoom) {
            // The lens of a zoom from 0.9 to 0.95 at full strength.
            const float o1 = 0.9f, o2 = 0.95f, u = 1.0f - o1, t = o2 * o2;
            const float lens[4] = {(1 - t) / u, (o1 - t) / (1 - t), o2 / o1, o2};
            std::copy(lens, lens + 4, parameters);
        }
        mesh.append(position, zoom ? EkWarpOpZoom : EkWarpOpDistortion, parameters, ellipse);
    }
    return mesh;
}

std::string pointsJson(const SEkWarpMesh& mesh, bool eightBit)
{
    std::ostringstream json;
    json.precision(9);
    json << "{\"eightBit\": " << (eightBit ? "true" : "false") << ", \"points\": [";
    for (size_t k = 0; k < mesh.size(); ++k) {
        json << (k ? ", [" : "[") << mesh.positions[2 * k] << ", " << mesh.positions[2 * k + 1];
        for (int i = 0; i < 4; ++i)
            json << ", " << mesh.parameters[4 * k + i];
        for (int i = 0; i < 3; ++i)
            json << ", " << mesh.ellipses[3 * k + i];
        json << ", " << mesh.ops[k] << "]";
    }
    json << "]}";
    return json.str();
}

class EkBaseWarpEffectTest : public EkGpuEffectTestRig {
protected:
    void SetUp() override
    {
        EkGpuEffectTestRig::SetUp();
        IEkVideoEffect* made = nullptr;
        ASSERT_EQ((EkCreateBuiltinVideoEffect<EkTestWarpEffect, EkTestEffectDesc<0x01, 1, 1>>(
                      "test warp", m_manager, true, &made)),
                  EkOk);
        m_objects.push_back(made);
        warp = static_cast<EkTestWarpEffect*>(made);
        with = settings(made);
        context = new CEkWarpEffectContext(nullptr);
        context->landmarksType = EkWarpLandmarks106;
        m_objects.push_back(static_cast<IEkWarpEffectContext*>(context));
    }

    // The effect's picture of the grid stored as given; the passes it took
    // are in warp->passes.
    EkRgbaImage render(const SEkWarpMesh& mesh, int32_t format, bool bottomUp,
                       const EkRgbaImage& source = gridPicture())
    {
        return picture(draw(
            mesh,
            gpuFrame(format, {kBaseWarpEffectWidth, kBaseWarpEffectHeight, 0, 0}, source, bottomUp),
            format));
    }
    // The effect's output frame for `input`.
    IEkVideoFrame* draw(const SEkWarpMesh& mesh, IEkVideoFrame* input, int32_t format)
    {
        warp->useFixedMesh = true;
        warp->fixedMesh = mesh;
        warp->passes.clear();
        IEkVideoFrame* output =
            gpuFrame(format, {kBaseWarpEffectWidth, kBaseWarpEffectHeight, 0, 0});
        warp->output = output;
        EXPECT_EQ(warp->Render(&input, 1, output, with, context, 0), EkOk);
        return output;
    }

    std::vector<EkRgbaImage> numpy(const std::vector<std::string>& cases)
    {
        std::string list = "[";
        for (const std::string& one : cases)
            list += (list.size() > 1 ? ", " : "") + one;
        const size_t pixels = size_t(kBaseWarpEffectWidth) * kBaseWarpEffectHeight;
        const EkRgbaImage all = EkNumpyPictureReference(
            std::string(EkBuildPath("EK_FACE_WARP_SCRIPTS")) + "/EkFaceWarpReference.py", "warp",
            gridPicture(), kBaseWarpEffectWidth, kBaseWarpEffectHeight, list + "]",
            pixels * cases.size());
        std::vector<EkRgbaImage> pictures;
        for (size_t i = 0; i < cases.size(); ++i)
            pictures.emplace_back(all.begin() + long(i * pixels * 4),
                                  all.begin() + long((i + 1) * pixels * 4));
        return pictures;
    }

    EkTestWarpEffect* warp = nullptr;
    IEkEffectSettings* with = nullptr;
    CEkWarpEffectContext* context = nullptr;
};

using SPass = EkTestWarpEffect::SPass;

std::vector<std::tuple<bool, int32_t, bool>> shape(const std::vector<SPass>& passes)
{
    std::vector<std::tuple<bool, int32_t, bool>> out;
    for (const SPass& p : passes)
        out.emplace_back(p.zoom, p.batch, p.intoOutput);
    return out;
}

// Point counts against the passes they take and numpy's picture.
TEST_F(EkBaseWarpEffectTest, BatchesMatchNumpy)
{
    struct Case {
        const char* name;
        int distortions, zooms;
        int32_t format;
        bool bottomUp;
        std::vector<std::tuple<bool, int32_t, bool>> passes; // zoom, batch, into the output
    };
    const Case cases[] = {
        {"7 distortions", 7, 0, kBytes, true, {{false, 10, true}}},
        {"7 distortions, upside down", 7, 0, kBytes, false, {{false, 10, true}}},
        {"63 distortions", 63, 0, kBytes, true, {{false, 50, false}, {false, 20, true}}},
        {"120 + 30, upside down",
         120,
         30,
         kBytes,
         false,
         {{false, 50, false}, {false, 50, false}, {false, 20, false}, {true, 30, true}}},
        {"7 zooms, upside down", 0, 7, kBytes, false, {{true, 10, true}}},
        {"7 + 7 half float", 7, 7, kHalf, true, {{false, 10, false}, {true, 10, true}}},
    };
    std::vector<std::string> parameters;
    std::vector<EkRgbaImage> pictures;
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        const SEkWarpMesh mesh = randomPoints(c.distortions, c.zooms, unsigned(i + 1));
        pictures.push_back(render(mesh, c.format, c.bottomUp));
        EXPECT_EQ(shape(warp->passes), c.passes) << c.name;
        for (const SPass& pass : warp->passes)
            EXPECT_EQ(pass.variant, c.format == kHalf ? 1 : 0) << c.name;
        parameters.push_back(pointsJson(mesh, c.format == kBytes));
    }
    const std::vector<EkRgbaImage> references = numpy(parameters);
    for (size_t i = 0; i < std::size(cases); ++i)
        EkExpectCodesWithin(pictures[i], references[i], 2.0f, 2.0f, true, cases[i].name);
}

// At its own centre a distortion point moves the picture by a quarter of its push.
// Points whose reach leaves the frame, ellipses much longer than their
// radius, a flat one, and a lens of negative radius, which bends nothing.
TEST_F(EkBaseWarpEffectTest, PointsReachingPastTheFrameMatchNumpy)
{
    SEkWarpMesh mesh;
    const auto add = [&](float x, float y, int32_t op, std::array<float, 4> p,
                         std::array<float, 3> e) {
        const float position[2] = {x, y};
        mesh.append(position, op, p.data(), e.data());
    };
    const float o1 = 0.8f, o2 = 0.9f, u = 1 - o1, t = o2 * o2;
    const std::array<float, 4> lens = {(1 - t) / u, (o1 - t) / (1 - t), o2 / o1, o2};
    add(0.95f, -0.9f, EkWarpOpDistortion, {-0.05f, 0.04f, 0, 0}, {0.3f, 1.0f, 0.3f});
    add(0.0f, 0.1f, EkWarpOpDistortion, {0.03f, 0.0f, 0, 0}, {0.08f, 0.2f, 0.9f});
    add(-0.4f, 0.5f, EkWarpOpDistortion, {0.0f, -0.03f, 0, 0}, {0.1f, 0.0f, 0.2f});
    add(-0.95f, 0.9f, EkWarpOpZoom, lens, {0.3f, 1.2f, -0.4f});
    add(0.5f, -0.3f, EkWarpOpZoom, lens, {0.05f, 0.25f, 1.2f});
    add(0.2f, 0.2f, EkWarpOpZoom, lens, {-0.3f, 1.0f, 0.0f});
    std::vector<EkRgbaImage> pictures;
    for (bool bottomUp : {true, false})
        pictures.push_back(render(mesh, kBytes, bottomUp));
    const std::vector<EkRgbaImage> references =
        numpy({pointsJson(mesh, true), pointsJson(mesh, true)});
    EkExpectCodesWithin(pictures[0], references[0], 2.0f, 2.0f, true, "bottom-up");
    EkExpectCodesWithin(pictures[1], references[1], 2.0f, 2.0f, true, "top-down");
}

// A pass changes only the pixels its points reach: the rest of the frame is
// the source's own, to the bit, whichever way up it is stored.
TEST_F(EkBaseWarpEffectTest, PixelsBeyondThePointsReachAreCopiedExactly)
{
    SEkWarpMesh mesh;
    const float centre[2] = {-0.5f, 0.5f}, push[4] = {0.05f, -0.05f, 0, 0};
    const float ellipse[3] = {0.2f, 1.0f, 0.0f};
    mesh.append(centre, EkWarpOpDistortion, push, ellipse);
    const float o1 = 0.8f, o2 = 0.9f, u = 1 - o1, t = o2 * o2;
    const float lens[4] = {(1 - t) / u, (o1 - t) / (1 - t), o2 / o1, o2};
    mesh.append(centre, EkWarpOpZoom, lens, ellipse);
    const EkRgbaImage source = picture(
        gpuFrame(kBytes, {kBaseWarpEffectWidth, kBaseWarpEffectHeight, 0, 0}, gridPicture(), true));
    for (bool bottomUp : {true, false}) {
        const EkRgbaImage warped = render(mesh, kBytes, bottomUp);
        size_t changed = 0;
        for (int32_t y = 0; y < kBaseWarpEffectHeight; ++y)
            for (int32_t x = 0; x < kBaseWarpEffectWidth; ++x) {
                const size_t at = (size_t(y) * kBaseWarpEffectWidth + size_t(x)) * 4;
                const bool near = x < kBaseWarpEffectWidth / 2 &&
                                  y < kBaseWarpEffectHeight / 2; // the top-left quarter
                const bool same = std::equal(&warped[at], &warped[at] + 4, &source[at]);
                changed += same ? 0 : 1;
                if (!near) {
                    ASSERT_TRUE(same) << bottomUp << " at " << x << ", " << y;
                }
            }
        EXPECT_GT(changed, 100u) << bottomUp;
    }
}

TEST_F(EkBaseWarpEffectTest, DotAtAControlPointMovesByAQuarterOfThePush)
{
    EkRgbaImage dot(size_t(kBaseWarpEffectWidth) * kBaseWarpEffectHeight * 4, 0.0f);
    const int32_t cx = 60, cy = 70; // pixels from the top-left
    for (int32_t y = cy - 1; y <= cy; ++y)
        for (int32_t x = cx - 1; x <= cx; ++x)
            std::fill_n(&dot[(size_t(y) * kBaseWarpEffectWidth + size_t(x)) * 4], 4, 1.0f);
    SEkWarpMesh mesh;
    const float centre[2] = {float(cx) / kBaseWarpEffectWidth * 2 - 1,
                             1 - float(cy) / kBaseWarpEffectHeight * 2};
    const float push[4] = {0.4f, -0.2f, 0, 0}; // 32 and 12 pixels
    const float ellipse[3] = {0.6f, 1.0f, 0.0f};
    mesh.append(centre, EkWarpOpDistortion, push, ellipse);
    const EkRgbaImage moved = render(mesh, kHalf, true, dot);
    double sum = 0, sx = 0, sy = 0;
    for (int32_t y = 0; y < kBaseWarpEffectHeight; ++y)
        for (int32_t x = 0; x < kBaseWarpEffectWidth; ++x) {
            const float v = moved[(size_t(y) * kBaseWarpEffectWidth + size_t(x)) * 4];
            sum += v;
            sx += v * (x + 0.5);
            sy += v * (y + 0.5);
        }
    ASSERT_GT(sum, 0.5);
    EXPECT_NEAR(sx / sum, cx + 0.25 * 0.4 * kBaseWarpEffectWidth / 2, 0.5);
    EXPECT_NEAR(sy / sum, cy + 0.25 * 0.2 * kBaseWarpEffectHeight / 2, 0.5);
}

TEST_F(EkBaseWarpEffectTest, InactiveWarpOrNoPointsCopiesTheInputExactly)
{
    for (bool bottomUp : {true, false}) {
        warp->active = false;
        EXPECT_EQ(render(randomPoints(5, 5, 9), kBytes, bottomUp), render({}, kBytes, bottomUp));
        EXPECT_EQ(render(randomPoints(5, 5, 9), kBytes, bottomUp),
                  picture(gpuFrame(kBytes, {kBaseWarpEffectWidth, kBaseWarpEffectHeight, 0, 0},
                                   gridPicture(), true)));
        EXPECT_TRUE(warp->passes.empty());
        warp->active = true;
        // Points of other ops only, or none: no pass, a copy.
        SEkWarpMesh other;
        const float p[2] = {0, 0}, z[4] = {0.1f, 0.1f, 0, 0}, e[3] = {0.3f, 1, 0};
        other.append(p, 5, z, e);
        const EkRgbaImage copied = render(other, kBytes, bottomUp);
        EXPECT_TRUE(warp->passes.empty());
        EXPECT_EQ(copied, render({}, kBytes, bottomUp));
        EXPECT_EQ(copied,
                  picture(gpuFrame(kBytes, {kBaseWarpEffectWidth, kBaseWarpEffectHeight, 0, 0},
                                   gridPicture(), true)));
    }
}

TEST_F(EkBaseWarpEffectTest, GridIsUploadedOncePerRenderer)
{
    render(randomPoints(3, 0, 1), kBytes, true);
    CXraBuffer* grid = warp->gridVertexBuffer();
    ASSERT_NE(grid, nullptr);
    render(randomPoints(60, 3, 2), kHalf, false);
    EXPECT_EQ(warp->gridVertexBuffer(), grid);
    static_cast<IEkVideoEffect*>(warp)->ReleaseRenderer();
    EXPECT_EQ(warp->gridVertexBuffer(), nullptr);
    render(randomPoints(3, 0, 1), kBytes, true);
    EXPECT_NE(warp->gridVertexBuffer(), nullptr);
}

TEST_F(EkBaseWarpEffectTest, ZeroRadiusPointsMoveNothing)
{
    SEkWarpMesh mesh = randomPoints(4, 4, 5);
    for (size_t k = 0; k < mesh.size(); ++k)
        mesh.ellipses[3 * k] = 0.0f;
    const EkRgbaImage warped = render(mesh, kBytes, true);
    EXPECT_EQ(warp->passes.size(), 2u);
    EkExpectCodesWithin(warped, gridPicture(), 1.0f, 1.0f, true, "zero radius");
}

} // namespace

namespace {

// A lens centred exactly on a texel: its centre keeps its own colour (the
// offset's limit there) instead of dividing 0 by 0.
TEST_F(EkBaseWarpEffectTest, LensCentredOnATexelKeepsItsColour)
{
    const int32_t x = 81, y = 57; // pixels from the top-left
    SEkWarpMesh mesh;
    const float centre[2] = {(float(x) + 0.5f) / kBaseWarpEffectWidth * 2 - 1,
                             1 - (float(y) + 0.5f) / kBaseWarpEffectHeight * 2};
    const float o1 = 0.6f, o2 = 0.8f, u = 1 - o1, t = o2 * o2;
    const float lens[4] = {(1 - t) / u, (o1 - t) / (1 - t), o2 / o1, o2};
    const float ellipse[3] = {0.3f, 1.0f, 0.0f};
    mesh.append(centre, EkWarpOpZoom, lens, ellipse);
    for (bool bottomUp : {true, false}) {
        const EkRgbaImage zoomed = render(mesh, kHalf, bottomUp);
        const EkRgbaImage source = gridPicture();
        const size_t at = (size_t(y) * kBaseWarpEffectWidth + size_t(x)) * 4;
        for (size_t c = 0; c < 4; ++c)
            EXPECT_NEAR(zoomed[at + c], source[at + c], 2e-3f) << bottomUp << " " << c;
    }
}

} // namespace

namespace {

// Within the reach of a batch, the pixels outside all of its ellipses are
// the source's own to the bit, in half float too: the grid does not redraw
// the cells it does not move.
TEST_F(EkBaseWarpEffectTest, PixelsOutsideEveryEllipseKeepTheSourceExactly)
{
    SEkWarpMesh mesh;
    const float centre[2] = {0.1f, -0.1f}, push[4] = {0.04f, 0.03f, 0, 0};
    const float ellipse[3] = {0.5f, 1.0f, 0.0f};
    mesh.append(centre, EkWarpOpDistortion, push, ellipse);
    for (bool bottomUp : {true, false}) {
        const EkRgbaImage source = picture(gpuFrame(
            kHalf, {kBaseWarpEffectWidth, kBaseWarpEffectHeight, 0, 0}, gridPicture(), bottomUp));
        const EkRgbaImage warped = render(mesh, kHalf, bottomUp);
        size_t outside = 0, changed = 0;
        for (int32_t y = 0; y < kBaseWarpEffectHeight; ++y)
            for (int32_t x = 0; x < kBaseWarpEffectWidth; ++x) {
                const size_t at = (size_t(y) * kBaseWarpEffectWidth + size_t(x)) * 4;
                const bool same = std::equal(&warped[at], &warped[at] + 4, &source[at]);
                const float dx = (float(x) + 0.5f) / kBaseWarpEffectWidth * 2 - 1 - centre[0];
                const float dy = 1 - (float(y) + 0.5f) / kBaseWarpEffectHeight * 2 - centre[1];
                // Two grid cells beyond the ellipse.
                if (std::hypot(dx, dy) > ellipse[0] + 0.02f) {
                    ++outside;
                    EXPECT_TRUE(same) << bottomUp << " at " << x << ", " << y;
                }
                changed += same ? 0 : 1;
            }
        EXPECT_GT(outside, 5000u) << bottomUp;
        EXPECT_GT(changed, 1000u) << bottomUp;
    }
}

// A wide ellipse pushed about as far as it goes without folding the grid
// moves pixels by many grid cells: each still takes its colour from the
// moved cell that covers it.
TEST_F(EkBaseWarpEffectTest, LongPushesOfAWideEllipseMatchNumpy)
{
    SEkWarpMesh mesh;
    const float centre[2] = {0.05f, 0.1f}, push[4] = {0.5f, -0.3f, 0, 0};
    const float ellipse[3] = {0.8f, 1.3f, 0.4f};
    mesh.append(centre, EkWarpOpDistortion, push, ellipse);
    SEkWarpMovedGrid grid;
    ASSERT_TRUE(EkWarpMoveGrid(mesh, 0, 10, CEkMatrix4x4(), CEkBaseWarpEffect::kGridSide, grid));
    std::vector<EkRgbaImage> pictures;
    for (bool bottomUp : {true, false})
        pictures.push_back(render(mesh, kBytes, bottomUp));
    const std::vector<EkRgbaImage> references =
        numpy({pointsJson(mesh, true), pointsJson(mesh, true)});
    EkExpectCodesWithin(pictures[0], references[0], 2.0f, 2.0f, true, "bottom-up");
    EkExpectCodesWithin(pictures[1], references[1], 2.0f, 2.0f, true, "top-down");
}

} // namespace

namespace {

// Frames of the test's size, back in the pool, that hold a colour no pass
// draws: a pass that reads pixels its source was never given shows it.
void poisonPool(IEkVideoFrameAllocator* allocator, int32_t format,
                const std::function<void(IEkVideoFrame*)>& paint)
{
    std::vector<IEkVideoFrame*> frames(3, nullptr);
    for (IEkVideoFrame*& frame : frames) {
        ASSERT_EQ(allocator->AllocateVideoFrame(format,
                                                {kBaseWarpEffectWidth, kBaseWarpEffectHeight, 0, 0},
                                                {1, 1}, {1, 1}, 0, &frame),
                  EkOk);
        paint(frame);
    }
    for (IEkVideoFrame* frame : frames)
        frame->Release();
}

// A distortion batch followed by a zoom batch draws, to the bit, what the
// distortion drawn alone and then the zoom drawn alone over its picture
// give: whether the passes copy only the pixels each needs (lenses that look
// up inside their own ellipses and share no pixel) or whole frames.
TEST_F(EkBaseWarpEffectTest, DistortionThenZoomMatchesEachDrawnAlone)
{
    const float o1 = 0.9f, o2 = 0.95f, u = 1 - o1, t = o2 * o2;
    const std::array<float, 4> lens = {(1 - t) / u, (o1 - t) / (1 - t), o2 / o1, o2};
    std::array<float, 4> pastItsRim = lens;
    pastItsRim[2] = 0.5f; // the inner part scaled to twice its radius
    struct Lens {
        std::array<float, 2> position;
        std::array<float, 4> coefficients;
        std::array<float, 3> ellipse;
    };
    const std::vector<Lens> twoEyes = {{{-0.4f, 0.25f}, lens, {0.2f, 1.0f, 0.3f}},
                                       {{0.4f, 0.25f}, lens, {0.2f, 0.8f, -0.2f}}};
    struct Case {
        const char* name;
        std::vector<Lens> lenses;
        int32_t format;
        bool bottomUp;
    };
    const Case cases[] = {
        {"two lenses apart", twoEyes, kBytes, true},
        {"two lenses apart, half float", twoEyes, kHalf, true},
        {"two lenses apart, input stored top-down", twoEyes, kBytes, false},
        {"overlapping lenses",
         {{{-0.1f, 0.1f}, lens, {0.3f, 1.0f, 0.0f}}, {{0.15f, 0.0f}, lens, {0.3f, 1.0f, 0.0f}}},
         kBytes,
         true},
        {"a lens past the frame's edge",
         {{{0.95f, -0.9f}, lens, {0.3f, 1.2f, -0.4f}}, {{-0.3f, 0.4f}, lens, {0.15f, 1.0f, 0.0f}}},
         kBytes,
         true},
        {"a lens looking up past its rim",
         {{{0.0f, 0.1f}, pastItsRim, {0.3f, 1.0f, 0.0f}}},
         kHalf,
         true},
        {"a flat lens", {{{0.2f, -0.2f}, lens, {0.1f, 0.0f, 0.2f}}}, kBytes, true},
    };
    const float centre[2] = {0.0f, 0.1f}, push[4] = {0.04f, -0.03f, 0, 0};
    const float reach[3] = {0.5f, 1.0f, 0.0f};
    SEkWarpMesh distortion;
    distortion.append(centre, EkWarpOpDistortion, push, reach);
    const EkRgbaImage poison(size_t(kBaseWarpEffectWidth) * kBaseWarpEffectHeight * 4, 0.5f);
    for (const Case& c : cases) {
        SEkWarpMesh zoom;
        for (const Lens& l : c.lenses)
            zoom.append(l.position.data(), EkWarpOpZoom, l.coefficients.data(), l.ellipse.data());
        SEkWarpMesh both = distortion;
        for (size_t k = 0; k < zoom.size(); ++k)
            both.append(&zoom.positions[2 * k], EkWarpOpZoom, &zoom.parameters[4 * k],
                        &zoom.ellipses[3 * k]);
        poisonPool(m_gpuAllocator, c.format, [&](IEkVideoFrame* f) { write(f, poison, true); });
        const EkRgbaImage together = render(both, c.format, c.bottomUp);
        ASSERT_EQ(warp->passes.size(), 2u) << c.name;

        IEkVideoFrame* input =
            gpuFrame(c.format, {kBaseWarpEffectWidth, kBaseWarpEffectHeight, 0, 0}, gridPicture(),
                     c.bottomUp);
        const EkRgbaImage apart = picture(draw(zoom, draw(distortion, input, c.format), c.format));
        EXPECT_EQ(together, apart) << c.name;
        EXPECT_NE(together, picture(input)) << c.name;
    }
}

} // namespace

namespace {

// Lenses that share no pixel are drawn one by one, each alone; a lens of no
// radius on top of one joins their pixels and sends the batch through the
// shader of all its points at once. The two pictures are the same to the bit.
TEST_F(EkBaseWarpEffectTest, LensesDrawnAloneMatchTheirBatch)
{
    const float o1 = 0.8f, o2 = 0.9f, u = 1 - o1, t = o2 * o2;
    const float lens[4] = {(1 - t) / u, (o1 - t) / (1 - t), o2 / o1, o2};
    SEkWarpMesh apart;
    const float left[2] = {-0.45f, 0.2f}, right[2] = {0.4f, 0.25f};
    const float round[3] = {0.25f, 1.0f, 0.0f}, turned[3] = {0.2f, 0.7f, 0.6f};
    apart.append(left, EkWarpOpZoom, lens, round);
    apart.append(right, EkWarpOpZoom, lens, turned);
    SEkWarpMesh joined = apart;
    const float none[3] = {0.0f, 1.0f, 0.0f};
    joined.append(left, EkWarpOpZoom, lens, none);
    for (const auto& [format, bottomUp] : {std::pair(kBytes, true), std::pair(kHalf, false)}) {
        const EkRgbaImage alone = render(apart, format, bottomUp);
        const EkRgbaImage batch = render(joined, format, bottomUp);
        EXPECT_EQ(alone, batch) << format << " " << bottomUp;
        EXPECT_NE(alone, gridPicture()) << format << " " << bottomUp;
    }
}

} // namespace
