// The engine's creation over its OpenGL contexts and its teardown: the
// components on their threads, in the order the design fixes.
#include "engine/streaming/engine/EkStreamingEngine.h"

#include "engine/core/log/EkMessageLogger.h"
#include "engine/core/thread/EkThread.h"
#include "engine/effects/audio/EkHostAudioSamples.h"
#include "engine/media/audio_output/EkAudioOutputBackend.h"
#include "engine/media/readers/EkInterruptionRefObject.h"
#include "engine/media/web/EkWebReaderManager.h"
#include "engine/render/api/XraContext.h"
#include "engine/render/api/XraDevice.h"
#include "engine/render/opengl/EkEglDisplay.h"
#include "engine/render/opengl/EkOpenGLContext.h"
#include "engine/render/opengl/EkOpenGLContextEgl.h"
#include "engine/render/opengl/XraOglContext.h"
#include "engine/streaming/engine/EkStreamingComponentEvents.h"
#include "engine/streaming/engine/EkStreamingEngineBudget.h"
#include "engine/streaming/engine/EkStreamingEngineCallback.h"
#include "engine/streaming/engine/EkStreamingEngineStateManager.h"
#include "engine/streaming/output/EkStreamingOutput.h"
#include "engine/streaming/processor/EkStreamingVideoProcessor.h"
#include "engine/streaming/source/EkStreamingAudioSource.h"
#include "engine/streaming/source/EkStreamingVideoSource.h"
#include "engine/streaming/timeline/EkStreamingTimeline.h"
#include "engine/streaming/writer/EkStreamingFileWriter.h"

namespace {

// Render-context limit 0 and feature 3 as the engine keeps them.
constexpr int32_t kMaxTextureSizeLimit = 0;
constexpr int32_t kEngineGpuFeature = 3;

// A context sharing with `share` (or, without one, with the toolkit's global
// share context); null after logging `failure`.
std::unique_ptr<CEkOpenGLContext> makeSharedContext(CEkOpenGLContext* share, const char* failure)
{
    auto context = std::make_unique<CEkOpenGLContext>(true);
    if (share)
        context->setShareContext(share);
    else
        context->adoptGlobalShareContext();
    if (context->create(false, 0))
        return context;
    ekCritical("%s", failure);
    return nullptr;
}

// What the calling thread had current: a render context, which gives way
// for the time this keeper lives, or a GL context (the engine's or one bound
// by another library). Both come back when the keeper goes.
class CEkCallerBinding {
public:
    CEkCallerBinding()
        : m_render(releasedRenderContext()), m_engineContext(CEkOpenGLContext::currentContext())
    {
    }
    ~CEkCallerBinding()
    {
        m_native.restore(EkEglDisplay());
        if (m_render)
            m_render->MakeCurrent();
        else if (m_engineContext)
            m_engineContext->makeCurrent();
    }
    CEkCallerBinding(const CEkCallerBinding&) = delete;
    CEkCallerBinding& operator=(const CEkCallerBinding&) = delete;

private:
    static CXraContext* releasedRenderContext()
    {
        CXraContext* render = CXraContext::GetCurrentContext();
        if (render)
            render->DoneCurrent();
        return render;
    }

    CXraContext* m_render;
    CEkOpenGLContext* m_engineContext;
    CEkEglBindingKeeper m_native;
};

// A temporary render context on the first GL context tells what the device
// can do; the defaults stand when it cannot be made. The probe borrows the
// calling thread and leaves it bound as it found it.
SEkEngineGraphics readGraphics(CXraDevice* device, CEkOpenGLContext* context)
{
    const CEkCallerBinding caller;
    SEkEngineGraphics graphics;
    SXraOglContextInitParams params;
    params.device = device;
    params.glContext = context;
    params.keepOwnership = true;
    CXraContext* render = CXraContext::Create(&params, 0);
    if (!render)
        return graphics;
    if (render->MakeCurrent()) {
        graphics.deviceDescription = render->GetDeviceDescription();
        graphics.maxTextureSize = uint32_t(render->GetLimit(kMaxTextureSizeLimit));
        graphics.gpuFeature = render->IsFeatureSupported(kEngineGpuFeature);
        render->DoneCurrent();
    }
    delete render;
    context->doneCurrent();
    return graphics;
}

// The web reader manager of an engine: its waiting status reaches the
// engine's callback, when one is set, on the GUI thread.
std::unique_ptr<CEkWebReaderManager> makeWebReaderManager(const CEkStreamingEngine* engine)
{
    return std::make_unique<CEkWebReaderManager>([engine](int32_t kind, bool waiting) {
        if (IEkStreamingEngineCallback* callback = engine->callback())
            callback->onWebWaitingStatus(kind, waiting);
    });
}

// Schedules the object's deletion on its thread, ends the thread and
// waits for it.
void endOnThread(CEkObject* object, std::unique_ptr<CEkThread>& thread)
{
    object->deleteLater();
    thread->quit();
    thread->wait();
    thread.reset();
}

} // namespace

// The components the engine made, with their threads.
struct CEkStreamingEngine::OwnedComponents {
    CEkStreamingVideoSource* videoSource = nullptr;
    CEkStreamingVideoProcessor* videoProcessor = nullptr;
    CEkStreamingAudioSource* audioSource = nullptr;
    std::unique_ptr<CEkStreamingOutput> output;
    CEkStreamingFileWriter* fileWriter = nullptr;
    std::unique_ptr<CEkThread> videoSourceThread;
    std::unique_ptr<CEkThread> videoProcessorThread;
    std::unique_ptr<CEkThread> audioSourceThread;
    std::unique_ptr<CEkThread> fileWriterThread;
};

namespace {

std::unique_ptr<CEkThread> makeComponentThread(const char* name, bool toolkitEventLoop = false)
{
    auto thread = std::make_unique<CEkThread>();
    thread->setObjectName(CEkString(name));
    thread->toolkitEventLoop = toolkitEventLoop;
    return thread;
}

// Moves the component (and its GL context) to the thread, starts the thread
// at the caller's priority and has the component set up there.
template <typename Component>
void startOnThread(Component* component, CEkThread* thread)
{
    component->moveToComponentThread(thread);
    thread->start(EkInheritPriority);
    CEkObject::postEvent(component, new CEkEvent(EkComponentInitialiseEventType));
}

} // namespace

CEkStreamingEngine* CEkStreamingEngine::create(uint32_t flags)
{
    std::unique_ptr<CEkOpenGLContext> source =
        makeSharedContext(nullptr, "Failed to create OpenGL context for video source!");
    if (!source)
        return nullptr;
    std::unique_ptr<CEkOpenGLContext> processor =
        makeSharedContext(source.get(), "Failed to create OpenGL context for video processor!");
    if (!processor)
        return nullptr;
    std::unique_ptr<CEkOpenGLContext> writer =
        makeSharedContext(source.get(), "Failed to create OpenGL context for file writer!");
    if (!writer)
        return nullptr;
    CXraDevice* device = CXraDevice::Create(XraDeviceOpenGL);
    if (!device)
        return nullptr;
    const SEkEngineGraphics graphics = readGraphics(device, source.get());
    auto* engine =
        new CEkStreamingEngine(flags, graphics, EkMakeGLContextParams(device, source.release()),
                               EkMakeGLContextParams(device, processor.release()),
                               EkMakeGLContextParams(device, writer.release()));
    device->release();
    return engine;
}

CEkStreamingEngine::CEkStreamingEngine(uint32_t flags,
                                       const SEkStreamingEngineComponents& components)
    : m_flags(flags), m_poolSize(EkEnginePoolSizeFromEnvironment()),
      m_webReaderManager(makeWebReaderManager(this)), m_components(components),
      m_interruption(new CEkInterruptionRefObject)
{
    CreateHostAudioSamplesAllocator(&m_audioSamplesAllocator);
    m_stateManager = std::make_unique<CEkStreamingEngineStateManager>(this);
}

CEkStreamingEngine::CEkStreamingEngine(uint32_t flags, const SEkEngineGraphics& graphics,
                                       EkGLContextParamsPtr sourceParams,
                                       EkGLContextParamsPtr processorParams,
                                       EkGLContextParamsPtr writerParams)
    : m_flags(flags), m_poolSize(EkEnginePoolSizeFromEnvironment()), m_graphics(graphics),
      m_webReaderManager(makeWebReaderManager(this)), m_owned(std::make_unique<OwnedComponents>()),
      m_writerParams(std::move(writerParams)), m_interruption(new CEkInterruptionRefObject)
{
    CreateHostAudioSamplesAllocator(&m_audioSamplesAllocator);
    std::unique_ptr<CEkOpenGLContext> synchronizer = makeSharedContext(
        sourceParams->glContext, "Failed to create OpenGL context for video frame synchronizer!");
    if (synchronizer)
        m_synchronizerParams = EkMakeGLContextParams(sourceParams->device, synchronizer.release());

    OwnedComponents& owned = *m_owned;
    owned.videoSource = new CEkStreamingVideoSource(this, std::move(sourceParams));
    owned.videoSourceThread = makeComponentThread("Video Source Thread");
    startOnThread(owned.videoSource, owned.videoSourceThread.get());

    owned.videoProcessor = new CEkStreamingVideoProcessor(this, std::move(processorParams));
    owned.videoProcessorThread = makeComponentThread("Video Processor Thread", true);
    startOnThread(owned.videoProcessor, owned.videoProcessorThread.get());

    owned.audioSource = new CEkStreamingAudioSource(this);
    owned.audioSourceThread = makeComponentThread("Audio Source Thread");
    owned.audioSource->moveToThread(owned.audioSourceThread.get());
    owned.audioSourceThread->start(EkInheritPriority);
    CEkObject::postEvent(owned.audioSource, new CEkEvent(EkAudioSourceInitialiseEventType));

    m_audioOutputDeviceInfo = CreateAudioOutputDeviceInfo();
    owned.output = std::make_unique<CEkStreamingOutput>(
        this, EkMonotonicStreamingClock(), EkAudioOutputDeviceOf(m_audioOutputDeviceInfo));
    owned.output->start(EkTimeCriticalPriority);

    m_components.videoSource = owned.videoSource;
    m_components.videoProcessor = owned.videoProcessor;
    m_components.audioSource = owned.audioSource;
    m_components.output = owned.output.get();
    m_stateManager = std::make_unique<CEkStreamingEngineStateManager>(this);
}

IEkStreamingFileWriterComponent* CEkStreamingEngine::ensureFileWriter()
{
    if (m_components.fileWriter || !m_owned)
        return m_components.fileWriter;
    OwnedComponents& owned = *m_owned;
    owned.fileWriter = new CEkStreamingFileWriter(this, std::move(m_writerParams));
    owned.fileWriterThread = makeComponentThread("File Writer Thread");
    startOnThread(owned.fileWriter, owned.fileWriterThread.get());
    m_components.fileWriter = owned.fileWriter;
    return owned.fileWriter;
}

CEkStreamingEngine::~CEkStreamingEngine()
{
    stop(0);
    for (const auto& entry : m_timelines) {
        entry.second->visitEffectsForRelease(
            [this](IEkEffectContext* effect) { releaseEffectContextResources(effect); });
        entry.second->release();
    }
    m_timelines.clear();
    reclaimResources(EkComponentVideoProcessor, EkReclaimEffectCaches, true);
    // The state manager joins its "Stopper" thread, which may still post to
    // this handler, before the handler's queue goes.
    m_stateManager.reset();
    if (m_owned) {
        OwnedComponents& owned = *m_owned;
        endOnThread(owned.videoSource, owned.videoSourceThread);
        endOnThread(owned.videoProcessor, owned.videoProcessorThread);
        endOnThread(owned.audioSource, owned.audioSourceThread);
        owned.output->quit();
        owned.output->wait();
        owned.output.reset();
        if (owned.fileWriter)
            endOnThread(owned.fileWriter, owned.fileWriterThread);
    }
    stopSourceRegistrations();
    m_interruption->release();
    m_webReaderManager.reset();
    m_audioSamplesAllocator->Release();
    if (m_audioOutputDeviceInfo)
        m_audioOutputDeviceInfo->release();
}
