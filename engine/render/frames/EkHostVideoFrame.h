#pragma once

#include "engine/render/frames/EkBaseVideoFrame.h"

// A frame whose planes lie in one aligned block of its own (made only by the
// host frame allocator, which lays the planes out in it).
class CEkHostVideoFrame : public CEkBaseVideoFrame {
public:
    // Takes the block (EkAllocHostImageBlock) that planes.planes[0] starts.
    CEkHostVideoFrame(const SEkImagePlanes& planes, int32_t pixelFormat,
                      const SEkImagePosition& position, const SEkRational& pixelAspectRatio,
                      const SEkRational& proxyScale, int32_t displayRotation);

    EkResult GetHostPlanes(SEkImagePlanes* planes) override;
    CXraTexture* GetTexture() override { return nullptr; }

private:
    ~CEkHostVideoFrame() override;

    SEkImagePlanes m_planes;
};

// Presents planes laid out by its creator as a frame. With a block, the
// wrapper owns it and frees it at its last release; without one, the creator
// keeps the pixels alive as long as the frame lives.
class CEkHostVideoFrameWrapper : public CEkBaseVideoFrame {
public:
    CEkHostVideoFrameWrapper(void* ownedBlock, const SEkImagePlanes& planes, int32_t pixelFormat,
                             int32_t width, int32_t height, const SEkRational& pixelAspectRatio,
                             int32_t displayRotation);

    EkResult GetHostPlanes(SEkImagePlanes* planes) override;
    CXraTexture* GetTexture() override { return nullptr; }

private:
    ~CEkHostVideoFrameWrapper() override;

    void* m_ownedBlock;
    SEkImagePlanes m_planes;
};
