#pragma once

#include "engine/core/geometry/EkMatrix4x4.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

class CEkTransform;

// Appends the members of a uniform block in the std140 layout, either into
// memory the caller mapped (no checks, no allocation) or into a heap block of
// its own that grows in 256-byte steps. Offsets count within the whole
// buffer: the cursor starts at the base offset, where `data` points.
class CXraUniformBlockWriter {
public:
    // Without memory the writer owns a block, empty at first.
    explicit CXraUniformBlockWriter(void* data = nullptr, uint32_t baseOffset = 0)
        : m_data(static_cast<unsigned char*>(data)), m_owned(data == nullptr),
          m_baseOffset(baseOffset), m_cursor(baseOffset)
    {
    }
    ~CXraUniformBlockWriter()
    {
        if (m_owned)
            std::free(m_data);
    }
    CXraUniformBlockWriter(const CXraUniformBlockWriter&) = delete;
    CXraUniformBlockWriter& operator=(const CXraUniformBlockWriter&) = delete;

    void WriteFloat(float x) { store<4>(&x, 4); }
    void WriteInt(int32_t i) { store<4>(&i, 4); }
    void WriteVec2(float x, float y)
    {
        const float v[2] = {x, y};
        store<8>(v, sizeof(v));
    }
    void WriteVec3(float x, float y, float z)
    {
        const float v[3] = {x, y, z};
        store<16>(v, sizeof(v));
    }
    void WriteIVec3(int32_t i, int32_t j, int32_t k)
    {
        const int32_t v[3] = {i, j, k};
        store<16>(v, sizeof(v));
    }
    void WriteVec4(float x, float y, float z, float w)
    {
        const float v[4] = {x, y, z, w};
        store<16>(v, sizeof(v));
    }
    // Column-major: two columns of two floats.
    void WriteMat2(const float* m) { columns(m, 2, 2); }
    // Column-major: three columns of three floats.
    void WriteMat3(const float* m) { columns(m, 3, 3); }
    // As a mat3: columns (m11, m12, m13), (m21, m22, m23), (dx, dy, m33).
    void WriteTransform(const CEkTransform& t);
    void WriteMat4(const CEkMatrix4x4& m) { store<16>(m.constData(), 16 * sizeof(float)); }
    void WriteFloatArray(const float* values, uint32_t count) { columns(values, count, 1); }
    void WriteVec2Array(const float* values, uint32_t count) { columns(values, count, 2); }
    void WriteVec3Array(const float* values, uint32_t count) { columns(values, count, 3); }
    void WriteVec4Array(const float* values, uint32_t count) { store<16>(values, 16u * count); }

    // Where the block's bytes start (null in owned mode until the first
    // write, or after a failed growth) and how many were written.
    const void* GetData() const { return m_data; }
    uint32_t GetSize() const { return m_cursor - m_baseOffset; }
    uint32_t GetCursor() const { return m_cursor; }
    uint32_t GetCapacity() const { return m_capacity; }
    bool IsOwned() const { return m_owned; }

private:
    // Room for `size` bytes at the cursor aligned to `Alignment`, past which
    // the cursor moves; in owned mode after growing the block, and null (the
    // cursor staying) when growing fails.
    template <uint32_t Alignment>
    unsigned char* reserve(uint32_t size)
    {
        const uint32_t aligned = (m_cursor + Alignment - 1) & ~(Alignment - 1);
        const uint32_t offset = aligned - m_baseOffset;
        if (m_owned && offset + size > m_capacity && !grow(offset + size))
            return nullptr;
        m_cursor = aligned + size;
        return m_data + offset;
    }
    template <uint32_t Alignment>
    void store(const void* value, uint32_t size)
    {
        if (unsigned char* target = reserve<Alignment>(size))
            std::memcpy(target, value, size);
    }
    // `count` values of `components` floats, each in a 16-byte slot whose
    // unused words keep what they held.
    void columns(const float* values, uint32_t count, uint32_t components)
    {
        unsigned char* slot = reserve<16>(16 * count);
        for (uint32_t i = 0; slot && i < count; ++i)
            std::memcpy(slot + 16 * i, values + i * components, components * sizeof(float));
    }
    // Inline, like every step of a write: the writer then stays in registers.
    bool grow(uint32_t needed)
    {
        const uint32_t capacity = (needed + 255) / 256 * 256;
        void* grown = std::realloc(m_data, capacity);
        if (!grown) {
            std::free(m_data);
            m_data = nullptr;
            m_capacity = 0;
            return false;
        }
        m_data = static_cast<unsigned char*>(grown);
        m_capacity = capacity;
        return true;
    }

    unsigned char* m_data;
    bool m_owned;
    uint32_t m_capacity = 0;
    uint32_t m_baseOffset;
    uint32_t m_cursor;
};
