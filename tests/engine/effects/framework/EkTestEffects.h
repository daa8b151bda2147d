#pragma once

#include "engine/effects/framework/EkBaseEffectContext.h"
#include "engine/effects/framework/EkBaseEffectDescriptor.h"
#include "engine/effects/framework/EkBaseVideoEffect.h"
#include "engine/effects/framework/EkVideoEffectResourceManager.h"
#include "engine/render/frames/EkBaseVideoFrame.h"

#include <string>
#include <vector>

// A frame of any geometry and place, without pixels.
class EkTestFrame : public CEkBaseVideoFrame {
public:
    struct Shape {
        int32_t pixelFormat = 12;
        int32_t memoryLocation = EkMemoryLocationGpu;
        SEkImagePosition rect = {64, 32, 0, 0};
        SEkRational pixelAspectRatio = {1, 1};
        SEkRational proxyScale = {1, 1};
        int32_t displayRotation = 0;
    };

    explicit EkTestFrame(const Shape& shape)
    {
        m_pixelFormat = shape.pixelFormat;
        m_memoryLocation = shape.memoryLocation;
        m_imagePosition = shape.rect;
        m_pixelAspectRatio = shape.pixelAspectRatio;
        m_proxyScale = shape.proxyScale;
        m_displayRotation = shape.displayRotation;
    }

    EkResult GetHostPlanes(SEkImagePlanes* planes) override
    {
        if (!planes)
            return EkErrNullPointer;
        *planes = SEkImagePlanes();
        return EkOk;
    }
    CXraTexture* GetTexture() override { return nullptr; }
};

// A context that counts what reaches it.
class EkTestContext : public CEkBaseEffectContext {
public:
    using CEkBaseEffectContext::CEkBaseEffectContext;
    int resets = 0;
    int releases = 0;
    int clears = 0;

protected:
    void resetState() override { ++resets; }
    void releaseResources() override { ++releases; }
    void clearCachedResources() override { ++clears; }
};

// A manager without allocators, bound to the calling thread, for effects
// that only need one to be bound to.
inline IEkVideoEffectResourceManager* EkCreateTestResourceManager()
{
    IEkVideoEffectResourceManager* manager = nullptr;
    CreateVideoEffectResourceManager(nullptr, nullptr, true, &manager);
    return manager;
}

// The test effects' descriptors: flags and input counts as the parameters
// say, and with the context flag 0x4 a counting context.
template <int32_t Flags, int32_t MinInputs = 1, int32_t MaxInputs = 1>
class EkTestEffectDesc : public CEkBaseEffectDescriptor {
public:
    using CEkBaseEffectDescriptor::CEkBaseEffectDescriptor;
    int32_t getFlags() override { return Flags; }
    int32_t getMinInputCount() override { return MinInputs; }
    int32_t getMaxInputCount() override { return MaxInputs; }

protected:
    EkResult createEffectContext(IEkEffectContext** context) override
    {
        if (!(Flags & 0x4))
            return CEkBaseEffectDescriptor::createEffectContext(context);
        *context = new EkTestContext(this);
        return EkOk;
    }
};

// A video effect that takes formats 12 and 13 (host format 10 without the GPU
// flag), counts its operations and can be told to fail InitRenderer.
class EkTestVideoEffect : public CEkBaseVideoEffect {
public:
    int initRendererCalls = 0;
    int initRendererFailures = 0; // calls still to fail
    int warmUps = 0;
    int pipelineBuilds = 0;
    int preloads = 0;
    int renders = 0;
    int rendererReleases = 0;
    // Shared by the test effects, to see the order in which they warm up.
    static std::vector<CEkByteArray>& warmUpOrder()
    {
        static std::vector<CEkByteArray> order;
        return order;
    }

protected:
    void getSupportedPixelFormats(uint32_t, std::vector<int32_t>* formats) override;
    EkResult InitRenderer() override;
    void releaseRenderer() override { ++rendererReleases; }
    void warmUp() override;
    void buildPipelines() override { ++pipelineBuilds; }
    void preloadResources(IEkEffectContext*, IEkEffectSettings*, const SEkEffectOutputSpec*,
                          bool) override
    {
        ++preloads;
    }
    EkResult renderEffect(IEkVideoFrame**, uint32_t, IEkVideoFrame*, IEkEffectSettings*,
                          IEkEffectContext*, int32_t) override
    {
        ++renders;
        return EkOk;
    }
};

// What happened to a resource manager's helpers and allocators, in order
// ("fast blur ReleaseRenderer", "fast blur destroyed", ...).
std::vector<std::string>& EkTestLifecycleEvents();
// Creations of the helper stand-in "fast blur" still to fail with
// EkErrOutOfMemory.
int& EkTestHelperCreationFailures();

// Registers the tests' effects once per process:
//   video: "test gpu" (0xE3), "test plain" (0x03), "test nulls" (0x08, 1 to
//   3 inputs), "test custom" (0x87, 1 to 2), "test hostless" (0x13),
//   "test params" (0x03, one parameter of each kind, see EkTestParamsDesc),
//   "test parent" (needs "test child" and "test missing"), "test child"
//   (needs "test grandchild"), "test grandchild", "test wide" (0xE3, 1 to 32),
//   "fast blur" (0x03, a resource manager's helper that records its
//   lifecycle events, can be told to fail its creation and renders as
//   EkTestHelperRenderingEffect does);
//   audio: "test audio" (0x01) and "test audio parent" (needs "test audio").
void EkRegisterTestEffects();
// The names above, to tell them from the built-in ones.
const std::vector<const char*>& EkTestEffectNames();

// Parameters of "test params": 100 int [0, 100] default 10; 200 float
// [-10, 10] default 0.5; 300 bool true; 400 menu of 3 default 1; 500 string
// of kind 2 "a.png"; 600 colour; 700 2D (0.5, 0.25); 800 3D (1, 2, 3); 900
// object; -100 int array; -200 float array.
IEkEffectDescriptor* EkCreateTestParamsDescriptor();
