#pragma once

#include "engine/render/image/EkImagePlanes.h"

#include <cstdint>
#include <initializer_list>
#include <vector>

// A host image description passed between the face and segmentation code and
// their image helpers.
struct EkcImageView {
    SEkImagePlanes planes;
    int32_t format = -1;
    int32_t width = 0;
    int32_t height = 0;
};

// A reusable, 64-byte-aligned image buffer: allocated once for the largest of
// its formats at its capacity size (rounded up to 32 KiB so one block serves
// every format), then only re-laid out for each image.
class CEkFaceImageBuffer {
public:
    CEkFaceImageBuffer() = default;
    CEkFaceImageBuffer(const CEkFaceImageBuffer&) = delete;
    CEkFaceImageBuffer& operator=(const CEkFaceImageBuffer&) = delete;
    ~CEkFaceImageBuffer() { release(); }

    // True when new storage was obtained; false for a zero size or an empty
    // list, which leaves the old storage in place.
    bool allocate(int32_t capacityWidth, int32_t capacityHeight, std::initializer_list<int32_t> formats);
    // Lays an image out in the storage (64-byte rows). The caller stays within
    // the capacity.
    void setImage(int32_t format, int32_t width, int32_t height);
    void release();

    bool allocated() const { return m_storage != nullptr; }
    const SEkImagePlanes& planes() const { return m_planes; }
    int32_t capacityWidth() const { return m_capacityWidth; }
    int32_t capacityHeight() const { return m_capacityHeight; }
    int32_t format() const { return m_format; }
    int32_t width() const { return m_width; }
    int32_t height() const { return m_height; }
    EkcImageView view() const { return {m_planes, m_format, m_width, m_height}; }

private:
    uint8_t* m_storage = nullptr;
    SEkImagePlanes m_planes;
    int32_t m_capacityWidth = 0;
    int32_t m_capacityHeight = 0;
    std::vector<int32_t> m_formats;
    int32_t m_format = -1;
    int32_t m_width = 0;
    int32_t m_height = 0;
};

// The square work buffer of the letterbox helper and the segmentation handle:
// formats 4, 5 and 10 at a capacity side, and a layout refused beyond it.
class EkcImageWorkBuffer {
public:
    bool allocate(int32_t capacitySide);
    // False when the image exceeds the capacity side.
    bool setLayout(int32_t format, int32_t width, int32_t height);
    void release() { m_buffer.release(); }

    int32_t capacitySide() const { return m_capacitySide; }
    const SEkImagePlanes& planes() const { return m_buffer.planes(); }
    EkcImageView view() const { return m_buffer.view(); }
    // The buffer itself, for helpers that lay images out within the capacity.
    CEkFaceImageBuffer& buffer() { return m_buffer; }

private:
    CEkFaceImageBuffer m_buffer;
    int32_t m_capacitySide = 0;
};
