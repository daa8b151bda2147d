#pragma once

#include "engine/effects/framework/EkBaseEffectContext.h"
#include "engine/effects/framework/EkBaseEffectDescriptor.h"
#include "engine/effects/framework/EkBaseGPUVideoEffect.h"
#include "engine/effects/framework/EkBuiltinEffectRegistry.h"
#include "engine/effects/framework/EkCustomGpuVideoEffectContext.h"

#include <mutex>
#include <unordered_set>

// "custom gpu": one or two inputs and the progress parameter 100, which the
// effect hands to the renderer inside its settings.
class CEkCustomGpuEffectDesc : public CEkBaseEffectDescriptor {
public:
    using CEkBaseEffectDescriptor::CEkBaseEffectDescriptor;
    int32_t getFlags() override { return 0x87; }
    int32_t getMaxInputCount() override { return 2; }
    int32_t getProgressParamId() override { return 100; }

protected:
    EkResult createEffectContext(IEkEffectContext** context) override;
    void defineParameters() override { defineFloatParam(100, 0.0, 0.0, 1.0); }
};

// Keeps the outside renderer and the per-node user object of one use.
class CEkCustomGpuEffectContext : public CEkBaseEffectContext,
                                  public IEkCustomGpuVideoEffectContext {
public:
    EK_DECLARE_IUNKNOWN

    explicit CEkCustomGpuEffectContext(IEkEffectDescriptor* descriptor)
        : CEkBaseEffectContext(descriptor)
    {
    }

    EkResult NonDelegatingQueryInterface(const SEkGuid& iid, void** object) override;
    void SetRenderer(IEkCustomGpuVideoEffectRenderer* renderer) override;
    void GetRenderer(IEkCustomGpuVideoEffectRenderer** renderer) override;
    void SetUserObject(IUnknown* userObject) override;
    // With a reference added; null when none is set.
    IUnknown* takeUserObject();

protected:
    ~CEkCustomGpuEffectContext() override;
    void resetState() override { SetUserObject(nullptr); }

private:
    IEkCustomGpuVideoEffectRenderer* m_renderer = nullptr;
    std::mutex m_userObjectMutex;
    IUnknown* m_userObject = nullptr;
};

// Lets an outside renderer draw a clip effect with raw OpenGL on the render
// thread's context, offering it RGBA textures and host frame uploads.
class CEkCustomGpuEffect : public CEkBaseGPUVideoEffect, public IEkCustomGpuVideoEffectCallback {
public:
    uint32_t AllocateRGBATexture(int32_t width, int32_t height) override;
    void ReclaimTexture(uint32_t texture) override;
    // False for GPU frames, which have no host pixels, and when the frame
    // cannot be converted to tightly packed RGBA.
    bool UploadFrameToTexture(IEkVideoFrame* frame, uint32_t texture) override;

    size_t allocatedTextureCount() const { return m_textures.size(); }

protected:
    ~CEkCustomGpuEffect() override;
    void preloadResources(IEkEffectContext* context, IEkEffectSettings* settings,
                          const SEkEffectOutputSpec* outputSpec, bool option) override;
    EkResult renderEffect(IEkVideoFrame** inputs, uint32_t count, IEkVideoFrame* output,
                          IEkEffectSettings* settings, IEkEffectContext* context,
                          int32_t renderMode) override;

private:
    std::unordered_set<uint32_t> m_textures;
};

// The rows of the framework's own effects, for EkRegisterBuiltinVideoEffects.
SEkBuiltinVideoEffectRows EkBuiltinCustomGpuEffectRows();
