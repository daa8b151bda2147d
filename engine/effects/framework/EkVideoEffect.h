/*
 * Lets render code drive an effect without knowing its class. The flags from GetInfo tell the
 * caller which optional questions to ask, IsIdentity can make the render unnecessary, the
 * GetOutput methods settle geometry and format, and Render then draws into a frame that the caller
 * provides.
 */
#pragma once

#include "engine/core/text/EkByteArray.h"
#include "engine/core/kernel/EkLightUnknown.h"
#include "engine/core/geometry/EkRational.h"
#include "engine/effects/framework/EkEffectDescriptor.h"
#include "engine/render/frames/EkVideoFrame.h"

#include <cstdint>
#include <vector>

struct IEkEffectContext;
struct IEkEffectSettings;
struct IEkVideoEffectResourceManager;
struct SEkEffectOutputSpec;

// {4FE12046-871B-4234-9DC5-60C42CBD7E89}
constexpr SEkGuid EkIID_IEkVideoEffect = {
    0x4FE12046, 0x871B, 0x4234, {0x9D, 0xC5, 0x60, 0xC4, 0x2C, 0xBD, 0x7E, 0x89}};

// Flags of a video effect (SEkEffectInfo::flags).
enum EkVideoEffectFlags : int32_t {
    // Decides where the effect works: with it, inputs are uploaded and the output comes from the
    // GPU allocator; without it, both are in host memory.
    EkVideoEffectGpu = 0x1,
    EkVideoEffectNeedsSettings = 0x2,
    EkVideoEffectNeedsContext = 0x4,
    EkVideoEffectNullInputs = 0x8,
    EkVideoEffectNoResourceManager = 0x10,
    // GetOutputRect is asked only when this is set; otherwise the output takes the width and
    // height the caller wished for.
    EkVideoEffectOwnRect = 0x20,
    EkVideoEffectOwnPixelAspectRatio = 0x40,
    // The proxy scale of the first non-null input replaces the one the caller wished for.
    EkVideoEffectFirstProxyScale = 0x80,
};

// One video effect instance, bound to its descriptor and to the resource
// manager of its render thread. Inputs are an array of frames with its count;
// a render mode below 0 makes Render skip the frame checks.
struct IEkVideoEffect : IUnknown {
    virtual EkResult GetDescriptor(IEkEffectDescriptor** descriptor) = 0;
    virtual EkResult GetInfo(SEkEffectInfo* info) = 0;
    // The caller releases the manager it receives, and must be ready for a null one.
    virtual EkResult GetResourceManager(IEkVideoEffectResourceManager** manager) = 0;
    virtual EkResult CreateSettings(IEkEffectSettings** settings) = 0;
    virtual EkResult CreateContext(bool shared, IEkEffectContext** context) = 0;
    virtual bool IsIdentity(IEkVideoFrame** inputs, uint32_t count, IEkEffectSettings* settings,
                            IEkEffectContext* context, int32_t renderMode,
                            uint32_t* inputIndex) = 0;
    // The order matters: an input in none of the listed formats is converted to the first one. An
    // empty list is treated as a failed query, as there is no result to return.
    virtual void GetSupportedPixelFormats(uint32_t inputIndex, std::vector<int32_t>* formats) = 0;
    virtual EkResult GetOutputPixelAspectRatio(IEkVideoFrame** inputs, uint32_t count,
                                               IEkEffectSettings* settings, int32_t renderMode,
                                               SEkRational* ratio) = 0;
    // The ratio and scale are final values passed in for use; `rect` arrives holding the wished
    // size.
    virtual EkResult GetOutputRect(IEkVideoFrame** inputs, uint32_t count,
                                   IEkEffectSettings* settings, int32_t renderMode,
                                   const SEkRational* outputPixelAspectRatio,
                                   const SEkRational* outputProxyScale, SEkImagePosition* rect) = 0;
    // -1 when the inputs are not valid.
    virtual int32_t GetOutputPixelFormat(IEkVideoFrame** inputs, uint32_t count,
                                         IEkEffectSettings* settings, int32_t renderMode) = 0;
    virtual void SetCacheSizeHint(uint32_t bytes) = 0;
    virtual void WarmUp() = 0;
    virtual void PreloadResources(IEkEffectContext* context, IEkEffectSettings* settings,
                                  const SEkEffectOutputSpec* outputSpec, bool option) = 0;
    virtual int32_t AnalyzeSettings(IEkEffectContext* context, IEkEffectSettings* settings,
                                    bool estimateOnly) = 0;
    virtual int32_t ReservedQuery() = 0;
    virtual EkResult Render(IEkVideoFrame** inputs, uint32_t count, IEkVideoFrame* output,
                            IEkEffectSettings* settings, IEkEffectContext* context,
                            int32_t renderMode) = 0;
    virtual void ReleaseCachedResources() = 0;
    virtual void ReleaseRenderer() = 0;
    virtual void NotifyStreamingStopped() = 0;
    // A repeated name keeps the first effect.
    virtual void AddDependentEffect(const CEkByteArray& name, IEkVideoEffect* effect) = 0;
    virtual void GetDependentEffect(const CEkByteArray& name, IEkVideoEffect** effect) = 0;

protected:
    // Protected and not virtual, so an instance cannot be deleted through this interface, only
    // released.
    ~IEkVideoEffect() = default;
};
