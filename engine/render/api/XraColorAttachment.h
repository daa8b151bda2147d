#pragma once

#include "engine/render/api/XraRef.h"
#include "engine/render/api/XraRenderBuffer.h"
#include "engine/render/api/XraSize.h"
#include "engine/render/api/XraTexture.h"

#include <memory>

// Where a multisampled attachment is resolved to. A region width or height
// of 0 reaches the edge.
struct SXraResolveTarget {
    CXraRef<CXraTexture> texture;
    uint16_t face = 0;
    uint16_t level = 0;
    int32_t x = 0;
    int32_t y = 0;
    int32_t width = 0;
    int32_t height = 0;
};

// One colour attachment of a render target: a texture level (or cube face)
// or a render buffer, optionally resolved into a texture.
struct SXraColorAttachment {
    CXraRef<CXraTexture> texture;
    CXraRef<CXraRenderBuffer> renderBuffer;
    uint8_t face = 0;
    uint16_t level = 0;
    // Kept with the attachment; no back end reads it.
    uint8_t reserved = 1;
    std::unique_ptr<SXraResolveTarget> resolve;

    SXraColorAttachment() = default;
    SXraColorAttachment(const SXraColorAttachment& other);
    SXraColorAttachment& operator=(const SXraColorAttachment& other);
    SXraColorAttachment(SXraColorAttachment&&) = default;
    SXraColorAttachment& operator=(SXraColorAttachment&&) = default;

    static SXraColorAttachment FromTexture(CXraTexture* texture);
    static SXraColorAttachment FromRenderBuffer(CXraRenderBuffer* renderBuffer);
    static SXraColorAttachment Empty() { return {}; }

    void SetResolveTexture(CXraTexture* texture);
    void SetResolveRegion(int32_t x, int32_t y, int32_t width, int32_t height);

    // Any out pointer may be null; zeros without a resolve target.
    void GetResolveRegion(int32_t* x, int32_t* y, int32_t* width, int32_t* height) const;
    int32_t GetResolveFace() const { return resolve ? resolve->face : 0; }
    int32_t GetResolveLevel() const { return resolve ? resolve->level : 0; }
    CXraTexture* GetResolveTexture() const { return resolve ? resolve->texture.Get() : nullptr; }

    // The size of the attached texture level or render buffer; (0, 0) when
    // nothing is attached.
    SXraSize GetAttachmentSize() const;
    // The size of the resolve texture's level; (0, 0) without one.
    SXraSize GetResolveTextureSize() const;
    // The size of the resolved region, (0, 0) when there is none or it does
    // not fit both the attachment and the resolve texture.
    SXraSize ComputeResolveSize() const;
    // Rows between the resolve texture's bottom and the resolved image when a
    // device resolves only whole images.
    int32_t GetResolveRowOffset() const;

private:
    SXraResolveTarget& resolveTarget();
};
