#pragma once

#include "engine/render/image/EkImagePlanes.h"

#include <atomic>
#include <cstdint>

// A counted host image with rows aligned to 4 bytes in one 64-byte aligned
// block. A size or format that gives no planes leaves it without a block and
// with a zero layout; so does a failed allocation.
struct SEkHostImageBuffer {
    static SEkHostImageBuffer* create(int32_t width, int32_t height, int32_t pixelFormat);

    void addRef() { refCount.fetch_add(1); }
    // The last release frees the block and the record.
    void release();

    std::atomic<int32_t> refCount{1};
    int32_t width = 0;
    int32_t height = 0;
    int32_t pixelFormat = -1;
    uint8_t* buffer = nullptr;
    SEkImagePlanes planes;

private:
    SEkHostImageBuffer() = default;
    ~SEkHostImageBuffer();
};
