// The common programs drawn on llvmpipe and compared with the same arithmetic
// on the CPU.
#include "engine/effects/framework/EkCommonGpuPrograms.h"
#include "engine/render/api/XraUniformBlockWriter.h"
#include "tests/engine/effects/framework/EkGpuTestContext.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <functional>
#include <string>

// The start-up registration of the framework's shader collections.
bool EkRegisterResourceTree_shaders_ek_effects_framework();
// The missing-collections test uses this pair to take the shaders away and put them back; both
// return true on success.
bool EkUnregisterResourceTree_shaders_ek_effects_framework();

namespace {

using Rgba = std::array<float, 4>;
// The pixel formulas below rely on this small size. At x = 3 the source's red is 3 * 40 + 8 = 128,
// exactly its alpha, so a larger image would break the premultiplied rule.
constexpr int kSize = 4;
constexpr uint32_t kBothStages = XraStageVertexBit | XraStageFragmentBit;

// Pixels are stored row by row with four floats each, so pixel (x, y) starts at index (y * width +
// x) * 4.
EkRgbaImage image(int width, int height, const std::function<Rgba(int x, int y)>& pixel)
{
    EkRgbaImage pixels;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const Rgba p = pixel(x, y);
            pixels.insert(pixels.end(), p.begin(), p.end());
        }
    return pixels;
}

// Gives exact 8-bit levels, which an RGBA8 texture stores without rounding.
float byte(int value)
{
    return float(value) / 255.0f;
}

// A premultiplied source, half transparent: colours at most its alpha.
Rgba sourcePixel(int x, int y)
{
    return {byte(x * 40 + 8), byte(y * 40 + 4), byte((x + y) * 16), byte(128)};
}

// Opaque and different in each pixel, so blending leaves alpha at 1 and a background taken from
// the wrong place shows.
Rgba backgroundPixel(int x, int y)
{
    return {byte(51 + x * 10), byte(102), byte(153 + y * 20), 1.0f};
}

// What a variant does with a fragment: RGBA8 clamps it, 1 and 3 blend it
// premultiplied over what the target held.
Rgba composite(Rgba fragment, const Rgba& destination, int variant)
{
    // Clamping comes before blending, as an 8-bit target does it. With the gain family a red of
    // 128/255 becomes about 1.51 and must enter the blend as 1, not as 1.51.
    if (variant < 2)
        for (float& c : fragment)
            c = std::clamp(c, 0.0f, 1.0f);
    // Alpha is the last channel changed, so all four channels use the fragment's original alpha.
    // Running the loop the other way round would blend the colours with the new alpha.
    if (variant == 1 || variant == 3)
        for (int c = 0; c < 4; ++c)
            fragment[size_t(c)] += destination[size_t(c)] * (1.0f - fragment[3]);
    // The blended sum can pass 1 again: a clamped red of 1 with alpha 96/255 still receives about
    // 62% of the background. Half-float variants keep such values.
    if (variant < 2)
        for (float& c : fragment)
            c = std::min(c, 1.0f);
    return fragment;
}

// Compares value by value and reports how many differ, with the first one spelled out. RGBA8 may
// be off by one level because of rounding; half float gets 0.001, relative to the expected value
// once that exceeds 1.
void expectImageNear(const EkRgbaImage& actual, const EkRgbaImage& expected, bool halfFloat,
                     const std::string& what)
{
    ASSERT_EQ(actual.size(), expected.size()) << what;
    int differing = 0;
    size_t first = 0;
    for (size_t i = 0; i < actual.size(); ++i) {
        const float tolerance =
            halfFloat ? 1e-3f * std::max(1.0f, std::fabs(expected[i])) : 1.0f / 255.0f + 1e-4f;
        // The counter is only raised when the tolerance is exceeded, so `first` is set once, at
        // the first mismatch.
        if (std::fabs(actual[i] - expected[i]) > tolerance && differing++ == 0)
            first = i;
    }
    EXPECT_EQ(differing, 0) << what << ": value " << first << " is " << actual[first]
                            << ", expected " << expected[first];
}

// Variants 0 and 1 draw to RGBA8, 2 and 3 to half float; within each pair the odd one blends.
EXraTextureFormat targetFormat(int variant)
{
    return variant >= 2 ? XraFormatRGBA16F : XraFormatRGBA8;
}

// A failed assertion here leaves only this helper. The calling code runs on, and the test is still
// marked as failed.
void upload(CXraBuffer* buffer, const void* data, int32_t size)
{
    ASSERT_NE(buffer, nullptr);
    ASSERT_TRUE(buffer->UploadData(0, data, size));
}

void uploadBlock(CXraBuffer* buffer, const CXraUniformBlockWriter& writer)
{
    upload(buffer, writer.GetData(), int32_t(writer.GetSize()));
}

// A full-screen strip of 16-byte vertices whose coordinates put source row y
// on target row y.
constexpr float kUprightQuad[16] = {-1, 1, 0, 1, -1, -1, 0, 0, 1, 1, 1, 1, 1, -1, 1, 0};
// The same with a second, equal coordinate per vertex (24-byte vertices).
constexpr float kUprightQuadTwoCoords[24] = {-1, 1, 0, 1, 0, 1, -1, -1, 0, 0, 0, 0,
                                             1,  1, 1, 1, 1, 1, 1,  -1, 1, 0, 1, 0};

// Chosen to work together: 0.75 * 4 = 3 lifts some colours above 1 while alpha stays below it, so
// the clamping of RGBA8 and the range of half float are both exercised.
constexpr float kOpacity = 0.75f;
constexpr float kRgbGain = 4.0f;

class EkCommonGpuProgramsTest : public ::testing::Test {
protected:
    // A fatal failure in SetUp makes gtest skip the test body, so the tests can use the context
    // without checking it.
    void SetUp() override { ASSERT_TRUE(m_context); }

    CXraRef<CXraSampler> nearest(uint32_t slot)
    {
        return CXraRef<CXraSampler>::Adopt(m_context->GetSampler(slot, 1, 1, 0, 0, 0, 0, 0));
    }

    // Must stay declared before m_programs. Members are destroyed in reverse order, so the
    // programs let go of their GPU objects while the context still exists.
    EkGpuTestContext m_context;
    CEkCommonGpuPrograms m_programs;
};

// The inputs of one family's pass.
struct SFamilyInputs {
    // Borrowed pointers: the test holds the references for as long as the passes run. The matte is
    // read by the alpha family alone, and the copy and alpha families bind their entry's own
    // samplers instead of the one given here.
    CXraTexture* source;
    CXraTexture* matte;
    CXraSampler* sampler;
};

// One family: the pass that draws the source over a target of the variant,
// and what each pixel should become before it meets the target.
struct SFamilyCase {
    // `fragment` gives the shader's plain result. Clamping and blending are left out of it,
    // because composite() adds them per variant.
    const char* name;
    std::function<EkGpuTestContext::SDraw(CEkCommonGpuPrograms&, int variant, const SFamilyInputs&)>
        pass;
    std::function<Rgba(const Rgba& source, const Rgba& matte)> fragment;
};

// Scales alpha along with the colours, which keeps a premultiplied pixel premultiplied.
Rgba scaled(const Rgba& p, float by)
{
    return {p[0] * by, p[1] * by, p[2] * by, p[3] * by};
}

// Only red carries the matte, from 255 down to 75 over the 4 by 4 image. The other channels are
// constant 0 or 1, so a shader that reads the wrong one gives a clearly different picture.
Rgba matteOf(int x, int y)
{
    return {byte(255 - 50 * x - 10 * y), 0.0f, 1.0f, 0.0f};
}

// A pass of a program with its block at binding 0 and the source at 1.
EkGpuTestContext::SDraw blockAndTexturePass(CXraGraphicsPipelineState* pipeline,
                                            CXraBuffer* uniforms, CXraBuffer* vertices,
                                            const SFamilyInputs& in)
{
    EkGpuTestContext::SDraw draw;
    draw.pipeline = pipeline;
    draw.bindings = {
        SXraShaderResourceBinding::MakeUniformBuffer(0, kBothStages, uniforms),
        SXraShaderResourceBinding::MakeTexture(1, XraStageFragmentBit, in.source, in.sampler)};
    draw.vertices = vertices;
    return draw;
}

// The textured quad placed by an identity `mvp`, with or without a gain.
EkGpuTestContext::SDraw quadPass(const CEkCommonGpuPrograms::SDrawEntry& entry, bool withGain,
                                 const SFamilyInputs& in)
{
    // The write order is the shader's block layout: 64 bytes of matrix, then the opacity, then the
    // gain if there is one. That makes 68 or 72 bytes, the buffer sizes checked further down.
    CXraUniformBlockWriter block;
    block.WriteMat4(CEkMatrix4x4());
    block.WriteFloat(kOpacity);
    if (withGain)
        block.WriteFloat(kRgbGain);
    // The variants of a family share these buffers, so each pass writes its own contents instead
    // of relying on what an earlier one left.
    uploadBlock(entry.uniforms.Get(), block);
    upload(entry.vertices.Get(), kUprightQuad, sizeof(kUprightQuad));
    return blockAndTexturePass(entry.pipeline.Get(), entry.uniforms.Get(), entry.vertices.Get(),
                               in);
}

// Each row pairs a GPU pass with the same arithmetic on the CPU. A new family needs only a row
// here to be run through all four variants.
const SFamilyCase kFamilies[] = {
    {"copy",
     [](CEkCommonGpuPrograms& programs, int variant, const SFamilyInputs& in) {
         const auto& entry = programs.copyTexture2D(variant);
         EkGpuTestContext::SDraw draw;
         draw.pipeline = entry.pipeline.Get();
         draw.bindings = {SXraShaderResourceBinding::MakeTexture(0, XraStageFragmentBit, in.source,
                                                                 entry.sampler.Get())};
         // The expected image takes target row y from source row y, so the pass needs the quad
         // that gives this order.
         draw.vertices = entry.quads[CEkCommonGpuPrograms::QuadFlippedVertically].Get();
         return draw;
     },
     [](const Rgba& s, const Rgba&) { return s; }},
    {"identity draw",
     [](CEkCommonGpuPrograms& programs, int variant, const SFamilyInputs& in) {
         // This family has no vertices to fill in: the quad comes ready made and the block holds
         // just the opacity.
         const auto& entry = programs.drawIdentityTexture2D(variant);
         CXraUniformBlockWriter block;
         block.WriteFloat(kOpacity);
         uploadBlock(entry.uniforms.Get(), block);
         return blockAndTexturePass(entry.pipeline.Get(), entry.uniforms.Get(),
                                    entry.flippedQuad.Get(), in);
     },
     [](const Rgba& s, const Rgba&) { return scaled(s, kOpacity); }},
    {"draw",
     [](CEkCommonGpuPrograms& programs, int variant, const SFamilyInputs& in) {
         return quadPass(programs.drawTexture2D(variant), false, in);
     },
     [](const Rgba& s, const Rgba&) { return scaled(s, kOpacity); }},
    {"draw with RGB gain",
     [](CEkCommonGpuPrograms& programs, int variant, const SFamilyInputs& in) {
         return quadPass(programs.drawTexture2DWithRGBGain(variant), true, in);
     },
     [](const Rgba& s, const Rgba&) {
         // The gain lifts the colours but not alpha. A red of 8/255 becomes 24/255, while the
         // alpha of 128/255 becomes 96/255 through the opacity alone.
         return Rgba{s[0] * kRgbGain * kOpacity, s[1] * kRgbGain * kOpacity,
                     s[2] * kRgbGain * kOpacity, s[3] * kOpacity};
     }},
    {"set alpha",
     [](CEkCommonGpuPrograms& programs, int variant, const SFamilyInputs& in) {
         const auto& entry = programs.setAlpha(variant);
         // Colour and matte are sampled with separate coordinates, hence the larger vertex. They
         // are equal here, so each pixel meets the matte value at its own place.
         upload(entry.vertices.Get(), kUprightQuadTwoCoords, sizeof(kUprightQuadTwoCoords));
         EkGpuTestContext::SDraw draw;
         draw.pipeline = entry.pipeline.Get();
         draw.bindings = {SXraShaderResourceBinding::MakeTexture(0, XraStageFragmentBit, in.source,
                                                                 entry.colorSampler.Get()),
                          SXraShaderResourceBinding::MakeTexture(1, XraStageFragmentBit, in.matte,
                                                                 entry.alphaSampler.Get())};
         draw.vertices = entry.vertices.Get();
         return draw;
     },
     [](const Rgba& s, const Rgba& m) { return scaled(s, m[0]); }},
};

TEST_F(EkCommonGpuProgramsTest, EveryFamilyAndVariantMatchesTheCpu)
{
    const EkRgbaImage sourcePixels = image(kSize, kSize, sourcePixel);
    const EkRgbaImage mattePixels = image(kSize, kSize, matteOf);
    const EkRgbaImage backgroundPixels = image(kSize, kSize, backgroundPixel);
    auto source = m_context.texture(XraFormatRGBA8, kSize, kSize, sourcePixels);
    auto matte = m_context.texture(XraFormatRGBA8, kSize, kSize, mattePixels);
    const CXraRef<CXraSampler> sampler = nearest(0);
    for (const SFamilyCase& family : kFamilies) {
        for (int variant = 0; variant < 4; ++variant) {
            const std::string what =
                std::string(family.name) + " variant " + std::to_string(variant);
            // A new target for each pass, filled with the background again, so no result depends
            // on the draw before it.
            auto target = m_context.texture(targetFormat(variant), kSize, kSize, backgroundPixels);
            EkGpuTestContext::SDraw draw =
                family.pass(m_programs, variant, {source.Get(), matte.Get(), sampler.Get()});
            ASSERT_NE(draw.pipeline, nullptr) << what;
            // Keeps the uploaded background under the draw; the blending variants need it as their
            // destination.
            draw.keep = true;
            m_context.draw(target.Get(), draw);
            // For example, "draw" variant 1 at pixel (0, 0): red 8 * 0.75 = 6 and alpha 96, over a
            // background red of 51. That gives 6 + 51 * (1 - 96/255), about 37.8 of 255, which the
            // target rounds to a whole level.
            const EkRgbaImage expected = image(kSize, kSize, [&](int x, int y) {
                return composite(family.fragment(sourcePixel(x, y), matteOf(x, y)),
                                 backgroundPixel(x, y), variant);
            });
            expectImageNear(m_context.read(target.Get()), expected, variant >= 2, what);
        }
    }
}

TEST_F(EkCommonGpuProgramsTest, CopyQuadsGiveThePatternInEachOrientation)
{
    // An opaque pattern with a different value in every pixel.
    const auto pattern = [](int x, int y) {
        // The largest values are 215, 219 and 60, so nothing clamps, and each pixel tells its
        // column and row.
        return Rgba{byte(x * 70 + 5), byte(y * 70 + 9), byte(x * 16 + y * 4), 1.0f};
    };
    auto source = m_context.texture(XraFormatRGBA8, kSize, kSize, image(kSize, kSize, pattern));
    // Where each quad takes the pixel of target (x, y) from, rows counted as
    // the render API stores them.
    const std::function<Rgba(int, int)> expectedOf[4] = {
        [&](int x, int y) { return pattern(x, kSize - 1 - y); },
        [&](int x, int y) { return pattern(x, y); },
        [&](int x, int y) { return pattern(kSize - 1 - x, kSize - 1 - y); },
        [&](int x, int y) { return pattern(kSize - 1 - x, y); },
    };
    // The variants without blending, one for each target format.
    for (int variant : {0, 2}) {
        const auto& entry = m_programs.copyTexture2D(variant);
        ASSERT_TRUE(entry.pipeline);
        // The index is the quad's place in the entry's array and picks the matching row of
        // expectedOf, so both must keep the same order.
        for (int orientation = 0; orientation < 4; ++orientation) {
            auto target = m_context.texture(targetFormat(variant), kSize, kSize,
                                            EkRgbaImage(kSize * kSize * 4, 0.0f));
            EkGpuTestContext::SDraw draw;
            draw.pipeline = entry.pipeline.Get();
            draw.bindings = {SXraShaderResourceBinding::MakeTexture(
                0, XraStageFragmentBit, source.Get(), entry.sampler.Get())};
            draw.vertices = entry.quads[orientation].Get();
            m_context.draw(target.Get(), draw);
            const EkRgbaImage actual = m_context.read(target.Get());
            const EkRgbaImage expected = image(kSize, kSize, expectedOf[orientation]);
            const std::string what =
                "variant " + std::to_string(variant) + " quad " + std::to_string(orientation);
            // Unblended 8-bit levels come through a copy unchanged and can be compared exactly.
            // Half float cannot hold most multiples of 1/255, so it needs the tolerance.
            if (variant == 0)
                EXPECT_EQ(actual, expected) << what;
            else
                expectImageNear(actual, expected, true, what);
        }
    }
}

// The skirted quad on the CPU: each pixel centre takes the opacity
// interpolated over the triangle that holds it, 0 outside the mesh.
EkRgbaImage smoothReference(int size, const float (*mesh)[3], float opacity,
                            const SXraScissorRect* scissor)
{
    // Starts at zero, so pixels outside the mesh or the scissor need no further handling.
    EkRgbaImage pixels(size_t(size * size * 4), 0.0f);
    const uint16_t* indices = CEkCommonGpuPrograms::kSmoothDrawIndices;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            // The rectangle includes its first column and row and excludes the end: x = 0 with
            // width 16 keeps columns 0 to 15.
            if (scissor && (x < scissor->x || x >= scissor->x + scissor->width || y < scissor->y ||
                            y >= scissor->y + scissor->height))
                continue;
            const float px = x + 0.5f, py = y + 0.5f;
            for (int t = 0; t < CEkCommonGpuPrograms::kSmoothDrawIndexCount; t += 3) {
                const float* a = mesh[indices[t]];
                const float* b = mesh[indices[t + 1]];
                const float* c = mesh[indices[t + 2]];
                // Twice the signed area of the triangle. The weights below are divided by it with
                // its sign, so they come out the same for either winding; a zero area is skipped
                // because it cannot be divided by.
                const float area = (b[0] - a[0]) * (c[1] - a[1]) - (c[0] - a[0]) * (b[1] - a[1]);
                if (area == 0.0f)
                    continue;
                // Each weight is the share of the triangle opposite that corner: 1 at the corner
                // itself and 0 along the far edge. The three add up to 1, and a negative one means
                // that the centre lies outside.
                const float wa = ((b[0] - px) * (c[1] - py) - (c[0] - px) * (b[1] - py)) / area;
                const float wb = ((c[0] - px) * (a[1] - py) - (a[0] - px) * (c[1] - py)) / area;
                const float wc = 1.0f - wa - wb;
                // The small allowance keeps a centre that lies right on a shared edge from being
                // lost by both triangles through rounding.
                if (wa < -1e-5f || wb < -1e-5f || wc < -1e-5f)
                    continue;
                const float value = (wa * a[2] + wb * b[2] + wc * c[2]) * opacity;
                // The test's texture is opaque white, so all four channels equal the faded
                // opacity.
                std::fill_n(pixels.begin() + (y * size + x) * 4, 4, value);
                // The first triangle that holds the centre decides. On a shared edge both would
                // give the same value, and adding them up would count the pixel twice.
                break;
            }
        }
    return pixels;
}

TEST_F(EkCommonGpuProgramsTest, SmoothDrawFadesTheEdgesOverEdgeSizePixels)
{
    constexpr int kTarget = 32;
    constexpr float kEdge = 4.0f;
    constexpr float kSmoothOpacity = 0.8f;
    // The quad covers pixels 8 to 24 of a 32-pixel target: clip -0.5 to 0.5.
    const float x0 = -0.5f, y0 = 0.5f, x1 = 0.5f, y1 = -0.5f;
    // pos, posOffset, texCoord per vertex, as the effects lay out the mesh.
    const float vertices[12][6] = {
        {x0, y0, 0, 0, 0, 1}, {x0, y1, 0, 0, 0, 0},  {x1, y0, 0, 0, 1, 1},  {x1, y1, 0, 0, 1, 0},
        {x0, y0, 0, 1, 0, 1}, {x0, y0, -1, 0, 0, 1}, {x0, y1, -1, 0, 0, 0}, {x0, y1, 0, -1, 0, 0},
        {x1, y0, 0, 1, 1, 1}, {x1, y0, 1, 0, 1, 1},  {x1, y1, 1, 0, 1, 0},  {x1, y1, 0, -1, 1, 0},
    };
    // The same mesh in target pixels (rows from the bottom) with its opacity.
    float mesh[12][3];
    // Clip coordinates become pixels, then the offset moves skirt vertices outwards by the edge
    // size: x0 gives (-0.5 + 1) * 32 / 2 = 8, and with offset -1 it gives 8 - 4 = 4. The skirt
    // therefore reaches from 4 to 28.
    for (int i = 0; i < 12; ++i) {
        mesh[i][0] = (vertices[i][0] + 1.0f) * kTarget / 2 + vertices[i][2] * kEdge;
        mesh[i][1] = (vertices[i][1] + 1.0f) * kTarget / 2 + vertices[i][3] * kEdge;
        // Vertices without an offset are the quad's own corners and are fully opaque; those pushed
        // outwards have opacity 0, which makes the fade.
        mesh[i][2] = vertices[i][2] == 0 && vertices[i][3] == 0 ? 1.0f : 0.0f;
    }
    // A single white texel makes the texture coordinates irrelevant, so the result shows the fade
    // and the opacity alone.
    auto white = m_context.texture(XraFormatRGBA8, 1, 1, {1, 1, 1, 1});
    const CXraRef<CXraSampler> sampler = nearest(0);
    // The cut at column 16 runs through the middle of the quad, so a pipeline that clips differs
    // clearly from one that does not. Full height means it does not matter from which end rows are
    // counted.
    const SXraScissorRect leftHalf{0, 0, kTarget / 2, kTarget};
    for (int variant : {0, 2}) {
        for (bool smooth : {false, true}) {
            const auto& entry = m_programs.drawSmoothTexture2D(variant, smooth);
            ASSERT_TRUE(entry.pipeline);
            CXraUniformBlockWriter block;
            block.WriteMat4(CEkMatrix4x4());
            // The size of one pixel in clip units, 2/32 = 0.0625, so the 4-pixel edge moves a
            // vertex by 0.25.
            block.WriteVec2(2.0f / kTarget, 2.0f / kTarget);
            block.WriteFloat(kEdge);
            block.WriteFloat(kSmoothOpacity);
            const float identity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
            block.WriteMat3(identity);
            // Guards the layout: 64 bytes of matrix, 8 for the pixel size, 8 for the two floats
            // and 48 for the 3 by 3 matrix, whose three columns take 16 bytes each.
            ASSERT_EQ(block.GetSize(), 128u);
            uploadBlock(entry.uniforms.Get(), block);
            upload(entry.vertices.Get(), vertices, sizeof(vertices));
            auto target = m_context.texture(targetFormat(variant), kTarget, kTarget,
                                            EkRgbaImage(kTarget * kTarget * 4, 0.0f));
            EkGpuTestContext::SDraw draw;
            draw.pipeline = entry.pipeline.Get();
            draw.bindings = {
                SXraShaderResourceBinding::MakeUniformBuffer(0, kBothStages, entry.uniforms.Get()),
                SXraShaderResourceBinding::MakeTexture(1, XraStageFragmentBit, white.Get(),
                                                       sampler.Get())};
            draw.vertices = entry.vertices.Get();
            draw.indices = entry.indices.Get();
            draw.count = CEkCommonGpuPrograms::kSmoothDrawIndexCount;
            // Only the smooth flag's pipelines clip to the scissor rectangle.
            draw.scissor = &leftHalf;
            m_context.draw(target.Get(), draw);
            const EkRgbaImage actual = m_context.read(target.Get());
            expectImageNear(
                actual,
                smoothReference(kTarget, mesh, kSmoothOpacity, smooth ? &leftHalf : nullptr),
                variant >= 2, "variant " + std::to_string(variant) + (smooth ? " smooth" : ""));
            // Row 6 lies 1.5 pixels into the 4-pixel skirt below the quad.
            EXPECT_NEAR(actual[size_t((6 * kTarget + 12) * 4 + 3)], 0.625f * kSmoothOpacity,
                        1.0f / 255.0f + 1e-4f);
        }
    }
}

TEST_F(EkCommonGpuProgramsTest, FamiliesShareTheirBuffersAndVariantsOutOfRangeAreVariantZero)
{
    // Addresses are compared, since an invalid variant must yield the very same entry. 7 is a
    // telling choice: wrapping it round by 4 would give 3, a blending half-float entry.
    EXPECT_EQ(&m_programs.copyTexture2D(7), &m_programs.copyTexture2D(0));
    EXPECT_EQ(&m_programs.copyTexture2D(-1), &m_programs.copyTexture2D(0));
    EXPECT_EQ(&m_programs.setAlpha(4), &m_programs.setAlpha(0));
    EXPECT_NE(&m_programs.drawSmoothTexture2D(1, true), &m_programs.drawSmoothTexture2D(1, false));
    // Only the variant falls back to 0; the smooth flag is still respected.
    EXPECT_EQ(&m_programs.drawSmoothTexture2D(9, true), &m_programs.drawSmoothTexture2D(0, true));

    // Variant 7 draws as variant 0: RGBA8, no blending over what was there.
    auto source = m_context.texture(XraFormatRGBA8, kSize, kSize, image(kSize, kSize, sourcePixel));
    auto target =
        m_context.texture(XraFormatRGBA8, kSize, kSize, image(kSize, kSize, backgroundPixel));
    const auto& entry = m_programs.copyTexture2D(7);
    EkGpuTestContext::SDraw draw;
    draw.pipeline = entry.pipeline.Get();
    draw.bindings = {SXraShaderResourceBinding::MakeTexture(0, XraStageFragmentBit, source.Get(),
                                                            entry.sampler.Get())};
    draw.vertices = entry.quads[CEkCommonGpuPrograms::QuadFlippedVertically].Get();
    // Keeps the background in place, so an entry that blended would let it show through the
    // half-transparent source.
    draw.keep = true;
    m_context.draw(target.Get(), draw);
    EXPECT_EQ(m_context.read(target.Get()), image(kSize, kSize, sourcePixel));

    // One set of buffers per family, whatever the variant.
    for (int variant = 1; variant < 4; ++variant) {
        EXPECT_EQ(m_programs.copyTexture2D(variant).quads[2],
                  m_programs.copyTexture2D(0).quads[2].Get());
        EXPECT_EQ(m_programs.drawTexture2D(variant).uniforms,
                  m_programs.drawTexture2D(0).uniforms.Get());
        EXPECT_EQ(m_programs.drawSmoothTexture2D(variant, true).indices,
                  m_programs.drawSmoothTexture2D(0, false).indices.Get());
        EXPECT_EQ(m_programs.setAlpha(variant).vertices, m_programs.setAlpha(0).vertices.Get());
    }
    // Sharing crosses families as well: the identity draw uses the copy family's second quad.
    EXPECT_EQ(m_programs.drawIdentityTexture2D(2).flippedQuad,
              m_programs.copyTexture2D(0).quads[1].Get());

    struct Size {
        CXraBuffer* buffer;
        int32_t usage;
        int32_t bytes;
    };
    // The vertex sizes follow from the layouts: 4 vertices of 16 bytes make 64, 4 of 24 make 96
    // and 12 of 24 make 288. The index buffer holds 42 indices of 2 bytes, 84 in all.
    const Size sizes[] = {
        {m_programs.copyTexture2D(0).quads[0].Get(), XraBufferVertex, 64},
        {m_programs.drawIdentityTexture2D(0).uniforms.Get(), XraBufferUniform, 4},
        {m_programs.drawTexture2D(0).uniforms.Get(), XraBufferUniform, 68},
        {m_programs.drawTexture2D(0).vertices.Get(), XraBufferVertex, 64},
        {m_programs.drawTexture2DWithRGBGain(0).uniforms.Get(), XraBufferUniform, 72},
        {m_programs.drawSmoothTexture2D(0, false).uniforms.Get(), XraBufferUniform, 128},
        {m_programs.drawSmoothTexture2D(0, false).vertices.Get(), XraBufferVertex, 288},
        {m_programs.drawSmoothTexture2D(0, false).indices.Get(), XraBufferIndex, 84},
        {m_programs.setAlpha(0).vertices.Get(), XraBufferVertex, 96},
    };
    for (const Size& size : sizes) {
        ASSERT_NE(size.buffer, nullptr) << size.bytes;
        EXPECT_EQ(size.buffer->GetUsage(), size.usage) << size.bytes;
        EXPECT_EQ(size.buffer->GetSize(), size.bytes);
    }
}

TEST(EkCommonGpuProgramsIndices, FourteenTrianglesOverTwelveVertices)
{
    // The first two triangles are the quad itself. Eight more form the skirt, two each for top,
    // left, bottom and right, and the last four fill the corners between neighbouring sides. The
    // numbers refer to the vertex order of the smooth draw test, so the two must change together.
    const uint16_t expected[42] = {0, 1,  2, 2, 1, 3, 4, 0, 8, 8,  0,  2, 5, 6,
                                   0, 0,  6, 1, 1, 7, 3, 3, 7, 11, 2,  3, 9, 9,
                                   3, 10, 4, 5, 0, 6, 7, 1, 3, 11, 10, 8, 2, 9};
    EXPECT_TRUE(std::equal(std::begin(expected), std::end(expected),
                           CEkCommonGpuPrograms::kSmoothDrawIndices));
}

TEST_F(EkCommonGpuProgramsTest, HdrParamsWriteTheirTwentyBytes)
{
    struct Case {
        int32_t transfer;
        // Mastering luminance first, then content luminance.
        std::vector<float> luminances; // empty: none given
        bool toneMap;
        int32_t expectedTransfer;
        float expectedMastering;
        float expectedContent;
    };
    // The rows pin down the fallbacks. With no luminances both become 1000; a mastering value of
    // 50 is replaced by 1000, while a content value of 50 takes the mastering value, here 600. 100
    // is accepted as it is, and the transfers 5 and -1 are written as 0.
    const Case cases[] = {
        {1, {}, false, 1, 1000.0f, 1000.0f},
        {2, {4000.0f, 800.0f}, true, 2, 4000.0f, 800.0f},
        {5, {50.0f, 600.0f}, false, 0, 1000.0f, 600.0f},
        {2, {600.0f, 50.0f}, true, 2, 600.0f, 600.0f},
        {-1, {100.0f, 100.0f}, false, 0, 100.0f, 100.0f},
    };
    CXraBuffer* first = nullptr;
    for (const Case& c : cases) {
        CXraBuffer* buffer = m_programs.hdrParams(
            c.transfer, c.luminances.empty() ? nullptr : c.luminances.data(), c.toneMap);
        ASSERT_NE(buffer, nullptr);
        if (!first)
            first = buffer;
        // Since the buffer is shared, each call replaces the parameters of the one before.
        EXPECT_EQ(buffer, first) << "one buffer, rewritten";
        EXPECT_EQ(buffer->GetSize(), 20);
        EXPECT_EQ(buffer->GetUsage(), XraBufferUniform);
        // Reads the bytes from the upload queue before they are committed, so no GPU readback is
        // needed. The newest upload is the last in the list.
        const auto& pending = m_context->GetUploadQueue().GetPendingUploads();
        ASSERT_FALSE(pending.empty());
        const SXraPendingUpload& written = pending.back();
        ASSERT_EQ(written.buffer, buffer);
        ASSERT_EQ(written.length, 20);
        int32_t transfer, toneMap;
        float mastering, content, display;
        // The layout is an integer, three floats and an integer, four bytes each. Copying them out
        // avoids reading the raw bytes through pointers of another type.
        const char* bytes = static_cast<const char*>(written.block.GetData());
        std::memcpy(&transfer, bytes, 4);
        std::memcpy(&mastering, bytes + 4, 4);
        std::memcpy(&content, bytes + 8, 4);
        std::memcpy(&display, bytes + 12, 4);
        std::memcpy(&toneMap, bytes + 16, 4);
        EXPECT_EQ(transfer, c.expectedTransfer) << c.transfer;
        EXPECT_EQ(mastering, c.expectedMastering) << c.transfer;
        EXPECT_EQ(content, c.expectedContent) << c.transfer;
        // The same in all cases, whatever luminances are given.
        EXPECT_EQ(display, 100.0f);
        EXPECT_EQ(toneMap, c.toneMap ? 1 : 0);
        // Comes after the checks because `written` refers to an element of the pending list.
        m_context->CommitBufferUploads();
    }
}

TEST_F(EkCommonGpuProgramsTest, MissingShaderCollectionsLeaveTheEntryEmptyUntilTheyAppear)
{
    ASSERT_TRUE(EkUnregisterResourceTree_shaders_ek_effects_framework());
    const auto& copy = m_programs.copyTexture2D(0);
    const auto& smooth = m_programs.drawSmoothTexture2D(2, true);
    // Noted down while the shaders are away: `copy` and `smooth` are references to entries that
    // the programs object may fill in later.
    const bool built = copy.pipeline || copy.quads[0] || smooth.pipeline || smooth.indices;
    // Put back before the result is checked. The registration is shared by the whole process, so
    // leaving it out would take the shaders from the tests that follow.
    ASSERT_TRUE(EkRegisterResourceTree_shaders_ek_effects_framework());
    EXPECT_FALSE(built);
    // A failed build is not final: asking for the same entry again builds it once the shaders
    // exist.
    EXPECT_TRUE(m_programs.copyTexture2D(0).pipeline);
    EXPECT_TRUE(m_programs.copyTexture2D(0).quads[0]);
}

// Uses no fixture, so no test context is created here. Entries still come back as valid references
// but hold empty members, and hdrParams gives null, so callers have to check before drawing.
TEST(EkCommonGpuProgramsWithoutContext, NothingIsBuiltAndNothingIsDrawn)
{
    CEkCommonGpuPrograms programs;
    EXPECT_FALSE(programs.copyTexture2D(0).pipeline);
    EXPECT_FALSE(programs.copyTexture2D(0).quads[0]);
    EXPECT_FALSE(programs.drawSmoothTexture2D(3, true).pipeline);
    EXPECT_FALSE(programs.setAlpha(1).vertices);
    EXPECT_EQ(programs.hdrParams(1, nullptr, false), nullptr);
}

} // namespace
