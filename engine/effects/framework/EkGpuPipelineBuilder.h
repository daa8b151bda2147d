#pragma once

#include "engine/render/api/XraGraphicsPipelineDesc.h"
#include "engine/render/api/XraRef.h"

#include <cstdint>

class CXraContext;

// What a pipeline of the effects' drawing programs is made of: a shader pair
// from ":/shaders/" (name + ".vert.xsc", name + ".frag.xsc") reading float2
// attributes at locations 0 up, packed in one vertex buffer.
struct SEkGpuPipelineSpec {
    const char* vertexShader = nullptr;
    const char* fragmentShader = nullptr;
    int32_t attributeCount = 2;
    int32_t topology = XraTriangleStrip;
    // RGBA16F target, else RGBA8.
    bool halfFloat = false;
    // Premultiplied source-over on attachment 0.
    bool blend = false;
    bool scissor = false;
    int32_t sampleCount = 1;
    // SXraRenderTargetFormat flags of the colour attachment.
    int32_t targetFlags = 0;
};

// The pipeline on the context, or null when a shader cannot be loaded or the
// pipeline cannot be created.
CXraRef<CXraGraphicsPipelineState> EkBuildGpuPipeline(CXraContext* context,
                                                      const SEkGpuPipelineSpec& spec);
