#pragma once

// The video graph's host for tests: a GPU worker context on the test's
// thread over llvmpipe (or none, for tests that only build graphs), an
// effect cache the tests put recording effects in, black frames and the
// caption budget's calls.
#include "engine/effects/framework/EkBaseEffectDescriptor.h"
#include "engine/effects/framework/EkBaseVideoEffect.h"
#include "engine/render/api/XraDevice.h"
#include "engine/render/frames/EkBaseVideoFrame.h"
#include "engine/render/opengl/EkOpenGLContext.h"
#include "engine/render/worker/EkGpuWorkerContext.h"
#include "engine/streaming/graph/EkStreamingGraphHost.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class CEkThread;

// A parameter a recording effect defines, so that its settings keep it.
struct SGraphTestParam {
    enum Kind { Float, Bool, Int, String, Object, IntArray, FloatArray };
    int32_t id;
    Kind kind;
};

// What a recording effect is.
struct SGraphRecordingSpec {
    SGraphRecordingSpec(int32_t flags = 0x0B, int32_t maxInputs = 4, int32_t progressParamId = 0,
                        std::vector<SGraphTestParam> params = {})
        : flags(flags), maxInputs(maxInputs), progressParamId(progressParamId),
          params(std::move(params))
    {
    }

    // GPU, settings, null inputs allowed.
    int32_t flags = 0x0B;
    int32_t maxInputs = 4;
    int32_t progressParamId = 0;
    std::vector<SGraphTestParam> params;
};

// One render a recording effect saw.
struct SGraphRecordedRender {
    SGraphRecordedRender() = default;
    SGraphRecordedRender(const SGraphRecordedRender&) = delete;
    SGraphRecordedRender& operator=(const SGraphRecordedRender&) = delete;
    ~SGraphRecordedRender();

    std::string effect;
    // Not counted: for identity checks only.
    std::vector<IEkVideoFrame*> inputs;
    // Counted by the record.
    IEkEffectSettings* settings = nullptr;
    IEkEffectContext* context = nullptr;
    // Not counted.
    IEkVideoFrame* output = nullptr;
    int32_t width = 0;
    int32_t height = 0;
    int32_t pixelFormat = 0;
};

// A GPU frame without pixels whose texture belongs to a given thread.
class CGraphForeignFrame : public CEkBaseVideoFrame, public IEkVideoFrameTextureControl {
public:
    CGraphForeignFrame(int32_t width, int32_t height, CEkThread* owner);
    EK_DECLARE_IUNKNOWN
    EkResult NonDelegatingQueryInterface(const SEkGuid& iid, void** object) override;
    EkResult GetHostPlanes(SEkImagePlanes* planes) override;
    CXraTexture* GetTexture() override { return nullptr; }
    CEkThread* GetTextureOwnerThread() override { return m_owner; }

private:
    CEkThread* const m_owner;
};

class CGraphTestHost final : public IEkStreamingGraphHost {
public:
    // With gpu, a render context current on the calling thread.
    explicit CGraphTestHost(bool gpu);
    ~CGraphTestHost();

    IEkVideoEffect* getVideoEffect(const CEkByteArray& name) override;
    IEkVideoEffect* findVideoEffect(const CEkByteArray& name, SEkEffectLookup* lookup) override;
    IEkVideoFrame* createBlackFrame(const SEkVideoResolution& resolution,
                                    int32_t pixelFormat) override;
    bool admitCaption(int64_t filterId, SEkTimelineCallback* callback) override;
    IEkVideoFrameAllocator* gpuFrameAllocator() override { return m_worker.gpuAllocator(); }
    IEkVideoEffectResourceManager* effectResourceManager() override
    {
        return m_worker.resourceManager();
    }

    // A recording effect of the name in the effect cache.
    void putRecordingEffect(const std::string& name, const SGraphRecordingSpec& spec = {});
    // A GPU frame of the worker's allocator, with a new reference.
    IEkVideoFrame* newFrame(int32_t width, int32_t height, int32_t pixelFormat = 12);
    // The renders of one effect, in order.
    std::vector<const SGraphRecordedRender*> rendersOf(const std::string& effect) const;
    const CEkGpuWorkerContext& worker() const { return m_worker; }

    std::vector<std::unique_ptr<SGraphRecordedRender>> renders;
    std::vector<int64_t> admittedCaptions;
    int blackFrames = 0;

private:
    CXraDevice* m_device = nullptr;
    CEkOpenGLContext m_glContext{true};
    CEkGpuWorkerContext m_worker;
    std::map<CEkByteArray, IEkVideoEffect*> m_effects;
};
