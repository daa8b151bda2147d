/*
 * Checks the store of GPU objects that a layered 3D scene is drawn with, and the keys under which
 * its pipeline sets are cached. The fixture tests run against a real OpenGL core profile context:
 * each makes its own resources object, calls init() first and then asks for textures, buffers and
 * pipeline sets, comparing pointers and live resource counts to see what is shared, kept or made
 * again. The plain tests need no context; they look at how blend modes, layers and scene
 * properties become key fields, and at what happens when init() finds no context.
 */
#include "engine/storyboard3d/renderer/EkStoryboard3DRenderResources.h"
#include "engine/render/api/XraBuffer.h"
#include "engine/render/api/XraTexture.h"
#include "engine/render/frames/EkBlendStatePresets.h"
#include "engine/render/opengl/EkOpenGLContext.h"
#include "engine/storyboard3d/effect/EkStoryboard3DFrameState.h"
#include "engine/storyboard3d/scene/EkStoryboard3DLayer.h"
#include "tests/engine/render/opengl/XraOglTestContext.h"
#include "tests/support/EkLogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>

namespace {

using Kind = EkStoryboard3DProgramKind;

// The same numbers serve to ask the context about a feature and to mask it, so a flag and its
// fallback are tested through one index.
constexpr int32_t kFeatureMultisampledRenderBuffers = 6;
constexpr int32_t kFeatureUint32Indices = 15;
constexpr int32_t kFeatureUniformBuffers = 26;

// Fails every buffer it is asked for while `failing` is set.
class CFailingBufferResources : public CEkStoryboard3DRenderResources {
public:
    // It starts out false so that init(), which makes buffers of its own, can succeed; a test then
    // turns it on and off to choose which requests fail.
    bool failing = false;

protected:
    CXraBuffer* createBuffer(int32_t usage, int32_t updateKind, int32_t size) override
    {
        // A null pointer is how a failed creation looks to the base class, so its error paths run
        // without the driver having to fail.
        return failing ? nullptr
                       : CEkStoryboard3DRenderResources::createBuffer(usage, updateKind, size);
    }
};

class EkStoryboard3DRenderResourcesTest : public ::testing::Test {
protected:
    // A fatal failure in SetUp makes GoogleTest skip the test body, so no test goes on to use a
    // missing context.
    void SetUp() override { ASSERT_TRUE(m_context); }

    std::array<uint8_t, 4> pixel(CXraTexture* texture)
    {
        // The starting value is neither the white nor the clear colour, so a download that writes
        // nothing cannot pass for either.
        std::array<uint8_t, 4> rgba{{0x55, 0x55, 0x55, 0x55}};
        EXPECT_TRUE(m_context->DownloadTexture(texture, rgba.data(), 4, 0, 0, 1, 1, 0, 0));
        return rgba;
    }

    XraOglTestContext m_context{EkOpenGLCoreProfile};
    EkLogCapture m_log;
};

// Everything but the two arguments is fixed, so two calls with the same arguments give equal keys,
// and any difference comes from what the test passed.
SEkStoryboard3DPipelineKey keyOf(int32_t blendPreset, int32_t attributes = 3)
{
    SEkStoryboard3DPipelineKey key;
    key.depthTest = true;
    key.polygonOffsetFactor = 1.0f;
    key.polygonOffsetUnits = 2.0f;
    key.blendPreset = blendPreset;
    key.vertexAttributes = attributes;
    return key;
}

} // namespace

// The flags follow the context, and masking a feature reaches its fallback.
TEST_F(EkStoryboard3DRenderResourcesTest, CapabilityFlagsComeFromTheContext)
{
    CEkStoryboard3DRenderResources resources;
    ASSERT_EQ(resources.init(), EkOk);
    const SEkStoryboard3DCapabilities& caps = resources.capabilities();
    // The flags are compared with the context's own answers and not with constants. Multisampling
    // is stored as a negative, hence the inverted test.
    EXPECT_EQ(caps.supportsUint32Indices, m_context->IsFeatureSupported(kFeatureUint32Indices));
    EXPECT_EQ(caps.useUniformBuffers, m_context->IsFeatureSupported(kFeatureUniformBuffers));
    EXPECT_EQ(caps.noMultisampling,
              !m_context->IsFeatureSupported(kFeatureMultisampledRenderBuffers));
    // The sample count is capped at 4: a limit of 8 gives 4, and a limit of 2 stays 2.
    EXPECT_EQ(caps.maxSamples, std::min(m_context->GetLimit(XraLimitMaxSamples), 4));
    EXPECT_EQ(caps.supportsDepth24, m_context->GetDepthFormatCaps(XraFormatD24));
    // llvmpipe has all three; the mask takes them away.
    EXPECT_TRUE(caps.supportsUint32Indices && caps.useUniformBuffers && !caps.noMultisampling);
    // The check above shows that the features were there before, so the change after masking must
    // come from the mask.
    for (const int32_t feature :
         {kFeatureUint32Indices, kFeatureUniformBuffers, kFeatureMultisampledRenderBuffers})
        m_context->SetFeatureMaskedForTesting(feature, true);
    // init() has to run again, because the flags are read at that point and do not follow the
    // context by themselves.
    ASSERT_EQ(resources.init(), EkOk);
    EXPECT_FALSE(resources.capabilities().supportsUint32Indices);
    EXPECT_FALSE(resources.capabilities().useUniformBuffers);
    EXPECT_TRUE(resources.capabilities().noMultisampling);
    EXPECT_FALSE(resources.capabilities().multisampledRenderToTexture);
    for (const int32_t feature :
         {kFeatureUint32Indices, kFeatureUniformBuffers, kFeatureMultisampledRenderBuffers})
        m_context->SetFeatureMaskedForTesting(feature, false);
}

TEST_F(EkStoryboard3DRenderResourcesTest, DefaultTexturesAndBuffersHoldTheirValues)
{
    CEkStoryboard3DRenderResources resources;
    ASSERT_EQ(resources.init(), EkOk);
    EXPECT_EQ(pixel(resources.whiteTexture()), (std::array<uint8_t, 4>{{0xFF, 0xFF, 0xFF, 0xFF}}));
    EXPECT_EQ(pixel(resources.clearTexture()), (std::array<uint8_t, 4>{{0, 0, 0, 0}}));
    ASSERT_NE(resources.defaultPositionNormalBuffer(), nullptr);
    // 24 bytes are six 4-byte floats, enough for one position and one normal.
    EXPECT_EQ(resources.defaultPositionNormalBuffer()->GetSize(), 24);
    EXPECT_EQ(resources.sourceQuadBuffer()->GetSize(), 80);
    EXPECT_NE(resources.nearestSampler(), resources.linearSampler());
    EXPECT_NE(resources.getSourceImagePipeline(false, false), nullptr);
    EXPECT_NE(resources.getSourceImagePipeline(true, false), nullptr);
    // Asking twice with the same arguments must return the same sampler object. A first argument
    // of 3 is outside what is accepted and gives null.
    EXPECT_EQ(resources.getSampler(1, 2, 3), resources.getSampler(1, 2, 3));
    EXPECT_EQ(resources.getSampler(3, 0, 0), nullptr);
}

// Equal keys share a set; a different blending makes another; every kind
// builds on llvmpipe with the shared buffers its program reads.
TEST_F(EkStoryboard3DRenderResourcesTest, EqualKeysShareASetAndEveryKindBuilds)
{
    CEkStoryboard3DRenderResources resources;
    ASSERT_EQ(resources.init(), EkOk);
    const SEkStoryboard3DPipelineSet* normal = resources.getPipelineSet(Kind::NoShading, keyOf(1));
    ASSERT_NE(normal, nullptr);
    // The same pointer shows that the set was found again and not rebuilt. The multiply set has
    // pipelines of its own but the same uniform buffer, since that belongs to the program kind and
    // not to the key.
    EXPECT_EQ(resources.getPipelineSet(Kind::NoShading, keyOf(1)), normal);
    const SEkStoryboard3DPipelineSet* multiply =
        resources.getPipelineSet(Kind::NoShading, keyOf(2));
    ASSERT_NE(multiply, nullptr);
    EXPECT_NE(multiply, normal);
    EXPECT_NE(multiply->frontFacePipeline.Get(), normal->frontFacePipeline.Get());
    EXPECT_EQ(multiply->vertexUniformBuffer.Get(), normal->vertexUniformBuffer.Get());
    // Three requests with two different keys leave two sets.
    EXPECT_EQ(resources.pipelineSetCount(Kind::NoShading), 2u);

    for (int32_t k = 0; k < kEkStoryboard3DProgramKindCount; ++k) {
        const Kind kind = Kind(k);
        // 31 sets all five attribute bits, so every kind finds the vertex inputs it needs,
        // whichever ones its program reads.
        const SEkStoryboard3DPipelineSet* set = resources.getPipelineSet(kind, keyOf(1, 31));
        ASSERT_NE(set, nullptr) << k;
        EXPECT_TRUE(set->frontFacePipeline && set->backFacePipeline) << k;
        EXPECT_NE(set->frontFacePipeline.Get(), set->backFacePipeline.Get()) << k;
        EXPECT_EQ(
            set->vertexUniformBuffer.Get(),
            resources.getCommonUniformBuffer(kind, CEkStoryboard3DRenderResources::VertexStage));
        // Only the kinds that read bones or a normal map may hold the matching shared buffer; for
        // the others the pointer must stay null.
        const bool bones = k == 2 || k == 6 || k == 7;
        const bool normalMap = k == 4 || k == 7;
        EXPECT_EQ(set->boneUniformBuffer.Get(), bones ? resources.getBoneUniformBuffer() : nullptr)
            << k;
        EXPECT_EQ(set->hasNormalMapUniformBuffer.Get(),
                  normalMap ? resources.getHasNormalMapUniformBuffer() : nullptr)
            << k;
    }
    EXPECT_EQ(resources.getBoneUniformBuffer()->GetSize(), 16384);
    // Blocks are bound in whole vec4s: kind 5's 404-byte block gets 416.
    EXPECT_EQ(resources
                  .getCommonUniformBuffer(Kind::BicubicStandardShading,
                                          CEkStoryboard3DRenderResources::FragmentStage)
                  ->GetSize(),
              416);
    // Stage 3 is not a valid stage, and it gives null and not a buffer.
    EXPECT_EQ(resources.getCommonUniformBuffer(Kind::NoShading, 3), nullptr);
}

TEST(EkStoryboard3DPipelineKey, BlendingModesMapToTheirPresets)
{
    struct SCase {
        int32_t mode;
        int32_t preset;
        int32_t src, dst, operation;
    };
    // A preset is its mode plus one, which leaves preset 0 free to mean no blending. Reverse
    // subtract takes the source away from the destination.
    const SCase cases[] = {
        {0, 1, XraBlendOne, XraBlendOneMinusSrcAlpha, XraBlendAdd},
        {1, 2, XraBlendDstColor, XraBlendOneMinusSrcAlpha, XraBlendAdd},
        {2, 3, XraBlendOne, XraBlendOne, XraBlendReverseSubtract},
        {3, 4, XraBlendOne, XraBlendOneMinusSrcColor, XraBlendAdd},
        {4, 5, XraBlendOne, XraBlendOne, XraBlendAdd},
        {5, 6, XraBlendOneMinusDstColor, XraBlendOneMinusSrcColor, XraBlendAdd},
    };
    for (const SCase& c : cases) {
        ASSERT_EQ(EkStoryboard3DBlendPreset(c.mode), c.preset) << c.mode;
        const SXraBlendState state = EkMakeBlendState(c.preset);
        EXPECT_TRUE(state.enable) << c.mode;
        EXPECT_EQ(state.srcColorFactor, c.src) << c.mode;
        EXPECT_EQ(state.dstColorFactor, c.dst) << c.mode;
        EXPECT_EQ(state.colorOperation, c.operation) << c.mode;
        // Only the colour depends on the mode. Alpha builds up in the same way for all six: a
        // source of 0.5 over 0.5 gives 0.5 + 0.5 * (1 - 0.5) = 0.75.
        EXPECT_EQ(state.srcAlphaFactor, XraBlendOne) << c.mode;
        EXPECT_EQ(state.dstAlphaFactor, XraBlendOneMinusSrcAlpha) << c.mode;
        EXPECT_EQ(state.alphaOperation, XraBlendAdd) << c.mode;
    }
}

// A mode the renderer cannot blend logs once per key and draws unblended.
TEST(EkStoryboard3DPipelineKey, UnknownBlendingModeLogsOnceAndTurnsBlendingOff)
{
    EkLogCapture log;
    CEkStoryboard3DLayer layer(nullptr);
    // Modes 0 to 5 have presets, so 6 is the first one without.
    layer.blendingMode = 6;
    layer.polygonOffsetFactor = 1.5f;
    layer.polygonOffsetUnits = -2.0f;
    CEkStoryboard3DPlaneLayerInfo info(&layer, 0.0);
    SEkStoryboard3DFrameState frame;
    frame.multisample = true;
    frame.colorBufferSlot = 1;
    const SEkStoryboard3DPipelineKey key = EkStoryboard3DMakePipelineKey(frame, info);
    // The fallback is preset 0, and the rest of the key is still filled in from the frame and the
    // layer, so the layer can be drawn.
    EXPECT_EQ(key.blendPreset, 0);
    EXPECT_FALSE(EkMakeBlendState(key.blendPreset).enable);
    EXPECT_TRUE(key.multisample);
    EXPECT_FALSE(key.depthTest);
    EXPECT_EQ(key.colorFormat, 9);
    EXPECT_EQ(key.polygonOffsetFactor, 1.5f);
    EXPECT_EQ(key.polygonOffsetUnits, -2.0f);
    // An invalid info brings no mesh fields.
    EXPECT_EQ(key.topology, 0);
    EXPECT_EQ(key.vertexAttributes, 0);
    const std::string text = log.text();
    const std::string message = "Can't support blend mode type = 6 in storyboard3d.";
    ASSERT_NE(text.find(message), std::string::npos) << text;
    // The second search starts one character after the first match, so finding nothing means that
    // the message was logged exactly once.
    EXPECT_EQ(text.find(message, text.find(message) + 1), std::string::npos) << text;
}

TEST(EkStoryboard3DPipelineKey, EqualKeysHashEqual)
{
    SEkStoryboard3DPipelineKey a = keyOf(1), b = keyOf(1);
    // 0.0f and -0.0f compare equal but differ in their sign bit. A hash over the raw bytes would
    // give equal keys different hashes, which a hash table does not allow: the lookup would miss
    // and a second set would be built.
    a.polygonOffsetFactor = 0.0f;
    b.polygonOffsetFactor = -0.0f;
    EXPECT_EQ(a, b);
    EXPECT_EQ(SEkStoryboard3DPipelineKeyHash()(a), SEkStoryboard3DPipelineKeyHash()(b));
    b.colorFormat = 9;
    EXPECT_NE(a, b);
}

// Skinned models take the bone kinds, maps the advanced ones.
TEST(EkStoryboard3DPipelineKey, SceneKindsFollowShadingSkinningAndMaps)
{
    struct SCase {
        bool standard, skinned, maps;
        Kind kind;
        int32_t attributes;
    };
    // The attributes are a bit mask: 3 is the base, shading adds 4, skinning 8 and maps 16, so a
    // shaded and skinned model with maps has 3 + 4 + 8 + 16 = 31. Without shading the maps are
    // ignored, which is why the second case is 3 + 8 = 11.
    const SCase cases[] = {
        {false, false, false, Kind::NoShading, 3},
        {false, true, true, Kind::BoneAnimationNoShading, 11},
        {true, false, true, Kind::AdvancedShading, 23},
        {true, true, true, Kind::BoneAnimationAdvancedShading, 31},
        {true, false, false, Kind::StandardShading, 7},
        {true, true, false, Kind::BoneAnimationStandardShading, 15},
    };
    for (const SCase& c : cases) {
        const SEkStoryboard3DScenePipelineKind made =
            EkStoryboard3DScenePipelineKind(c.standard, c.skinned, c.maps);
        EXPECT_EQ(made.kind, c.kind) << int(c.kind);
        EXPECT_EQ(made.vertexAttributes, c.attributes) << int(c.kind);
    }
}

// Trimming drops the sets and the shared buffers; the next draw makes them
// again. Re-initialising keeps the normal signs and the sets and replaces
// the defaults.
TEST_F(EkStoryboard3DRenderResourcesTest, TrimDropsSetsAndReinitKeepsNormalSigns)
{
    CEkStoryboard3DRenderResources resources;
    ASSERT_EQ(resources.init(), EkOk);
    // The count is taken after init(), so it covers the defaults alone and is the level that
    // trimming has to return to.
    const size_t base = m_context->GetLiveResourceCount();
    ASSERT_NE(resources.getPipelineSet(Kind::BoneAnimationAdvancedShading, keyOf(1, 31)), nullptr);
    const size_t withSet = m_context->GetLiveResourceCount();
    EXPECT_GT(withSet, base);
    // Asking again creates nothing.
    ASSERT_NE(resources.getPipelineSet(Kind::BoneAnimationAdvancedShading, keyOf(1, 31)), nullptr);
    EXPECT_EQ(m_context->GetLiveResourceCount(), withSet);

    // These pointers are kept only to compare identity later; after the second init() the old
    // white texture must not be used through its pointer.
    CXraBuffer* front = resources.normalSignFront();
    CXraBuffer* back = resources.normalSignBack();
    CXraTexture* white = resources.whiteTexture();
    ASSERT_EQ(resources.init(), EkOk);
    EXPECT_EQ(resources.normalSignFront(), front);
    EXPECT_EQ(resources.normalSignBack(), back);
    EXPECT_NE(resources.whiteTexture(), white);
    EXPECT_EQ(resources.pipelineSetCount(Kind::BoneAnimationAdvancedShading), 1u);

    resources.trim();
    EXPECT_EQ(resources.pipelineSetCount(Kind::BoneAnimationAdvancedShading), 0u);
    // Being back at the base count shows that the set's pipelines and the shared buffers were all
    // released, and nothing else was.
    EXPECT_EQ(m_context->GetLiveResourceCount(), base);
    EXPECT_EQ(resources.normalSignFront(), front);
    ASSERT_NE(resources.getPipelineSet(Kind::BoneAnimationAdvancedShading, keyOf(1, 31)), nullptr);
    // Building the same set again must reach the same count as before, so a round of trimming and
    // rebuilding leaves nothing behind.
    EXPECT_EQ(m_context->GetLiveResourceCount(), withSet);
}

TEST_F(EkStoryboard3DRenderResourcesTest, FailingBufferCreationLogsAndIsRetried)
{
    CFailingBufferResources resources;
    // init() runs while buffers can still be made; the failures are meant for the requests that
    // come after it.
    ASSERT_EQ(resources.init(), EkOk);
    resources.failing = true;
    EXPECT_EQ(resources.getCommonUniformBuffer(Kind::StandardShading,
                                               CEkStoryboard3DRenderResources::VertexStage),
              nullptr);
    // The text has to match the logged message letter for letter, including its spelling.
    EXPECT_TRUE(m_log.contains("Get shader common ubo for stroyboard 3d failed!"));
    EXPECT_EQ(resources.getBoneUniformBuffer(), nullptr);
    EXPECT_TRUE(m_log.contains("Get bone animation common ubo failed, in stroyboard 3d"));
    EXPECT_EQ(resources.getPipelineSet(Kind::BoneAnimationNoShading, keyOf(1, 11)), nullptr);
    // A set that could not be completed is not kept. If it were, the broken entry would be
    // returned on every later request and the retry below could not work.
    EXPECT_EQ(resources.pipelineSetCount(Kind::BoneAnimationNoShading), 0u);

    // Nothing is reset between the two halves: the same object has to recover as soon as buffers
    // can be made again.
    resources.failing = false;
    EXPECT_NE(resources.getCommonUniformBuffer(Kind::StandardShading,
                                               CEkStoryboard3DRenderResources::VertexStage),
              nullptr);
    EXPECT_NE(resources.getBoneUniformBuffer(), nullptr);
    EXPECT_NE(resources.getPipelineSet(Kind::BoneAnimationNoShading, keyOf(1, 11)), nullptr);
}

TEST(EkStoryboard3DRenderResources, InitWithoutAContextFails)
{
    CEkStoryboard3DRenderResources resources;
    EXPECT_EQ(resources.init(), EkErrNoRenderContext);
    // After a failed init() a request must still be harmless and return null, since a caller may
    // ask without having looked at the result.
    EXPECT_EQ(resources.getPipelineSet(Kind::NoShading, keyOf(1)), nullptr);
}
