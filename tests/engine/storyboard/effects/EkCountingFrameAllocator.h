/*
 * Wraps another video frame allocator so that a test can see how many frames were asked for and
 * make requests fail from a chosen point. Each request either goes to the wrapped allocator or is
 * refused here, and both kinds are counted.
 */
#pragma once

#include "engine/render/frames/EkVideoFrame.h"

// Hands frames out from another allocator and counts them; can be told to
// run out.
class EkCountingFrameAllocator : public CEkLightUnknown, public IEkVideoFrameAllocator {
public:
    EK_DECLARE_IUNKNOWN

    explicit EkCountingFrameAllocator(IEkVideoFrameAllocator* inner) : m_inner(inner)
    {
        // The wrapper keeps its own reference until its destructor gives it back. The pointer is
        // used unchecked, so it must not be null.
        m_inner->AddRef();
    }

    EkResult NonDelegatingQueryInterface(const SEkGuid& iid, void** object) override
    {
        if (iid == EkIID_IEkVideoFrameAllocator)
            return EkGetInterface(static_cast<IEkVideoFrameAllocator*>(this), object);
        return CEkLightUnknown::NonDelegatingQueryInterface(iid, object);
    }
    EkResult AllocateVideoFrame(int32_t pixelFormat, const SEkImagePosition& size,
                                const SEkRational& pixelAspectRatio, const SEkRational& proxyScale,
                                int32_t displayRotation, IEkVideoFrame** frame) override
    {
        // With failFrom 2, the requests that find the count at 0 and 1 pass and the next is
        // refused. Refusals raise the count too, so later requests go on failing.
        if (failFrom >= 0 && allocations >= failFrom) {
            ++allocations;
            if (frame)
                *frame = nullptr;
            return EkErrOutOfMemory;
        }
        ++allocations;
        return m_inner->AllocateVideoFrame(pixelFormat, size, pixelAspectRatio, proxyScale,
                                           displayRotation, frame);
    }
    EkResult Cleanup() override { return m_inner->Cleanup(); }
    EkResult Shutdown() override { return m_inner->Shutdown(); }
    void PrintDebugInfo() override {}

    int allocations = 0;
    // Allocations from this count on fail, as when memory runs out; -1: none.
    int failFrom = -1;

private:
    ~EkCountingFrameAllocator() override { m_inner->Release(); }

    IEkVideoFrameAllocator* m_inner;
};
