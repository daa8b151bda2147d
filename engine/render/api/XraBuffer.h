#pragma once

#include "engine/render/api/XraResource.h"

enum EXraBufferUsage : int32_t {
    XraBufferVertex = 1,
    XraBufferIndex = 2,
    XraBufferUniform = 4,
    XraBufferStorage = 8,
};

// How often the contents change: dynamic buffers are rewritten every frame.
enum EXraBufferUpdateKind : int32_t {
    XraBufferUpdateStatic = 0,
    XraBufferUpdateRare = 1,
    XraBufferUpdateDynamic = 2,
};

// GPU memory of a fixed size. Writes are staged by the context and reach the
// GPU at the next commit.
class CXraBuffer : public CXraResource {
public:
    int32_t GetResourceType() const final { return XraResourceBuffer; }
    virtual bool BackendQuery() const = 0;

    int32_t GetUsage() const { return m_usage; }
    int32_t GetUpdateKind() const { return m_updateKind; }
    int32_t GetSize() const { return m_size; }

    // Stages a copy of `length` bytes for [offset, offset + length); false
    // when the buffer is unusable or the range does not fit.
    bool UploadData(int32_t offset, const void* data, int32_t length);

protected:
    CXraBuffer(CXraContext* context, int32_t usage, int32_t updateKind, int32_t size)
        : CXraResource(context), m_usage(usage), m_updateKind(updateKind), m_size(size)
    {
    }

private:
    const int32_t m_usage;
    const int32_t m_updateKind;
    const int32_t m_size;
};
