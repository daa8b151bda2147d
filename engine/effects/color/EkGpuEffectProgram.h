#pragma once

#include "engine/render/api/XraGraphicsPipelineDesc.h"
#include "engine/render/api/XraRef.h"

#include <cstdint>
#include <vector>

// What a built-in GPU effect's program is made of: the stages, served as
// ":/shaders/<name>.vert.xsc" and ":/shaders/<name>.frag.xsc", the number of
// two-float vertex attributes packed in one vertex buffer (locations 0 up),
// the primitive and the blend state of the colour attachment (off unless
// set).
struct SEkGpuProgramDesc {
    const char* vertex = "DrawIdentityTexture2DCommon";
    const char* fragment = nullptr;
    // The fragment stage of the half-float variant, when it has one of its own.
    const char* halfFloatFragment = nullptr;
    int32_t attributeCount = 2;
    // The floats of each attribute, when they are not all pairs; replaces
    // `attributeCount` when given.
    std::vector<int32_t> attributeFloats;
    int32_t topology = XraTriangleStrip;
    SXraBlendState blend = {};
    bool scissor = false;
    // Which faces are dropped; front faces wind counter-clockwise.
    int32_t cullMode = XraCullNone;
    // The colour attachments each draw writes, all in the variant's format.
    int32_t targetCount = 1;
};

// The description of a program of two stages whose vertex buffer packs
// `attributeCount` pairs of floats.
inline SEkGpuProgramDesc EkGpuProgram(const char* vertex, const char* fragment,
                                      int32_t attributeCount = 2)
{
    SEkGpuProgramDesc desc;
    desc.vertex = vertex;
    desc.fragment = fragment;
    desc.attributeCount = attributeCount;
    return desc;
}

// Render-target variants: 0 writes RGBA8 textures, 1 RGBA16F ones.
constexpr int32_t kEkGpuEffectVariantCount = 2;

// One program of an effect, built on first use per render-target variant on
// the render context current on the calling thread. A build that fails
// leaves the slot empty and is tried again on the next request.
class CEkGpuEffectProgram {
public:
    explicit CEkGpuEffectProgram(const SEkGpuProgramDesc& desc) : m_desc(desc) {}

    // True when the variant's pipeline is held, building it when missing.
    bool build(int32_t variant);
    CXraGraphicsPipelineState* pipeline(int32_t variant) const;
    void release();

private:
    SEkGpuProgramDesc m_desc;
    CXraRef<CXraGraphicsPipelineState> m_pipelines[kEkGpuEffectVariantCount];
};

// A variant's pipeline of the description, or null when it cannot be built.
CXraRef<CXraGraphicsPipelineState> EkBuildGpuEffectPipeline(const SEkGpuProgramDesc& desc,
                                                            int32_t variant);

// Blending on, with the same factors and operation for colour and alpha.
SXraBlendState EkBlendState(int32_t sourceFactor, int32_t destinationFactor, int32_t operation);
// Premultiplied source-over: (One, OneMinusSrcAlpha, Add) for colour and alpha.
SXraBlendState EkPremultipliedOverBlend();
