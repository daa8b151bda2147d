#pragma once

#include "engine/core/kernel/EkRefCountedObjBase.h"
#include "engine/render/api/XraColorAttachment.h"
#include "engine/render/api/XraRenderTargetFormat.h"

#include <vector>

enum EXraLoadAction : int32_t { XraLoadDefault = 0, XraLoadKeep = 1, XraLoadClear = 2 };

// What a graphics pass renders into, and how the pass starts and ends.
class CXraGraphicsRenderTarget : public CEkRefCountedObjBase {
public:
    static CXraGraphicsRenderTarget* Create(const SXraColorAttachment& colorAttachment,
                                            CXraRenderBuffer* depthStencil, int32_t flags);
    static CXraGraphicsRenderTarget* Create(const std::vector<SXraColorAttachment>& attachments,
                                            CXraRenderBuffer* depthStencil, int32_t flags);

    // True when the target has the attachments `format` describes.
    bool IsCompatible(const SXraRenderTargetFormat& format) const;

    std::vector<SXraColorAttachment> colorAttachments;
    int32_t colorLoadAction = XraLoadDefault;
    float clearColor[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    int32_t colorStoreAction = 1;
    CXraRef<CXraRenderBuffer> depthStencil;
    int32_t depthLoadAction = XraLoadClear;
    float depthClearValue = 1.0f;
    int32_t depthStoreAction = 1;
    int32_t stencilLoadAction = XraLoadClear;
    int32_t stencilClearValue = 0;
    int32_t stencilStoreAction = 1;
    int32_t flags = 0;

private:
    CXraGraphicsRenderTarget() = default;
};

// The common size of the target's attachments; (-1, -1), with a warning when
// two disagree, when there is none.
SXraSize XraComputeRenderTargetSize(const CXraGraphicsRenderTarget* target);
// Reports every attachment whose sample count differs from the pipeline's.
void XraCheckRenderTargetSampleCounts(const CXraGraphicsRenderTarget* target, int32_t sampleCount);
