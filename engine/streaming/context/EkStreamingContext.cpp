/*
 * Creates, hands out and destroys the process's one context, and gives the application lazy access
 * to the parts behind it. init prepares the process once, then builds the context; the streaming
 * engine, the private part, the icon engine and the waveform engine are each made when first
 * needed and owned by the context. Media queries pass through to the private part's cache, icon
 * and waveform requests to their engines. The destructor takes the parts down in a fixed order,
 * because several hold plain pointers to one another.
 */
#include "engine/streaming/context/EkStreamingContext.h"
#include "engine/streaming/context/EkFlagTable.h"

#include "engine/core/kernel/EkMediaAllocatorPolicy.h"
#include "engine/core/log/EkMessageLogger.h"
#include "engine/core/kernel/EkPlatformEventHandler.h"
#include "engine/effects/EkBuiltinEffects.h"
#include "engine/effects/framework/plugins/EkXfxpStoryboardPluginCatalog.h"
#include "engine/effects/framework/plugins/XfxpHost.h"
#include "engine/export/thumbnails/EkIconEngine.h"
#include "engine/export/thumbnails/EkWaveformEngine.h"
#include "engine/media/probing/EkMediaProbing.h"
#include "engine/streaming/output/EkLiveWindowContainer.h"
#include "engine/streaming/context/EkStreamingContextPrivate.h"
#include "engine/streaming/engine/EkStreamingEngine.h"
#include "engine/streaming/engine/EkSystemInfo.h"

#include <cstdlib>
#include <utility>

extern "C" {
#include <libavformat/avformat.h>
}

#include <QtGlobal>

namespace {

// Set by init and cleared by close; it owns the context.
CEkStreamingContext* g_context = nullptr;
// Set once the first context of the process was made: the system is
// described, the network layer started and the GUI-thread bridge made only
// then.
bool g_processPrepared = false;

// Context flag -> engine flag; the flags that pass unchanged map to
// themselves.
constexpr std::pair<uint32_t, uint32_t> kEngineFlagTable[] = {
    {0x1, 0x4},         {0x2, 0x8},       {0x4, 0x10},      {0x8, 0x1},
    {0x10, 0x20},       {0x20, 0x40},     {0x40, 0x80},     {0x80, 0x100},
    {0x40000, 0x20000}, {0x200, 0x200},   {0x400, 0x400},   {0x800, 0x800},
    {0x1000, 0x1000},   {0x4000, 0x4000}, {0x8000, 0x8000}, {0x10000, 0x10000},
};

// 0x4 becomes 0x5 and 0x80 becomes 0x85; other flags pass through as they are.
uint32_t impliedFlags(uint32_t flags)
{
    if (flags & 0x80)
        flags |= 0x5;
    if (flags & 0x4)
        flags |= 0x1;
    return flags;
}

// "96" gives 96, while "0", "abc" and an unset variable give 160.
int32_t iconSizeFromEnvironment()
{
    bool ok = false;
    const int size = qEnvironmentVariable("EK_ICON_SIZE").toInt(&ok, 10);
    return ok && size >= 1 ? size : 160;
}

} // namespace

// Expects flags that already carry the implied ones, as m_flags does: 0x85 becomes 0x100 | 0x10 |
// 0x4 = 0x114. A flag without a table entry is dropped, such as 0x2000, which only the context's
// constructor reads.
uint32_t EkEngineFlagsFromContextFlags(uint32_t contextFlags)
{
    return EkTranslateFlags(contextFlags, kEngineFlagTable);
}

namespace {

// The process's one reference to the plug-in host, dropped at process exit.
CXfxpHost* g_pluginHost = nullptr;

// Must run once per process, since each run would make another host and register another exit
// handler; g_processPrepared sees to that. The host therefore outlives close and serves the next
// context too.
void createPluginHost()
{
    g_pluginHost = new CXfxpHost;
    g_pluginHost->loadPluginBundles(EkXfxpPluginBundlePaths());
    // Storyboards describe the loaded filter plug-ins as "plugin:" types.
    EkInstallXfxpStoryboardPluginCatalog();
    std::atexit([] {
        g_pluginHost->release();
        g_pluginHost = nullptr;
    });
}

} // namespace

CEkStreamingContext* CEkStreamingContext::init(DetachHook hook, uint32_t flags)
{
    if (g_context)
        return g_context;
    // After a close, a second init skips this block and only builds a new context.
    if (!g_processPrepared) {
        EkApplyMediaAllocatorPolicy();
        EkCollectSystemInfo(EkGetSystemInfo(), true);
        avformat_network_init();
        // init runs on the GUI thread: engine events posted from any thread
        // are delivered there through this bridge.
        EkEnsureQtEventHandler();
        createPluginHost();
    }
    ekDebug("Corvid SDK version: %d.%d.%d, build number: %d", 3, 0, 0, 0);
    g_context = new CEkStreamingContext(std::move(hook), impliedFlags(flags));
    g_processPrepared = true;
    // The result is not passed on: init returns the context even if the engine could not be
    // created, and a later EnsureStreamingEngine tries again.
    if (flags & 0x40)
        g_context->EnsureStreamingEngine();
    return g_context;
}

CEkStreamingContext* CEkStreamingContext::getInstance()
{
    return g_context;
}

void CEkStreamingContext::close()
{
    // g_context is cleared only after the delete, so getInstance still returns the context while
    // its destructor runs. Without a context the delete does nothing.
    delete g_context;
    g_context = nullptr;
}

CEkStreamingContext::CEkStreamingContext(DetachHook hook, uint32_t flags)
    : m_detachHook(std::move(hook)), m_flags(flags)
{
    // Before the engine and the catalogue, which create effects by name.
    EkRegisterBuiltinEffectsOnce();
    // The setting lies outside the context, so it is written both ways: a new context without
    // 0x2000 turns off what an earlier one turned on.
    EkSetGifAsVideo((flags & 0x2000) != 0);
}

// The engine is stopped first, and the timelines go while the engine and the private part still
// exist. The live window handler ends before the engine is destroyed, as it was started with a
// plain pointer to it. The containers are deleted last in the body; the icon and waveform engines
// follow as members.
CEkStreamingContext::~CEkStreamingContext()
{
    if (m_engine)
        m_engine->stop(0);
    destroyRemainingTimelines();
    EkDropLiveWindowFramesOfContext(this);
    m_private.reset();
    m_liveWindowHandler.end();
    m_engine.reset();
    m_liveWindowIds.clear();
    for (const auto& connection : m_widgetContainers)
        delete connection.second;
}

// Can be called before any use of the engine, as it returns at once when there is one. After a
// failed creation m_engine stays null, so the next call starts afresh.
bool CEkStreamingContext::EnsureStreamingEngine()
{
    if (m_engine)
        return true;
    m_engine.reset(CEkStreamingEngine::create(EkEngineFlagsFromContextFlags(m_flags)));
    if (!m_engine)
        return false;
    // The engine gets plain pointers to this context for its reports, which is why the context
    // owns the engine and destroys it in its own destructor.
    m_engine->setCallback(this);
    m_engine->setCapturedFrameGrabberCallback(this);
    m_liveWindowHandler.start(this, m_engine.get());
    return true;
}

// The context keeps ownership; the pointer is valid until the destructor resets m_private.
CEkStreamingContextPrivate* CEkStreamingContext::getPrivate()
{
    if (!m_private)
        m_private = std::make_unique<CEkStreamingContextPrivate>(int32_t(m_flags), this);
    return m_private.get();
}

void CEkStreamingContext::setDefaultCaptionFade(bool fade)
{
    getPrivate()->setCaptionFade(fade);
}

CEkAssetPackageManager* CEkStreamingContext::getAssetPackageManager()
{
    return getPrivate()->getAssetPackageManager();
}

void CEkStreamingContext::notifyProjectObjectDetached(CEkProjObject* object)
{
    // The hook may be empty, and calling an empty std::function throws.
    if (m_detachHook)
        m_detachHook(object);
}

bool CEkStreamingContext::getAVFileInfo(const CEkString& path, SEkAVFileInfo* info,
                                        int32_t probeFlags, CEkString* error)
{
    return getPrivate()->mediaInfo().getAVFileInfo(path, info, probeFlags, error);
}

bool CEkStreamingContext::DetectVideoFileKeyframeInterval(const CEkString& path, bool refresh,
                                                          IEkAVFileExtraInfo** info)
{
    return getPrivate()->mediaInfo().detectVideoFileKeyframeInterval(path, refresh, info);
}

int32_t CEkStreamingContext::getVideoFileKeyframeInterval(const CEkString& path)
{
    return getPrivate()->mediaInfo().getVideoFileKeyframeInterval(path);
}

int64_t CEkStreamingContext::getIcon(CEkIconGetter* getter, const CEkString& path, int64_t time,
                                     uint32_t flags)
{
    // The environment variable is read only when the engine is made; changing it later has no
    // effect on this context.
    if (!m_iconEngine)
        m_iconEngine = std::make_unique<CEkIconEngine>(iconSizeFromEnvironment());
    return m_iconEngine->getIcon(getter, path, time, flags);
}

// Does not create the engine, since a new one would have no icons cached yet.
bool CEkStreamingContext::getIconFromCache(const CEkString& path, int64_t time, CEkIconImage** icon,
                                           uint32_t flags)
{
    if (m_iconEngine)
        return m_iconEngine->getIconFromCache(path, time, icon, flags);
    if (icon)
        *icon = nullptr;
    return false;
}

void CEkStreamingContext::cancelIconTask(int64_t taskId)
{
    // Task ids come from getIcon, which makes the engine, so without one there is no task to
    // cancel.
    if (m_iconEngine)
        m_iconEngine->cancelTask(taskId);
}

void CEkStreamingContext::cancelIconTasksOfGetter(CEkIconGetter* getter)
{
    if (m_iconEngine)
        m_iconEngine->cancelGetterTasks(getter);
}

int64_t CEkStreamingContext::getWaveform(CEkWaveformGetter* getter, const CEkString& path,
                                         int64_t samplesPerPoint, int64_t startPoint,
                                         int64_t pointCount)
{
    // The engine is kept for later requests and lives as long as the context.
    if (!m_waveformEngine)
        m_waveformEngine = std::make_unique<CEkWaveformEngine>();
    return m_waveformEngine->getWaveform(getter, path, samplesPerPoint, startPoint, pointCount);
}
