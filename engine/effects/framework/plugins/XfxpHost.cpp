/*
 * Sets up the host record and suite tables that plug-ins use, and manages the life of their effect
 * instances. A created instance enters a mutex-guarded live set, which holds one reference to it.
 * Destruction takes it out of the set and issues DestroyInstance, directly on the thread that
 * created the instance or else through an event posted to the closer object. Shutdown drains those
 * events first, then lets go of the instances, the plug-ins and the libraries, in that order.
 */
#include "engine/effects/framework/plugins/XfxpHost.h"

#include "engine/core/log/EkMessageLogger.h"
#include "engine/core/kernel/EkObject.h"
#include "engine/core/thread/EkThread.h"
#include "engine/effects/framework/plugins/XfxpClassSchemas.h"
#include "engine/effects/framework/plugins/XfxpSuites.h"
#include "engine/effects/framework/plugins/XfxpVideoEffect.h"

#include <atomic>

namespace {

// Set at the end of the constructor and reset in shutdown(), so a non-null value means the host's
// members are set up.
std::atomic<CXfxpHost*> g_host{nullptr};

constexpr uint16_t kCloseInstanceEvent = 1001;

void issueDestroy(CXfxpVideoEffectInstance* instance)
{
    // A failure is only logged; the reference is dropped afterwards all the same.
    if (instance->issueAction(XfxpActionDestroyInstance) != 0)
        ekCritical("Failed to issue DestroyInstance action to effect instance!");
}

} // namespace

// Carries one reference to an instance to be destroyed on the host's thread.
class CXfxpCloseVideoEffectInstanceEvent : public CEkEvent {
public:
    explicit CXfxpCloseVideoEffectInstanceEvent(CXfxpVideoEffectInstance* instance)
        : CEkEvent(kCloseInstanceEvent), m_instance(instance)
    {
    }
    // Releases the reference taken over from the live set, whether or not the action was issued.
    ~CXfxpCloseVideoEffectInstanceEvent() override { m_instance->release(); }
    CXfxpVideoEffectInstance* instance() const { return m_instance; }

private:
    CXfxpVideoEffectInstance* m_instance;
};

// Issues the DestroyInstance actions that other threads requested, on the
// thread that made the host.
class CXfxpVideoEffectInstanceCloser : public CEkObject {
protected:
    void customEvent(CEkEvent* event) override
    {
        // Without a host the action is skipped, and the event's destructor still releases the
        // instance.
        if (event->type() == kCloseInstanceEvent && CXfxpHost::instance())
            issueDestroy(static_cast<CXfxpCloseVideoEffectInstanceEvent*>(event)->instance());
    }
};

QStringList& EkXfxpPluginBundlePaths()
{
    static QStringList paths;
    return paths;
}

CXfxpHost::CXfxpHost() : CXfxpObject(0), m_closer(new CXfxpVideoEffectInstanceCloser)
{
    // The schemas come first, as propertySchema() looks them up and would find nothing before.
    EkXfxpBuildClassSchemas();
    m_properties.defineValue(XfxpPropObjectType, XfxpTypeInt, true, 1, {CEkVariant(0)});
    m_properties.defineValue(XfxpPropHostVersion, XfxpTypeInt, true, -1,
                             {CEkVariant(3), CEkVariant(0), CEkVariant(0)});
    m_properties.defineValue(XfxpPropHostRenderContexts, XfxpTypeInt, true, -1,
                             {CEkVariant(int(XfxpRenderContextOpenGL))});
    // Plug-ins get the property set as their host handle, not the host itself; fetchSuite() finds
    // the way back through its owner.
    m_hostRecord.host = &m_properties;
    m_hostRecord.fetchSuite = &CXfxpHost::fetchSuite;
    EkXfxpFillPropertySuite(&m_propertySuite);
    EkXfxpFillParameterSuite(&m_parameterSuite);
    EkXfxpFillVideoEffectSuite(&m_videoEffectSuite);
    g_host = this;
}

CXfxpHost::~CXfxpHost()
{
    shutdown();
}

CXfxpHost* CXfxpHost::instance()
{
    return g_host;
}

const XfxpPropertySchema* CXfxpHost::propertySchema() const
{
    return EkXfxpClassSchema(0);
}

const void* CXfxpHost::fetchSuite(void* hostHandle, int suite)
{
    CXfxpObject* owner = hostHandle ? static_cast<CXfxpPropertySet*>(hostHandle)->owner() : nullptr;
    // Type 0 is the host's own number, so the property set of any other object gets no suite.
    if (!owner || owner->objectType() != 0)
        return nullptr;
    auto* host = static_cast<CXfxpHost*>(owner);
    switch (suite) {
    case XfxpSuiteProperty:
        return &host->m_propertySuite;
    case XfxpSuiteParameter:
        return &host->m_parameterSuite;
    case XfxpSuiteVideoEffect:
        return &host->m_videoEffectSuite;
    default:
        ekWarning("CXfxpHost::fetchSuite(): unknown suite [%d] has been requested!", suite);
        return nullptr;
    }
}

XfxpPluginEntry* CXfxpHost::pluginAt(unsigned index) const
{
    return index < m_plugins.size() ? m_plugins[index] : nullptr;
}

XfxpPluginEntry* CXfxpHost::findPlugin(const char* identifier) const
{
    // A null identifier takes the same path as an unknown one, and no string is built from it.
    const auto found = identifier ? m_pluginsById.find(identifier) : m_pluginsById.end();
    return found == m_pluginsById.end() ? nullptr : found->second;
}

void CXfxpHost::createEffectInstance(XfxpPluginEntry* entry, int renderContext,
                                     CXfxpVideoEffectInstanceCallback* callback,
                                     CXfxpVideoEffectInstance** instance)
{
    if (!instance)
        return;
    *instance = nullptr;
    // The two masks must share a bit: a request of 2 against a plug-in mask of 1 leaves *instance
    // null, and so does a request of 0.
    if (!entry || !(renderContext & entry->renderContextMask))
        return;
    auto* made = new CXfxpVideoEffectInstance(entry->descriptor, renderContext, callback);
    // A refused instance never enters the live set, so this single release is all the cleanup it
    // needs.
    if (made->issueAction(XfxpActionCreateInstance) != 0) {
        ekCritical("Failed to issue CreateInstance action to effect instance!");
        made->release();
        return;
    }
    {
        std::lock_guard<std::mutex> lock(m_instanceMutex);
        m_liveInstances.insert(made);
    }
    // The first reference now belongs to the live set; this second one is for the caller, who
    // releases it separately from destroyEffectInstance().
    made->addRef();
    *instance = made;
}

void CXfxpHost::destroyEffectInstance(CXfxpVideoEffectInstance* instance)
{
    {
        std::lock_guard<std::mutex> lock(m_instanceMutex);
        // Erasing doubles as the check: an unknown pointer, or a second call for the same
        // instance, is found missing before it is dereferenced. The lock ends with this block, so
        // the plug-in is not called while it is held.
        if (!m_liveInstances.erase(instance)) {
            ekCritical("Invalid video effect instance to release!");
            return;
        }
    }
    // The live set's reference goes with the destruction.
    if (CEkThread::currentThread() == instance->creatorThread()) {
        issueDestroy(instance);
        instance->release();
    }
    else {
        // The event takes over the live set's reference, which keeps the instance alive until the
        // closer has handled it.
        CEkObject::postEvent(m_closer, new CXfxpCloseVideoEffectInstanceEvent(instance));
    }
}

size_t CXfxpHost::liveInstanceCount() const
{
    std::lock_guard<std::mutex> lock(m_instanceMutex);
    return m_liveInstances.size();
}

void CXfxpHost::shutdown()
{
    // Pending destructions must run while g_host is still set, since the closer ignores them
    // otherwise, and while the plug-in code is still loaded.
    CEkObject::sendPostedEvents(m_closer, 0);
    std::set<CXfxpVideoEffectInstance*> undestroyed;
    {
        std::lock_guard<std::mutex> lock(m_instanceMutex);
        // The swap empties the live set under the lock, so the releases below run without it.
        undestroyed.swap(m_liveInstances);
    }
    // No DestroyInstance reaches them any more; only the host's own
    // references go, so that their holders keep what they hold.
    if (!undestroyed.empty())
        ekWarning("Detected undestroyed video effect instance!");
    for (CXfxpVideoEffectInstance* instance : undestroyed)
        instance->release();
    // unloadPlugin() removes the entry from m_plugins, which ends the loop. It calls into the
    // library and reads its record, so the libraries can be unloaded only afterwards.
    while (!m_plugins.empty())
        unloadPlugin(m_plugins.front());
    for (auto& bundle : m_bundles)
        bundle->library.unload();
    m_bundles.clear();
    EkXfxpClearClassSchemas();
    g_host = nullptr;
    delete m_closer;
    m_closer = nullptr;
}
