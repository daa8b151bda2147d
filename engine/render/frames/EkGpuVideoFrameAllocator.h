#pragma once

#include "engine/render/frames/EkVideoFrame.h"

#include <cstdint>

class CEkTextureManager;

// Allocates GPU frames (pixel formats 12 and 13) from a texture pool of its
// own, bound to the thread that created the allocator. Frames may travel to
// and die on any thread; allocation, clean-up and shut-down stay on the
// pool's thread when the thread check is on.
class CEkGpuVideoFrameAllocator : public CEkLightUnknown, public IEkVideoFrameAllocator {
public:
    // `reserved` is handed to the texture manager, which keeps it.
    CEkGpuVideoFrameAllocator(uint64_t memoryLimit, bool reserved, bool threadCheck);

    EK_DECLARE_IUNKNOWN

    EkResult NonDelegatingQueryInterface(const SEkGuid& iid, void** object) override;

    // EkErrInvalidArg for another pixel format or a size or ratio part that
    // is not positive; EkErrGpuResource when the pool gives no texture. The
    // pixels are whatever the pooled texture held.
    EkResult AllocateVideoFrame(int32_t pixelFormat, const SEkImagePosition& size,
                                const SEkRational& pixelAspectRatio, const SEkRational& proxyScale,
                                int32_t displayRotation, IEkVideoFrame** frame) override;
    EkResult Cleanup() override;
    EkResult Shutdown() override;
    void PrintDebugInfo() override;

    CEkTextureManager* textureManager() const { return m_textureManager; }

private:
    // Deletes the pool on its own thread (deferred when released elsewhere).
    ~CEkGpuVideoFrameAllocator() override;

    CEkTextureManager* m_textureManager;
    const bool m_threadCheck;
};

// A GPU frame allocator whose pool belongs to the calling thread, with one
// reference for the caller; EkErrNullPointer without `allocator`.
EkResult EkCreateGpuVideoFrameAllocator(uint64_t memoryLimit, bool reserved, bool threadCheck,
                                        IEkVideoFrameAllocator** allocator);
