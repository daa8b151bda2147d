#pragma once

// Objects an embedding application hands to the AR scene context: host
// pictures from the engine's host allocator and a receiver that records what
// it hears.
#include "engine/effects/beauty/arscene/EkARSceneContextInterface.h"
#include "engine/effects/framework/EkBaseEffectContext.h"
#include "engine/render/frames/EkHostVideoFrameAllocator.h"
#include "engine/render/frames/EkVideoFrame.h"
#include "engine/render/image/EkPixelFormat.h"

#include <mutex>

class EkRecordingFaceInfoReceiver : public CEkLightUnknown, public IEkARSceneFaceInfoReceiver {
public:
    EK_DECLARE_IUNKNOWN

    void OnFaceRects(const std::vector<uint32_t>& ids,
                     const std::vector<std::array<float, 4>>& rects) override
    {
        std::lock_guard<std::mutex> lock(mutex);
        this->ids = ids;
        this->rects = rects;
    }
    void OnFaces(const std::vector<SEkDetectedFace>& faces) override
    {
        std::lock_guard<std::mutex> lock(mutex);
        this->faces = faces;
    }
    void OnAvatarState(bool ready) override
    {
        std::lock_guard<std::mutex> lock(mutex);
        avatarStates.push_back(ready);
    }
    void OnDetectionTime(float milliseconds) override
    {
        std::lock_guard<std::mutex> lock(mutex);
        detectionTimes.push_back(milliseconds);
    }
    void OnRenderTime(float milliseconds) override
    {
        std::lock_guard<std::mutex> lock(mutex);
        renderTimes.push_back(milliseconds);
    }

    std::mutex mutex;
    std::vector<uint32_t> ids;
    std::vector<std::array<float, 4>> rects;
    std::vector<SEkDetectedFace> faces;
    std::vector<float> detectionTimes;
    std::vector<float> renderTimes;
    std::vector<bool> avatarStates;
};

// The context of some other effect.
class EkARSceneTestContext : public CEkBaseEffectContext {
public:
    EkARSceneTestContext() : CEkBaseEffectContext(nullptr) {}
};

// An RGBA host picture of the size, or null.
inline IEkVideoFrame* EkMakeHostFrame(int32_t width, int32_t height,
                                      const SEkRational& proxyScale = {1, 1})
{
    IEkVideoFrameAllocator* allocator = nullptr;
    if (EkFailed(EkCreateHostVideoFrameAllocator(0, &allocator)))
        return nullptr;
    IEkVideoFrame* frame = nullptr;
    allocator->AllocateVideoFrame(EK_PIXFMT_RGBA, {width, height, 0, 0}, {1, 1}, proxyScale, 0,
                                  &frame);
    allocator->Release();
    return frame;
}

// The reference count of an object, left as it was.
inline uint32_t EkReferenceCount(IUnknown* object)
{
    object->AddRef();
    return object->Release();
}
