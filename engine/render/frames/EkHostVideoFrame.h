#pragma once

#include "engine/render/frames/EkBaseVideoFrame.h"

// A frame whose planes lie in one block of its own, starting on a 64-byte
// boundary; made only by the host frame allocator. The frame record sits at
// the front of that block, before the planes, so that a frame costs one
// allocation.
class CEkHostVideoFrame : public CEkBaseVideoFrame {
public:
    // A frame with rows padded to a multiple of rowAlignment and uninitialised
    // pixels; null when the memory cannot be had. The format must have host
    // planes and the size must be positive.
    static CEkHostVideoFrame* create(int32_t pixelFormat, const SEkImagePosition& position,
                                     uint32_t rowAlignment, const SEkRational& pixelAspectRatio,
                                     const SEkRational& proxyScale, int32_t displayRotation);

    EkResult GetHostPlanes(SEkImagePlanes* planes) override;
    CXraTexture* GetTexture() override { return nullptr; }

    // The record is the block's start: freeing it frees the planes too.
    static void operator delete(void* frame) noexcept;

private:
    static void* operator new(size_t, void* block) noexcept { return block; }
    CEkHostVideoFrame() = default;
    ~CEkHostVideoFrame() override = default;

    SEkImagePlanes m_planes;
};

// Presents planes laid out by its creator as a frame. With a block, the
// wrapper owns it and frees it at its last release; without one, the creator
// keeps the pixels alive as long as the frame lives.
class CEkHostVideoFrameWrapper : public CEkBaseVideoFrame {
public:
    CEkHostVideoFrameWrapper(void* ownedBlock, const SEkImagePlanes& planes, int32_t pixelFormat,
                             int32_t width, int32_t height, const SEkRational& pixelAspectRatio,
                             int32_t displayRotation, const SEkRational& proxyScale = {1, 1});

    EkResult GetHostPlanes(SEkImagePlanes* planes) override;
    CXraTexture* GetTexture() override { return nullptr; }

private:
    ~CEkHostVideoFrameWrapper() override;

    void* m_ownedBlock;
    SEkImagePlanes m_planes;
};
