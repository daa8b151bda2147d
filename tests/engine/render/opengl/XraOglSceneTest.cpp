// One scene rendered through recording and commit on every kind of context
// llvmpipe gives, read back and compared with the same picture computed on
// the CPU. Each part runs where the context supports it.
#include "engine/render/api/XraBuffer.h"
#include "engine/render/api/XraCommandBuffer.h"
#include "engine/render/api/XraRenderTarget.h"
#include "engine/render/api/XraSampler.h"
#include "engine/render/api/XraShaderResourceBindings.h"
#include "engine/render/api/XraUniformBlockWriter.h"
#include "tests/engine/render/opengl/XraOglOverrideProcess.h"
#include "tests/engine/render/opengl/XraOglScenePicture.h"
#include "tests/engine/render/opengl/XraOglTestContext.h"
#include "tests/engine/render/opengl/XraOglTestShaders.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace {

using Pixels = std::vector<unsigned char>;

template <typename T>
CXraRef<T> adoptRef(T* object)
{
    return CXraRef<T>::Adopt(object);
}

// What a kind of context offers the scene; a part the context lacks is left
// out, and the table makes sure that happens only where it should.
enum ESceneSupport : uint32_t {
    kSceneRealBlocks = 1, // the variant the context picks keeps real blocks
    kSceneMultisample = 2,
    kSceneInstancing = 4,
    kSceneBaseVertex = 8,
    kSceneCompute = 16,
};

struct SSceneKind {
    const char* name;
    int32_t flags;
    // Mesa's override for a process of its own, or null.
    const char* override;
    int32_t majorVersion;
    // The variant whose uniform blocks are plain uniforms.
    SXraShaderKey plainKey;
    uint32_t support;
};

// Names the kind in gtest's messages.
void PrintTo(const SSceneKind& kind, std::ostream* stream)
{
    *stream << kind.name;
}

constexpr uint32_t kModern =
    kSceneRealBlocks | kSceneMultisample | kSceneInstancing | kSceneBaseVertex | kSceneCompute;
const SXraShaderKey kGlsl100 = {XraShaderSourceGlsl, 100, XraShaderKeyGlslEs};
const SXraShaderKey kGlsl120 = {XraShaderSourceGlsl, 120, 0};

const SSceneKind kSceneKinds[] = {
    {"Core45", EkOpenGLCoreProfile, nullptr, 4, {XraShaderSourceGlsl, 130, 0}, kModern},
    {"Compatibility45", 0, nullptr, 4, kGlsl120, kModern},
    {"Es32", EkOpenGLES2Profile, nullptr, 3, kGlsl100, kModern},
    {"Es20", EkOpenGLES2Profile, "MESA_GLES_VERSION_OVERRIDE=2.0", 2, kGlsl100, 0},
    {"Gl21", 0, "MESA_GL_VERSION_OVERRIDE=2.1", 2, kGlsl120, kSceneMultisample},
};

constexpr int kSourceSize = 4;
constexpr int kTargetSize = 16;
// tints[1] scales the sampled colour; the colour matrix swaps red and blue.
constexpr float kTint[3] = {1.0f, 0.5f, 0.25f};
constexpr SXraOglColor kBackground = {0.2f, 0.4f, 0.6f, 1.0f};
constexpr SXraOglColor kBlack = {0.0f, 0.0f, 0.0f, 1.0f};
// The fill colour of the compute pass, as written to an 8-bit image.
constexpr SXraOglColor kFill = {0.2f, 0.4f, 0.6f, 1.0f};
constexpr int32_t kCapsCompute = 30;
constexpr int32_t kLimitSamples = 2;

Pixels sourcePixels()
{
    Pixels pixels;
    for (int y = 0; y < kSourceSize; ++y)
        for (int x = 0; x < kSourceSize; ++x)
            pixels.insert(pixels.end(), {static_cast<unsigned char>(x * 60),
                                         static_cast<unsigned char>(y * 60 + 20),
                                         static_cast<unsigned char>(255 - x * 40), 255});
    return pixels;
}

// What the quad shader makes of `source`, stretched over the target.
XraOglScenePicture quadReference(const XraOglScenePicture& source)
{
    XraOglScenePicture expected(kTargetSize, kTargetSize, kBlack);
    for (int y = 0; y < kTargetSize; ++y)
        for (int x = 0; x < kTargetSize; ++x) {
            const int sx = x * source.Width() / kTargetSize;
            const int sy = y * source.Height() / kTargetSize;
            const unsigned char* s = &source.Pixels()[size_t((sy * source.Width() + sx) * 4)];
            expected.Set(x, y,
                         {s[2] * kTint[2] / 255.0f, s[1] * kTint[1] / 255.0f,
                          s[0] * kTint[0] / 255.0f, s[3] / 255.0f});
        }
    return expected;
}

void writeQuadBlock(CXraBuffer* buffer)
{
    CXraUniformBlockWriter writer;
    writer.WriteFloat(1.0f);
    writer.WriteVec2(0.0f, 0.0f);
    const float tints[9] = {0, 0, 0, kTint[0], kTint[1], kTint[2], 0, 0, 0};
    writer.WriteVec3Array(tints, 3);
    const float swapRedBlue[9] = {0, 0, 1, 0, 1, 0, 1, 0, 0};
    writer.WriteMat3(swapRedBlue);
    writer.WriteMat4(CEkMatrix4x4());
    ASSERT_EQ(writer.GetSize(), 176u);
    ASSERT_TRUE(buffer->UploadData(0, writer.GetData(), int32_t(writer.GetSize())));
}

// A single-sampled colour target of the scene's size and what renders into
// it; `samples` above 1 renders into a multisampled render buffer resolved
// into the texture.
struct STarget {
    CXraRef<CXraTexture> texture;
    CXraRef<CXraRenderBuffer> multisampled;
    CXraRef<CXraGraphicsRenderTarget> renderTarget;
};

STarget makeTarget(CXraOglContext* context, const SXraOglColor& clear, int32_t samples = 1)
{
    STarget target;
    target.texture = adoptRef(context->CreateTexture(XraFormatRGBA8, {kTargetSize, kTargetSize}, 1,
                                                     XraTextureRenderTarget));
    SXraColorAttachment attachment = SXraColorAttachment::FromTexture(target.texture.Get());
    if (samples > 1) {
        SXraRenderBufferDesc desc;
        desc.format = XraFormatRGBA8;
        desc.size = {kTargetSize, kTargetSize};
        desc.sampleCount = samples;
        target.multisampled = adoptRef(context->CreateRenderBuffer(desc));
        attachment = SXraColorAttachment::FromRenderBuffer(target.multisampled.Get());
        attachment.SetResolveTexture(target.texture.Get());
    }
    target.renderTarget = adoptRef(CXraGraphicsRenderTarget::Create(attachment, nullptr, 0));
    target.renderTarget->colorLoadAction = XraLoadClear;
    const float color[4] = {clear.red, clear.green, clear.blue, clear.alpha};
    std::copy(color, color + 4, target.renderTarget->clearColor);
    return target;
}

Pixels download(CXraOglContext* context, CXraTexture* texture)
{
    const SXraSize size = texture->GetSize();
    Pixels pixels(size_t(size.width * size.height * 4));
    EXPECT_TRUE(context->DownloadTexture(texture, pixels.data(), uint32_t(size.width * 4), 0, 0,
                                         uint32_t(size.width), uint32_t(size.height), 0, 0));
    return pixels;
}

CXraRef<CXraTexture> uploadedTexture(CXraOglContext* context, const Pixels& pixels, int size)
{
    auto texture = adoptRef(context->CreateTexture(XraFormatRGBA8, {size, size}, 1, 0));
    context->UploadTexture(texture.Get(), pixels.data(), uint32_t(size * 4), 0, 0, uint32_t(size),
                           uint32_t(size), 0, 0);
    return texture;
}

// The textured quad's resources; records its draw into an open graphics
// pass.
class XraQuadDraw {
public:
    XraQuadDraw(CXraOglContext* context, CXraTexture* source)
    {
        m_environment =
            adoptRef(context->CreateTexture(XraFormatRGBA8, {1, 1}, 1, XraTextureCubeMap));
        const unsigned char black[4] = {0, 0, 0, 255};
        for (uint32_t face = 0; face < 6; ++face)
            context->UploadTexture(m_environment.Get(), black, 4, 0, 0, 1, 1, face, 0);
        m_vertices = adoptRef(context->CreateBuffer(XraBufferVertex, XraBufferUpdateStatic, 64));
        const float strip[16] = {-1, -1, 0, 0, 1, -1, 1, 0, -1, 1, 0, 1, 1, 1, 1, 1};
        m_vertices->UploadData(0, strip, sizeof(strip));
        m_block = adoptRef(context->CreateBuffer(XraBufferUniform, XraBufferUpdateDynamic, 176));
        writeQuadBlock(m_block.Get());
        m_sampler = adoptRef(context->CreateSampler(SXraSamplerDesc()));
        const uint32_t stages = XraStageVertexBit | XraStageFragmentBit;
        m_bindings =
            adoptRef(context->CreateShaderResourceBindings(std::vector<SXraShaderResourceBinding>{
                SXraShaderResourceBinding::MakeUniformBuffer(0, stages, m_block.Get()),
                SXraShaderResourceBinding::MakeTexture(1, XraStageFragmentBit, source,
                                                       m_sampler.Get()),
                SXraShaderResourceBinding::MakeTexture(2, XraStageFragmentBit, m_environment.Get(),
                                                       m_sampler.Get())}));
    }

    void Record(CXraCommandBuffer* commands, CXraGraphicsPipelineState* pipeline) const
    {
        commands->SetGraphicsPipelineState(pipeline);
        commands->SetShaderResourceBindings(m_bindings.Get());
        const SXraVertexBufferBinding vertexBinding{m_vertices.Get(), 0};
        commands->SetVertexBuffers(&vertexBinding, 1, nullptr, 0, false);
        commands->Draw(4, 0, 1, 0);
    }

private:
    CXraRef<CXraTexture> m_environment;
    CXraRef<CXraBuffer> m_vertices;
    CXraRef<CXraBuffer> m_block;
    CXraRef<CXraSampler> m_sampler;
    CXraRef<CXraShaderResourceBindings> m_bindings;
};

// Opens a graphics pass over the whole of `target`.
void beginPass(CXraCommandBuffer* commands, const STarget& target)
{
    commands->BeginGraphicsPass(target.renderTarget.Get(), 0);
    commands->SetViewport({0, 0, kTargetSize, kTargetSize, 0, 1});
}

Pixels renderQuad(CXraOglContext* context, CXraGraphicsPipelineState* pipeline, CXraTexture* source)
{
    const XraQuadDraw quad(context, source);
    const STarget target = makeTarget(context, kBlack);
    CXraCommandBuffer* commands = context->BeginCommandEncoding(0);
    if (!commands)
        return {};
    beginPass(commands, target);
    quad.Record(commands, pipeline);
    commands->EndGraphicsPass();
    context->EndCommandEncoding();
    return download(context, target.texture.Get());
}

// Flat-coloured rectangles in pixels of the target (rows from the bottom),
// four vertices each in triangle-strip order: (position, colour) floats.
class XraShapes {
public:
    void AddRect(int x0, int y0, int x1, int y1, const SXraOglColor& color)
    {
        const int corners[4][2] = {{x0, y0}, {x1, y0}, {x0, y1}, {x1, y1}};
        for (const auto& corner : corners)
            m_floats.insert(m_floats.end(), {clip(corner[0]), clip(corner[1]), color.red,
                                             color.green, color.blue, color.alpha});
    }
    void AddTriangle(const float corners[6], const SXraOglColor& color)
    {
        for (int i = 0; i < 3; ++i)
            m_floats.insert(m_floats.end(), {corners[2 * i], corners[2 * i + 1], color.red,
                                             color.green, color.blue, color.alpha});
    }
    CXraRef<CXraBuffer> Buffer(CXraOglContext* context) const
    {
        const int32_t bytes = int32_t(m_floats.size() * sizeof(float));
        auto buffer =
            adoptRef(context->CreateBuffer(XraBufferVertex, XraBufferUpdateStatic, bytes));
        buffer->UploadData(0, m_floats.data(), bytes);
        return buffer;
    }
    static float clip(int pixel) { return float(pixel) * 2.0f / kTargetSize - 1.0f; }

private:
    std::vector<float> m_floats;
};

// The shape pipeline; with `perInstance`, a second buffer moves each
// instance by one (x, y) pair.
SXraGraphicsPipelineDesc shapeDesc(int32_t topology, bool perInstance = false)
{
    SXraGraphicsPipelineDesc desc(SXraRenderTargetFormat::MakeFromList({0}, -1, -1, 0));
    desc.SetShaderStage(XraTestStage("XraTestShape.vert.xsc", XraStageVertex));
    desc.SetShaderStage(XraTestStage("XraTestShape.frag.xsc", XraStageFragment));
    desc.primitiveTopology = topology;
    SXraVertexLayout layout;
    std::vector<SXraVertexBufferLayout> buffers{{24, XraStepPerVertex, 1}};
    std::vector<SXraVertexAttribute> attributes{{XraVertexFloat2, 0, 0, 0, 0},
                                                {XraVertexFloat4, 8, 0, 1, 0}};
    if (perInstance) {
        buffers.push_back({8, XraStepPerInstance, 1});
        attributes.push_back({XraVertexFloat2, 0, 1, 2, 0});
    }
    layout.SetBufferLayouts(buffers);
    layout.SetAttributes(attributes);
    desc.SetVertexLayout(layout);
    return desc;
}

SXraOglColor blend(const SXraOglColor& source, const float sourceFactor[4],
                   const SXraOglColor& destination, const float destinationFactor[4])
{
    return {source.red * sourceFactor[0] + destination.red * destinationFactor[0],
            source.green * sourceFactor[1] + destination.green * destinationFactor[1],
            source.blue * sourceFactor[2] + destination.blue * destinationFactor[2],
            source.alpha * sourceFactor[3] + destination.alpha * destinationFactor[3]};
}

class XraOglSceneTest : public testing::TestWithParam<SSceneKind> {
protected:
    // False when the test ran instead in a process of its own with the
    // kind's override; otherwise the context of the kind is current.
    bool renderHere()
    {
        const SSceneKind& kind = GetParam();
        if (kind.override && !XraOglInOverrideProcess()) {
            XraOglRunCurrentTestWithOverride(kind.override);
            return false;
        }
        m_context = std::make_unique<XraOglTestContext>(kind.flags, &XraOglRecordCalls);
        if (!*m_context) {
            ADD_FAILURE() << "no context";
            return false;
        }
        EXPECT_EQ(m_context->glContext().majorVersion(), kind.majorVersion);
        return true;
    }
    CXraOglContext* context() const { return m_context->get(); }
    CXraRef<CXraOglGraphicsPipelineState> pipeline(const SXraGraphicsPipelineDesc& desc)
    {
        auto made = XraTestPipeline(context(), desc);
        EXPECT_TRUE(made->IsValid());
        return made;
    }
    const char* name() const { return GetParam().name; }
    bool supports(uint32_t part) const { return (GetParam().support & part) != 0; }
    // Whether the context offers `part`, as the table expects.
    bool supports(uint32_t part, bool offered) const
    {
        EXPECT_EQ(offered, supports(part)) << "part " << part;
        return offered;
    }

private:
    std::unique_ptr<XraOglTestContext> m_context;
};

TEST_P(XraOglSceneTest, TexturedQuadMatchesTheCpuWithRealAndEmulatedBlocks)
{
    if (!renderHere())
        return;
    const XraOglScenePicture source(sourcePixels(), kSourceSize, kSourceSize);
    const XraOglScenePicture expected = quadReference(source);
    auto texture = uploadedTexture(context(), source.Pixels(), kSourceSize);

    auto chosen = XraTestQuadPipeline(context());
    ASSERT_TRUE(chosen->IsValid());
    EXPECT_EQ(!chosen->GetProgram()->blockBindings.empty(), supports(kSceneRealBlocks));
    const Pixels chosenPixels = renderQuad(context(), chosen.Get(), texture.Get());
    XraOglExpectPicture(chosenPixels, expected, "the variant the context picks");

    auto emulated = XraTestQuadPipeline(context(), GetParam().plainKey);
    ASSERT_TRUE(emulated->IsValid());
    EXPECT_TRUE(emulated->GetProgram()->blockBindings.empty());
    EXPECT_FALSE(emulated->GetProgram()->emulatedUniforms.empty());
    const Pixels emulatedPixels = renderQuad(context(), emulated.Get(), texture.Get());
    XraOglExpectPicture(emulatedPixels, expected, "emulated blocks");
    EXPECT_EQ(chosenPixels, emulatedPixels);
}

// Source-alpha blending on the left half and constant-colour blending on the
// right half of a cleared target.
TEST_P(XraOglSceneTest, BlendingMixesWithTheTarget)
{
    if (!renderHere())
        return;
    const SXraOglColor translucent = {1.0f, 0.2f, 0.0f, 0.4f};
    const SXraOglColor grey = {0.4f, 0.4f, 0.4f, 1.0f};
    const float constants[4] = {0.25f, 0.5f, 0.75f, 1.0f};
    XraShapes shapes;
    shapes.AddRect(0, 0, 8, 16, translucent);
    shapes.AddRect(8, 0, 16, 16, grey);
    auto vertices = shapes.Buffer(context());

    SXraGraphicsPipelineDesc alphaDesc = shapeDesc(XraTriangleStrip);
    alphaDesc.SetBlendState(0, {1, XraBlendSrcAlpha, XraBlendOneMinusSrcAlpha, XraBlendAdd,
                                XraBlendOne, XraBlendOneMinusSrcAlpha, XraBlendAdd});
    auto alphaBlend = pipeline(alphaDesc);
    SXraGraphicsPipelineDesc constantDesc = shapeDesc(XraTriangleStrip);
    constantDesc.SetBlendState(0, {1, XraBlendConstantColor, XraBlendOne, XraBlendAdd, XraBlendOne,
                                   XraBlendZero, XraBlendAdd});
    auto constantBlend = pipeline(constantDesc);

    const STarget target = makeTarget(context(), kBackground);
    CXraCommandBuffer* commands = context()->BeginCommandEncoding(0);
    ASSERT_NE(commands, nullptr);
    beginPass(commands, target);
    const SXraVertexBufferBinding binding{vertices.Get(), 0};
    commands->SetGraphicsPipelineState(alphaBlend.Get());
    commands->SetVertexBuffers(&binding, 1, nullptr, 0, false);
    commands->Draw(4, 0, 1, 0);
    commands->SetGraphicsPipelineState(constantBlend.Get());
    commands->SetVertexBuffers(&binding, 1, nullptr, 0, false);
    commands->SetBlendConstants(constants[0], constants[1], constants[2], constants[3]);
    commands->Draw(4, 4, 1, 0);
    commands->EndGraphicsPass();
    context()->EndCommandEncoding();

    XraOglScenePicture expected(kTargetSize, kTargetSize, kBackground);
    const float alpha = translucent.alpha;
    const float sourceAlpha[4] = {alpha, alpha, alpha, 1.0f};
    const float inverseAlpha[4] = {1 - alpha, 1 - alpha, 1 - alpha, 1 - alpha};
    expected.Fill(0, 0, 8, 16, blend(translucent, sourceAlpha, kBackground, inverseAlpha));
    const float sourceConstant[4] = {constants[0], constants[1], constants[2], 1.0f};
    const float keepColor[4] = {1.0f, 1.0f, 1.0f, 0.0f};
    expected.Fill(8, 0, 16, 16, blend(grey, sourceConstant, kBackground, keepColor));
    XraOglExpectPicture(download(context(), target.texture.Get()), expected, name());
}

// Two passes with the scissor test: the second pass's clear covers the whole
// target although the first left a scissor rectangle behind. Rectangles are
// given from the top and land counted from the bottom.
TEST_P(XraOglSceneTest, ScissorLimitsDrawsButNotClears)
{
    if (!renderHere())
        return;
    XraShapes shapes;
    shapes.AddRect(0, 0, kTargetSize, kTargetSize, {1.0f, 1.0f, 0.0f, 1.0f});
    auto vertices = shapes.Buffer(context());
    SXraGraphicsPipelineDesc desc = shapeDesc(XraTriangleStrip);
    desc.scissorTestEnable = 1;
    auto scissored = pipeline(desc);
    const SXraScissorRect rects[2] = {{3, 2, 6, 9}, {10, 12, 5, 3}};
    const STarget targets[2] = {makeTarget(context(), kBackground), makeTarget(context(), kBlack)};

    CXraCommandBuffer* commands = context()->BeginCommandEncoding(0);
    ASSERT_NE(commands, nullptr);
    for (int i = 0; i < 2; ++i) {
        beginPass(commands, targets[i]);
        commands->SetGraphicsPipelineState(scissored.Get());
        const SXraVertexBufferBinding binding{vertices.Get(), 0};
        commands->SetVertexBuffers(&binding, 1, nullptr, 0, false);
        commands->SetScissor(rects[i]);
        commands->Draw(4, 0, 1, 0);
        commands->EndGraphicsPass();
    }
    context()->EndCommandEncoding();

    for (int i = 0; i < 2; ++i) {
        XraOglScenePicture expected(kTargetSize, kTargetSize, i == 0 ? kBackground : kBlack);
        const SXraScissorRect& rect = rects[i];
        const int bottom = kTargetSize - rect.y - rect.height;
        expected.Fill(rect.x, bottom, rect.x + rect.width, bottom + rect.height,
                      {1.0f, 1.0f, 0.0f, 1.0f});
        XraOglExpectPicture(download(context(), targets[i].texture.Get()), expected, name());
    }
}

// A triangle over the lower right half, rendered with four samples and
// resolved: pixels on the diagonal hold two of the four standard sample
// positions, (0.375, 0.125) and (0.875, 0.375).
TEST_P(XraOglSceneTest, MultisampledPassResolvesIntoTheTexture)
{
    if (!renderHere())
        return;
    if (!supports(kSceneMultisample, context()->GetLimit(kLimitSamples) >= 4))
        return;
    const SXraOglColor red = {1.0f, 0.0f, 0.0f, 1.0f};
    XraShapes shapes;
    const float lowerRight[6] = {-1, -1, 1, -1, 1, 1};
    shapes.AddTriangle(lowerRight, red);
    auto vertices = shapes.Buffer(context());
    SXraGraphicsPipelineDesc desc = shapeDesc(XraTriangleList);
    desc.sampleCount = 4;
    auto multisampled = pipeline(desc);
    const STarget target = makeTarget(context(), kBlack, 4);
    ASSERT_TRUE(target.multisampled->IsValid());

    CXraCommandBuffer* commands = context()->BeginCommandEncoding(0);
    ASSERT_NE(commands, nullptr);
    beginPass(commands, target);
    commands->SetGraphicsPipelineState(multisampled.Get());
    const SXraVertexBufferBinding binding{vertices.Get(), 0};
    commands->SetVertexBuffers(&binding, 1, nullptr, 0, false);
    commands->Draw(3, 0, 1, 0);
    commands->EndGraphicsPass();
    context()->EndCommandEncoding();

    XraOglScenePicture expected(kTargetSize, kTargetSize, kBlack);
    for (int y = 0; y < kTargetSize; ++y)
        for (int x = y; x < kTargetSize; ++x)
            expected.Set(x, y, x == y ? SXraOglColor{0.5f, 0.0f, 0.0f, 1.0f} : red);
    XraOglExpectPicture(download(context(), target.texture.Get()), expected, name());
}

// Indexed draws from a first index and, where the device has them, with a
// base vertex; instanced draws, indexed and not, move each instance eight
// pixels to the right.
TEST_P(XraOglSceneTest, IndexedAndInstancedDrawsPlaceTheirShapes)
{
    if (!renderHere())
        return;
    const SXraOglColor colors[3] = {
        {1.0f, 0.0f, 0.0f, 1.0f}, {0.0f, 1.0f, 0.0f, 1.0f}, {0.0f, 0.0f, 1.0f, 1.0f}};
    const int rows[3][2] = {{1, 4}, {6, 9}, {11, 14}};
    XraShapes shapes;
    for (int i = 0; i < 3; ++i)
        shapes.AddRect(1, rows[i][0], 4, rows[i][1], colors[i]);
    auto vertices = shapes.Buffer(context());
    const uint16_t indices[12] = {0, 1, 2, 2, 1, 3, 4, 5, 6, 6, 5, 7};
    auto indexBuffer = adoptRef(context()->CreateBuffer(XraBufferIndex, XraBufferUpdateStatic, 24));
    indexBuffer->UploadData(0, indices, sizeof(indices));
    const float offsets[4] = {0.0f, 0.0f, 1.0f, 0.0f};
    auto instanceBuffer =
        adoptRef(context()->CreateBuffer(XraBufferVertex, XraBufferUpdateStatic, 16));
    instanceBuffer->UploadData(0, offsets, sizeof(offsets));
    const bool baseVertex =
        supports(kSceneBaseVertex, context()->IsFeatureSupported(XraFeatureBaseVertex));
    const bool instancing =
        supports(kSceneInstancing, context()->IsFeatureSupported(XraFeatureInstancing));

    auto list = pipeline(shapeDesc(XraTriangleList));
    auto instancedList = pipeline(shapeDesc(XraTriangleList, true));
    auto instancedStrip = pipeline(shapeDesc(XraTriangleStrip, true));
    const STarget target = makeTarget(context(), kBlack);
    CXraCommandBuffer* commands = context()->BeginCommandEncoding(0);
    ASSERT_NE(commands, nullptr);
    beginPass(commands, target);
    const SXraVertexBufferBinding perVertex{vertices.Get(), 0};
    commands->SetGraphicsPipelineState(list.Get());
    commands->SetVertexBuffers(&perVertex, 1, indexBuffer.Get(), 0, false);
    commands->DrawIndexed(6, 6, 0, 1, 0);
    if (baseVertex)
        commands->DrawIndexed(6, 0, 8, 1, 0);
    if (instancing) {
        const SXraVertexBufferBinding both[2] = {perVertex, {instanceBuffer.Get(), 0}};
        commands->SetGraphicsPipelineState(instancedList.Get());
        commands->SetVertexBuffers(both, 2, indexBuffer.Get(), 0, false);
        commands->DrawIndexed(6, 0, 0, 2, 0);
        commands->SetGraphicsPipelineState(instancedStrip.Get());
        commands->SetVertexBuffers(both, 2, nullptr, 0, false);
        commands->Draw(4, 4, 2, 0);
    }
    commands->EndGraphicsPass();
    context()->EndCommandEncoding();

    XraOglScenePicture expected(kTargetSize, kTargetSize, kBlack);
    const bool drawn[3] = {instancing, true, baseVertex};
    for (int i = 0; i < 3; ++i) {
        if (!drawn[i])
            continue;
        expected.Fill(1, rows[i][0], 4, rows[i][1], colors[i]);
        if (instancing && i < 2)
            expected.Fill(9, rows[i][0], 12, rows[i][1], colors[i]);
    }
    XraOglExpectPicture(download(context(), target.texture.Get()), expected, name());
}

// A compute pass fills an image through its block. Alone in its commit, its
// writes stay pending until a download waits for them; followed by a
// graphics pass that samples the image in the same commit, that pass waits
// for them with one barrier.
TEST_P(XraOglSceneTest, ComputeWritesAnImageThatAGraphicsPassSamples)
{
    if (!renderHere())
        return;
    if (!supports(kSceneCompute, context()->HasCapabilityA(kCapsCompute)))
        return;
    SXraComputePipelineDesc computeDesc;
    computeDesc.computeStage = XraTestStage("XraTestFill.comp.xsc", XraStageCompute);
    auto fill = adoptRef(context()->CreateComputePipelineState(computeDesc));
    ASSERT_TRUE(fill->IsValid());
    auto image = adoptRef(context()->CreateTexture(XraFormatRGBA8, {8, 4}, 1, 0));
    auto fillBlock =
        adoptRef(context()->CreateBuffer(XraBufferUniform, XraBufferUpdateDynamic, 64));
    CXraUniformBlockWriter writer;
    writer.WriteVec4(kFill.red, kFill.green, kFill.blue, kFill.alpha);
    fillBlock->UploadData(0, writer.GetData(), int32_t(writer.GetSize()));
    SXraShaderResourceBinding written;
    written.binding = 0;
    written.kind = XraBindingImageWrite;
    written.resource = image.Get();
    auto computeBindings =
        adoptRef(context()->CreateShaderResourceBindings(std::vector<SXraShaderResourceBinding>{
            written, SXraShaderResourceBinding::MakeUniformBuffer(1, 0, fillBlock.Get())}));
    auto recordFill = [&](CXraCommandBuffer* commands) {
        commands->BeginComputePass();
        commands->SetComputePipelineState(fill.Get());
        commands->SetShaderResourceBindings(computeBindings.Get());
        commands->DispatchCompute(1, 1, 1);
        commands->EndComputePass();
    };
    const XraOglScenePicture filled(8, 4, kFill);

    CXraCommandBuffer* commands = context()->BeginCommandEncoding(0);
    ASSERT_NE(commands, nullptr);
    recordFill(commands);
    context()->EndCommandEncoding();
    EXPECT_TRUE(context()->HasIncoherentWrites(image.Get()));
    XraOglExpectPicture(download(context(), image.Get()), filled, name());
    EXPECT_FALSE(context()->HasAnyIncoherentWrites()) << "the download waited for the writes";

    auto quadPipeline = XraTestQuadPipeline(context());
    const XraQuadDraw quad(context(), image.Get());
    const STarget target = makeTarget(context(), kBlack);
    commands = context()->BeginCommandEncoding(0);
    ASSERT_NE(commands, nullptr);
    recordFill(commands);
    beginPass(commands, target);
    quad.Record(commands, quadPipeline.Get());
    commands->EndGraphicsPass();
    XraOglCallLog::Take();
    context()->EndCommandEncoding();
    EXPECT_EQ(XraOglCallLog::Count(XraOglCallLog::Take(), "glMemoryBarrier"), 1);
    EXPECT_FALSE(context()->HasIncoherentWrites(image.Get())) << "the pass waited for the writes";
    XraOglExpectPicture(download(context(), target.texture.Get()), quadReference(filled), name());
}

// A copy of the lower-right 2 x 3 block of the source into the upper left of
// the destination, in rows as uploaded.
TEST_P(XraOglSceneTest, CopyTextureMovesARegion)
{
    if (!renderHere())
        return;
    const Pixels sourceBytes = sourcePixels();
    auto source = uploadedTexture(context(), sourceBytes, kSourceSize);
    auto destination =
        adoptRef(context()->CreateTexture(XraFormatRGBA8, {kSourceSize, kSourceSize}, 1, 0));
    CXraCommandBuffer* commands = context()->BeginCommandEncoding(0);
    ASSERT_NE(commands, nullptr);
    commands->BeginBlitPass();
    commands->CopyTexture(source.Get(), 0, 0, 2, 1, 2, 3, destination.Get(), 0, 0, 0, 0);
    commands->EndBlitPass();
    context()->EndCommandEncoding();
    Pixels copied(2 * 3 * 4);
    ASSERT_TRUE(
        context()->DownloadTexture(destination.Get(), copied.data(), 2 * 4, 0, 0, 2, 3, 0, 0));
    Pixels expected;
    for (int y = 1; y < 4; ++y)
        expected.insert(expected.end(), &sourceBytes[size_t((y * kSourceSize + 2) * 4)],
                        &sourceBytes[size_t((y * kSourceSize + 4) * 4)]);
    EXPECT_EQ(copied, expected) << name();
}

INSTANTIATE_TEST_SUITE_P(ContextKinds, XraOglSceneTest, testing::ValuesIn(kSceneKinds),
                         [](const testing::TestParamInfo<SSceneKind>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
