#pragma once

#include "engine/render/frames/EkVideoFrame.h"

#include <vector>

// Hands frames out from another allocator and keeps a reference to each, so
// that a test can see what was taken and whether it was given back.
class EkRecordingFrameAllocator : public CEkLightUnknown, public IEkVideoFrameAllocator {
public:
    EK_DECLARE_IUNKNOWN

    struct SAllocation {
        int32_t format, width, height;
        bool operator==(const SAllocation& o) const
        {
            return format == o.format && width == o.width && height == o.height;
        }
    };

    explicit EkRecordingFrameAllocator(IEkVideoFrameAllocator* inner) : m_inner(inner)
    {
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
        const EkResult result = m_inner->AllocateVideoFrame(pixelFormat, size, pixelAspectRatio,
                                                            proxyScale, displayRotation, frame);
        if (EkSucceeded(result) && *frame) {
            allocations.push_back({pixelFormat, size.width, size.height});
            (*frame)->AddRef();
            m_frames.push_back(*frame);
        }
        return result;
    }
    EkResult Cleanup() override { return m_inner->Cleanup(); }
    // The inner allocator's owner shuts it down.
    EkResult Shutdown() override { return EkOk; }
    void PrintDebugInfo() override {}

    // Drops the record and the held references; answers how many frames
    // were still held by someone else.
    size_t forget()
    {
        size_t held = 0;
        for (IEkVideoFrame* frame : m_frames)
            held += frame->Release() > 0;
        m_frames.clear();
        allocations.clear();
        return held;
    }

    std::vector<SAllocation> allocations;

private:
    ~EkRecordingFrameAllocator() override
    {
        forget();
        m_inner->Release();
    }

    IEkVideoFrameAllocator* m_inner;
    std::vector<IEkVideoFrame*> m_frames;
};
