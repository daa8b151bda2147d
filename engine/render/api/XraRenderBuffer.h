#pragma once

#include "engine/render/api/XraResource.h"
#include "engine/render/api/XraSize.h"

enum EXraRenderBufferKind : int32_t { XraRenderBufferColor = 0, XraRenderBufferDepthStencil = 1 };

struct SXraRenderBufferDesc {
    int32_t kind = XraRenderBufferColor;
    // A colour format, a depth format (D16 to D32F), or -1.
    int32_t format = -1;
    // S8, S16 or -1.
    int32_t stencilFormat = -1;
    SXraSize size;
    int32_t sampleCount = 1;
    int32_t flags = 0;
};

// A render target that is never sampled: a multisampled colour buffer or a
// depth/stencil buffer.
class CXraRenderBuffer : public CXraResource {
public:
    int32_t GetResourceType() const final { return XraResourceRenderBuffer; }

    const SXraRenderBufferDesc& GetDesc() const { return m_desc; }
    int32_t GetKind() const { return m_desc.kind; }
    int32_t GetFormat() const { return m_desc.format; }
    int32_t GetStencilFormat() const { return m_desc.stencilFormat; }
    const SXraSize& GetSize() const { return m_desc.size; }
    int32_t GetSampleCount() const { return m_desc.sampleCount; }
    bool HasDepth() const;
    bool HasStencil() const;

protected:
    CXraRenderBuffer(CXraContext* context, const SXraRenderBufferDesc& desc)
        : CXraResource(context), m_desc(desc)
    {
    }

private:
    const SXraRenderBufferDesc m_desc;
};
