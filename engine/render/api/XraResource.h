#pragma once

#include "engine/core/kernel/EkRefCountedObjBase.h"

#include <cstdint>

class CXraContext;

enum EXraResourceType : int32_t {
    XraResourceBuffer = 0,
    XraResourceTexture = 1,
    XraResourceSampler = 2,
    XraResourceRenderBuffer = 3,
    XraResourceShaderResourceBindings = 5,
    XraResourceGraphicsPipelineState = 6,
    XraResourceComputePipelineState = 7,
    XraResourceCommandBuffer = 8,
};

// Everything a render context creates. A resource registers with its context
// while it lives; a context destroyed first leaves its resources alive but
// without a context, and so unusable.
class CXraResource : public CEkRefCountedObjBase {
public:
    virtual int32_t GetResourceType() const = 0;
    // The back end's own object exists and works.
    virtual bool IsValid() const = 0;

    CXraContext* GetContext() const { return m_context; }
    bool IsUsable() const { return m_context && IsValid(); }

protected:
    explicit CXraResource(CXraContext* context);
    // Resources belong to their context's owner thread; one released on
    // another thread is reported, and still leaves the context's set.
    ~CXraResource() override;

private:
    friend class CXraContext;
    CXraContext* m_context;
};
