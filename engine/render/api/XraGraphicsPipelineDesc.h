#pragma once

#include "engine/render/api/XraRef.h"
#include "engine/render/api/XraRenderTargetFormat.h"
#include "engine/render/api/XraResource.h"
#include "engine/render/api/XraShader.h"
#include "engine/render/api/XraVertexLayout.h"

#include <cstdint>
#include <vector>

enum EXraShaderStageKind : int32_t {
    XraStageNone = -1,
    XraStageVertex = 0,
    XraStageFragment = 1,
    XraStageCompute = 2,
};

enum EXraShaderStageOptions : int32_t {
    // Sample external (platform) textures through the back end's own samplers.
    XraStageSubstituteExternalSamplers = 1,
};

struct SXraShaderStage {
    // XraStageNone in an unset slot.
    int32_t stage = XraStageNone;
    CXraRef<CXraShader> shader;
    int32_t options = 0;
};

enum EXraBlendFactor : int32_t {
    XraBlendZero = 0,
    XraBlendOne = 1,
    XraBlendSrcColor = 2,
    XraBlendOneMinusSrcColor = 3,
    XraBlendDstColor = 4,
    XraBlendOneMinusDstColor = 5,
    XraBlendSrcAlpha = 6,
    XraBlendOneMinusSrcAlpha = 7,
    XraBlendDstAlpha = 8,
    XraBlendOneMinusDstAlpha = 9,
    XraBlendConstantColor = 10,
    XraBlendOneMinusConstantColor = 11,
    XraBlendConstantAlpha = 12,
    XraBlendOneMinusConstantAlpha = 13,
    XraBlendSrcAlphaSaturate = 14,
    XraBlendSrc1Color = 15,
    XraBlendOneMinusSrc1Color = 16,
    XraBlendSrc1Alpha = 17,
    XraBlendOneMinusSrc1Alpha = 18,
};

enum EXraBlendOperation : int32_t {
    XraBlendAdd = 0,
    XraBlendSubtract = 1,
    XraBlendReverseSubtract = 2,
    XraBlendMin = 3,
    XraBlendMax = 4,
};

struct SXraBlendState {
    int32_t enable = 0;
    int32_t srcColorFactor = XraBlendZero;
    int32_t dstColorFactor = XraBlendZero;
    int32_t colorOperation = XraBlendAdd;
    int32_t srcAlphaFactor = XraBlendZero;
    int32_t dstAlphaFactor = XraBlendZero;
    int32_t alphaOperation = XraBlendAdd;
};

// Larger values count as always.
enum EXraCompareOperation : int32_t {
    XraCompareNever = 0,
    XraCompareLess = 1,
    XraCompareEqual = 2,
    XraCompareLessOrEqual = 3,
    XraCompareGreater = 4,
    XraCompareNotEqual = 5,
    XraCompareGreaterOrEqual = 6,
    XraCompareAlways = 7,
};

// Other values count as keep.
enum EXraStencilOperation : int32_t {
    XraStencilZero = 0,
    XraStencilKeep = 1,
    XraStencilReplace = 2,
    XraStencilIncrementClamp = 3,
    XraStencilDecrementClamp = 4,
    XraStencilInvert = 5,
    XraStencilIncrementWrap = 6,
    XraStencilDecrementWrap = 7,
};

struct SXraStencilFaceDesc {
    int32_t compareOperation = XraCompareAlways;
    int32_t failOperation = XraStencilKeep;
    int32_t depthFailOperation = XraStencilKeep;
    int32_t passOperation = XraStencilKeep;
};

enum EXraPrimitiveTopology : int32_t {
    XraTriangleList = 0,
    XraTriangleStrip = 1,
    XraTriangleFan = 2,
    XraLineList = 3,
    XraLineStrip = 4,
    XraPointList = 5,
};

enum EXraCullMode : int32_t { XraCullNone = 0, XraCullFront = 1, XraCullBack = 2 };
enum EXraFrontFace : int32_t { XraFrontFaceCounterClockwise = 0, XraFrontFaceClockwise = 1 };

// Everything a graphics pipeline fixes, with the defaults of a plain
// full-screen pass: no blending, no depth or stencil test, a triangle strip.
struct SXraGraphicsPipelineDesc {
    explicit SXraGraphicsPipelineDesc(const SXraRenderTargetFormat& format);

    // Ignores indices beyond the colour formats.
    void SetColorWriteMask(int32_t index, uint32_t mask);
    void SetBlendState(int32_t index, const SXraBlendState& state);
    // Stores the stage in the slot of its stage number; ignores numbers above 2.
    void SetShaderStage(const SXraShaderStage& stage);
    void SetVertexLayout(const SXraVertexLayout& layout) { vertexLayout = layout; }

    // Kept with the description; no back end reads it.
    int32_t reserved = 0;
    SXraRenderTargetFormat renderTargetFormat;
    // Bit 0 red, 1 green, 2 blue, 3 alpha; one per colour format.
    std::vector<uint32_t> colorWriteMasks;
    std::vector<SXraBlendState> blendStates;
    int32_t sampleCount = 1;
    // Kept with the description; no back end reads it.
    uint8_t reserved8 = 0;
    uint8_t scissorTestEnable = 0;
    uint8_t depthTestEnable = 0;
    uint8_t depthWriteEnable = 1;
    int32_t depthCompareOperation = XraCompareLess;
    uint8_t stencilTestEnable = 0;
    uint32_t stencilWriteMask = 0xFFFFFFFFu;
    uint32_t stencilReadMask = 0xFFFFFFFFu;
    int32_t stencilReference = 0;
    SXraStencilFaceDesc backFaceStencil;
    SXraStencilFaceDesc frontFaceStencil;
    // Vertex, fragment and compute.
    SXraShaderStage stages[3];
    SXraVertexLayout vertexLayout;
    int32_t primitiveTopology = XraTriangleStrip;
    int32_t cullMode = XraCullNone;
    int32_t frontFace = XraFrontFaceCounterClockwise;
    int32_t depthBias = 0;
    float depthBiasSlopeFactor = 0.0f;
};

struct SXraComputePipelineDesc {
    // Kept with the description; no back end reads it.
    int32_t reserved = 0;
    SXraShaderStage computeStage;
};

// Compiled pipelines; the back end keeps the program and a copy of the
// description.
class CXraGraphicsPipelineState : public CXraResource {
public:
    int32_t GetResourceType() const final { return XraResourceGraphicsPipelineState; }

protected:
    explicit CXraGraphicsPipelineState(CXraContext* context) : CXraResource(context) {}
};

class CXraComputePipelineState : public CXraResource {
public:
    int32_t GetResourceType() const final { return XraResourceComputePipelineState; }

protected:
    explicit CXraComputePipelineState(CXraContext* context) : CXraResource(context) {}
};

// False, with a warning, when a set stage has no loaded shader or no vertex
// stage is set.
bool XraValidateGraphicsPipelineDesc(const SXraGraphicsPipelineDesc& desc);
