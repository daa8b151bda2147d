/*
 * Hosts the graph for tests and records what its effects are asked to render. A test puts
 * recording effects into the cache by name; the graph fetches them through getVideoEffect or
 * findVideoEffect, and each render appends a record to the host's renders list, which rendersOf
 * filters. Names not in the cache are created as real effects and kept. The recording effects
 * point back to the host, so it has to outlive their last render. Teardown follows the
 * dependencies: records, effects, worker, then device.
 */
#include "tests/engine/streaming/graph/EkGraphTestHost.h"

#include "engine/core/log/EkDebug.h"
#include "engine/core/log/EkMessageLogger.h"
#include "engine/effects/EkBuiltinEffects.h"
#include "engine/effects/framework/EkBuiltinEffectRegistry.h"
#include "engine/effects/framework/EkClearVideoFrame.h"
#include "engine/effects/framework/EkEffectSettings.h"
#include "engine/project/EkVideoResolution.h"
#include "engine/render/opengl/EkPlatformOpenGLContext.h"
#include "engine/render/opengl/XraOglContext.h"

#include <gtest/gtest.h>

namespace {

// Presents a test's spec as an effect descriptor. The spec is copied, since the caller's may be a
// temporary such as the default argument.
class CRecordingDesc : public CEkBaseEffectDescriptor {
public:
    CRecordingDesc(const char* name, const SGraphRecordingSpec& spec)
        : CEkBaseEffectDescriptor(name), m_spec(spec)
    {
    }
    int32_t getFlags() override { return m_spec.flags; }
    int32_t getMaxInputCount() override { return m_spec.maxInputs; }
    int32_t getProgressParamId() override { return m_spec.progressParamId; }

protected:
    // Turns each listed parameter into a definition of its kind. The numeric ranges are far wider
    // than ordinary test values: floats reach 1e9 either way and ints 1000000.
    void defineParameters() override
    {
        for (const SGraphTestParam& param : m_spec.params) {
            switch (param.kind) {
            case SGraphTestParam::Float:
                defineFloatParam(param.id, 0.0, -1e9, 1e9);
                break;
            case SGraphTestParam::Bool:
                defineBooleanParam(param.id, false);
                break;
            case SGraphTestParam::Int:
                defineIntParam(param.id, 0, -1000000, 1000000);
                break;
            case SGraphTestParam::String:
                defineStringParam(param.id, 0, CEkString());
                break;
            case SGraphTestParam::Object:
                defineObjectParam(param.id, nullptr);
                break;
            case SGraphTestParam::IntArray:
                defineIntArrayParam(param.id);
                break;
            case SGraphTestParam::FloatArray:
                defineFloatArrayParam(param.id);
                break;
            }
        }
    }

private:
    const SGraphRecordingSpec m_spec;
};

// Takes RGBA8 and RGBA16F textures and records every render; draws nothing.
class CRecordingEffect : public CEkBaseVideoEffect {
public:
    CRecordingEffect(std::string name, CGraphTestHost* host) : m_name(std::move(name)), m_host(host)
    {
    }

protected:
    void getSupportedPixelFormats(uint32_t, std::vector<int32_t>* formats) override
    {
        *formats = {12, 13};
    }
    EkResult renderEffect(IEkVideoFrame** inputs, uint32_t count, IEkVideoFrame* output,
                          IEkEffectSettings* settings, IEkEffectContext* context, int32_t) override
    {
        auto record = std::make_unique<SGraphRecordedRender>();
        record->effect = m_name;
        // Copies the bare pointers, null entries included, so an input's position in the list
        // equals its input index. They may dangle once the render is over and are fit for
        // comparing, not for dereferencing.
        record->inputs.assign(inputs, inputs + count);
        record->settings = settings;
        // Holding a reference lets the test read the parameter values after the graph has let go
        // of the settings.
        if (settings)
            settings->AddRef();
        record->context = context;
        record->output = output;
        // Size and format are read now because the output is not counted and may be gone when the
        // test looks at the record.
        SEkImagePosition rect;
        output->GetImagePosition(&rect);
        record->width = rect.width;
        record->height = rect.height;
        record->pixelFormat = output->GetPixelFormat();
        // All recording effects share this list, so it also shows the order of renders across
        // different effects.
        m_host->renders.push_back(std::move(record));
        return EkOk;
    }

private:
    const std::string m_name;
    CGraphTestHost* const m_host;
};

} // namespace

// Gives back the reference taken in renderEffect. Records cannot be copied, so it is released
// once.
SGraphRecordedRender::~SGraphRecordedRender()
{
    if (settings)
        settings->Release();
}

CGraphForeignFrame::CGraphForeignFrame(int32_t width, int32_t height, CEkThread* owner)
    : m_owner(owner)
{
    // Poses as a GPU frame by setting the base class's fields directly; no texture is allocated,
    // and GetTexture returns null.
    m_pixelFormat = 12;
    m_memoryLocation = EkMemoryLocationGpu;
    m_imagePosition = {width, height, 0, 0};
}

EkResult CGraphForeignFrame::NonDelegatingQueryInterface(const SEkGuid& iid, void** object)
{
    // The cast selects the texture control base, whose address differs from the frame's under
    // multiple inheritance. The reference added belongs to the caller.
    if (iid == EkIID_IEkVideoFrameTextureControl) {
        *object = static_cast<IEkVideoFrameTextureControl*>(this);
        AddRef();
        return EkOk;
    }
    return CEkBaseVideoFrame::NonDelegatingQueryInterface(iid, object);
}

// Succeeds with empty planes, so the frame can be asked for host memory but has no pixels to give.
EkResult CGraphForeignFrame::GetHostPlanes(SEkImagePlanes* planes)
{
    *planes = SEkImagePlanes();
    return EkOk;
}

CGraphTestHost::CGraphTestHost(bool gpu)
{
    EkRegisterBuiltinEffectsOnce();
    // Without a GPU the device stays null and the worker is never initialised, which is enough for
    // tests that only build graphs.
    if (!gpu)
        return;
    m_device = CXraDevice::Create(XraDeviceOpenGL);
    // EXPECT rather than ASSERT, because googletest's fatal assertions return from the function
    // and cannot be used in a constructor. Setup therefore continues after a failure.
    EXPECT_TRUE(m_glContext.create(false, EkOpenGLCoreProfile));
    SXraOglContextInitParams params;
    params.device = m_device;
    params.glContext = &m_glContext;
    EXPECT_TRUE(m_worker.init(&params, 256u << 20, false));
}

CGraphTestHost::~CGraphTestHost()
{
    // Members are destroyed only after this body, so the records are cleared by hand; their
    // settings would otherwise be released after the worker is shut down.
    renders.clear();
    for (auto& entry : m_effects)
        entry.second->Release();
    // The worker was initialised with the device and has to be released before it.
    m_worker.release();
    if (m_device)
        m_device->release();
}

// Returns a borrowed pointer, and like getVideoEffect creates the effect on a miss. It stays valid
// until the host is destroyed or putRecordingEffect replaces the name.
IEkVideoEffect* CGraphTestHost::findVideoEffect(const CEkByteArray& name, SEkEffectLookup*)
{
    IEkVideoEffect* effect = getVideoEffect(name);
    // The cache keeps it.
    if (effect)
        effect->Release();
    return effect;
}

// The caller owns one reference to the result. A new effect's creation reference stays with the
// cache and the AddRef below is the caller's, making two in total.
IEkVideoEffect* CGraphTestHost::getVideoEffect(const CEkByteArray& name)
{
    const auto found = m_effects.find(name);
    if (found != m_effects.end()) {
        found->second->AddRef();
        return found->second;
    }
    IEkVideoEffect* effect = nullptr;
    // Failures are not cached, so asking again for the same name tries to create it again.
    if (EkCreateVideoEffect(name.constData(), m_worker.resourceManager(), true, &effect) < 0 ||
        !effect) {
        ekCritical() << "Failed to create video effect " << name.constData();
        return nullptr;
    }
    m_effects.emplace(name, effect);
    effect->AddRef();
    return effect;
}

IEkVideoFrame* CGraphTestHost::createBlackFrame(const SEkVideoResolution& resolution,
                                                int32_t pixelFormat)
{
    IEkVideoFrame* frame = nullptr;
    // A missing allocator or a failed allocation gives null and leaves blackFrames unchanged, so
    // the counter reflects only frames handed out.
    if (!gpuFrameAllocator() ||
        gpuFrameAllocator()->AllocateVideoFrame(
            pixelFormat, {int32_t(resolution.imageWidth), int32_t(resolution.imageHeight), 0, 0},
            resolution.imagePAR, resolution.proxyScale, 0, &frame) < 0)
        return nullptr;
    EkClearVideoFrame(frame);
    ++blackFrames;
    return frame;
}

// Admits every caption and notes its filter id, repeats included, so a test can check which were
// asked for and in what order.
bool CGraphTestHost::admitCaption(int64_t filterId, SEkTimelineCallback*)
{
    admittedCaptions.push_back(filterId);
    return true;
}

// Call this before the graph looks up the name: replacing an effect drops the cache's reference to
// the old one, and pointers borrowed through findVideoEffect may then dangle.
void CGraphTestHost::putRecordingEffect(const std::string& name, const SGraphRecordingSpec& spec)
{
    auto* descriptor = new CRecordingDesc(name.c_str(), spec);
    EkInitEffectDescriptor(descriptor, true);
    auto* effect = new CRecordingEffect(name, this);
    effect->bindDescriptor(descriptor, m_worker.resourceManager(), true);
    descriptor->Release();
    const CEkByteArray key(name.c_str());
    const auto found = m_effects.find(key);
    // The old entry has to go first, since emplace leaves an existing key as it is and the new
    // effect would not get in.
    if (found != m_effects.end()) {
        found->second->Release();
        m_effects.erase(found);
    }
    m_effects.emplace(key, effect);
}

// Needs a host created with gpu, as the allocator is used without a null check. The caller
// releases the frame.
IEkVideoFrame* CGraphTestHost::newFrame(int32_t width, int32_t height, int32_t pixelFormat)
{
    IEkVideoFrame* frame = nullptr;
    EXPECT_GE(gpuFrameAllocator()->AllocateVideoFrame(pixelFormat, {width, height, 0, 0}, {1, 1},
                                                      {1, 1}, 0, &frame),
              0);
    return frame;
}

// The pointers belong to the renders list. Later renders do not move the records, but clearing the
// list ends them. A name without renders gives an empty result.
std::vector<const SGraphRecordedRender*> CGraphTestHost::rendersOf(const std::string& effect) const
{
    std::vector<const SGraphRecordedRender*> found;
    for (const std::unique_ptr<SGraphRecordedRender>& record : renders) {
        if (record->effect == effect)
            found.push_back(record.get());
    }
    return found;
}
