#pragma once

#include "engine/render/frames/EkVideoFrame.h"

// Allocates host frames with rows padded to a multiple of the row alignment
// (0 means 4). It keeps no other state: any thread may use it, and frames may
// outlive it.
class CEkHostVideoFrameAllocator : public CEkLightUnknown, public IEkVideoFrameAllocator {
public:
    explicit CEkHostVideoFrameAllocator(int32_t rowAlignment) : m_rowAlignment(rowAlignment) {}

    EK_DECLARE_IUNKNOWN

    EkResult NonDelegatingQueryInterface(const SEkGuid& iid, void** object) override;

    // EkErrInvalidArg for a format without host planes, a size or ratio part
    // that is not positive; EkErrOutOfMemory when the block cannot be had.
    // The pixels are not initialised.
    EkResult AllocateVideoFrame(int32_t pixelFormat, const SEkImagePosition& size,
                                const SEkRational& pixelAspectRatio, const SEkRational& proxyScale,
                                int32_t displayRotation, IEkVideoFrame** frame) override;
    EkResult Cleanup() override { return EkOk; }
    EkResult Shutdown() override { return EkOk; }
    void PrintDebugInfo() override {}

private:
    int32_t m_rowAlignment;
};

EkResult EkCreateHostVideoFrameAllocator(int32_t rowAlignment, IEkVideoFrameAllocator** allocator);
