#pragma once

#include <cstdint>

class CXraBuffer;
class CXraContext;

// A scoped mapping of part of a buffer through its context: the bytes
// written to Data() reach the buffer at the commit after Unmap, which also
// runs on destruction.
class CXraMappedBuffer {
public:
    CXraMappedBuffer(CXraBuffer* buffer, int32_t offset, int32_t length);
    CXraMappedBuffer(const CXraMappedBuffer&) = delete;
    CXraMappedBuffer& operator=(const CXraMappedBuffer&) = delete;
    ~CXraMappedBuffer() { Unmap(); }

    // Null when the buffer is null, has no context, or the mapping was refused.
    void* Data() const { return m_data; }
    void Unmap();

private:
    CXraContext* m_context = nullptr;
    void* m_data = nullptr;
};
