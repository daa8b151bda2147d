#pragma once

#include "engine/core/kernel/EkResult.h"
#include "engine/render/api/XraBuffer.h"
#include "engine/render/api/XraGraphicsPipelineDesc.h"
#include "engine/render/api/XraRef.h"

#include <cstdint>

struct IEkVideoFrame;
struct IEkVideoFrameAllocator;

// Draws the emulated capture device's test picture: the circling disc of
// EkComputeEmulatedCaptureDisc on a clear background, into a new RGBA8 GPU
// frame. Its pipeline and buffers are made on first use with the render
// context current on the calling thread, and belong to that thread.
class CEkEmulatedCapturePainter {
public:
    static constexpr uint32_t kWidth = 1280;
    static constexpr uint32_t kHeight = 720;

    // A new 1280 x 720 GPU frame from the allocator showing the picture at
    // `timestamp` (microseconds), turned a quarter by its display rotation,
    // stamped with the time. EkErrNoRenderContext without a current context,
    // EkErrGpuResource when the drawing resources cannot be made.
    EkResult draw(int64_t timestamp, IEkVideoFrameAllocator* allocator, IEkVideoFrame** frame);

private:
    bool ensureResources();

    CXraRef<CXraGraphicsPipelineState> m_pipeline;
    CXraRef<CXraBuffer> m_uniforms;
    CXraRef<CXraBuffer> m_vertices;
    CXraRef<CXraBuffer> m_indices;
};
