#pragma once

#include "engine/core/kernel/EkLightUnknown.h"

#include <cstdint>

struct IEkEffectSettings;
struct IEkVideoFrame;

// {03DF1032-DCCB-4357-A94C-212CA228FF3A}
constexpr SEkGuid EkIID_IEkCustomGpuVideoEffectContext = {
    0x03DF1032, 0xDCCB, 0x4357, {0xA9, 0x4C, 0x21, 0x2C, 0xA2, 0x28, 0xFF, 0x3A}};

// Services the "custom gpu" effect offers its renderer during a render.
struct IEkCustomGpuVideoEffectCallback {
    // An OpenGL texture name, 0 on failure.
    virtual uint32_t AllocateRGBATexture(int32_t width, int32_t height) = 0;
    virtual void ReclaimTexture(uint32_t texture) = 0;
    virtual bool UploadFrameToTexture(IEkVideoFrame* frame, uint32_t texture) = 0;

protected:
    ~IEkCustomGpuVideoEffectCallback() = default;
};

// The application's renderer of a "custom gpu" effect, drawing with raw OpenGL.
struct IEkCustomGpuVideoEffectRenderer : IUnknown {
    virtual void Preload() = 0;
    virtual void RenderEffect(IEkVideoFrame** inputs, int inputCount, IUnknown* userObject,
                              IEkVideoFrame* output, IEkEffectSettings* settings,
                              IEkCustomGpuVideoEffectCallback* callback) = 0;
    // The project effect that used this renderer was detached.
    virtual void OnEffectDetached() = 0;

protected:
    ~IEkCustomGpuVideoEffectRenderer() = default;
};

// The engine context of one "custom gpu" effect use; it keeps the renderer.
struct IEkCustomGpuVideoEffectContext : IUnknown {
    virtual void SetRenderer(IEkCustomGpuVideoEffectRenderer* renderer) = 0;
    // With a reference added (null without a renderer); nothing for a null out.
    virtual void GetRenderer(IEkCustomGpuVideoEffectRenderer** renderer) = 0;
    virtual void SetUserObject(IUnknown* userObject) = 0;

protected:
    ~IEkCustomGpuVideoEffectContext() = default;
};
