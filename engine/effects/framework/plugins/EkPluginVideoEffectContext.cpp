#include "engine/effects/framework/plugins/EkPluginVideoEffectContext.h"

#include "engine/core/log/EkMessageLogger.h"
#include "engine/effects/framework/plugins/XfxpHost.h"
#include "engine/effects/framework/plugins/XfxpVideoEffect.h"
#include "engine/render/opengl/EkExternalGpuRendering.h"

namespace {

// Runs one action of an instance inside an external rendering phase with no
// frames, so that the plug-in may touch its GL resources; false when the
// phase cannot be entered.
bool issueInPhase(CXfxpVideoEffectInstance* instance, int action, int* result)
{
    bool entered = false;
    CEkExternalRenderingHelper* phase =
        EkBeginExternalGpuRendering(nullptr, 0, nullptr, 0, &entered);
    if (entered)
        *result = instance->issueAction(action);
    EkEndExternalGpuRendering(entered ? phase : nullptr);
    return entered;
}

} // namespace

EkResult CEkPluginVideoEffectContext::NonDelegatingQueryInterface(const SEkGuid& iid, void** object)
{
    if (iid == EkIID_IEkPluginVideoEffectContext)
        return EkGetInterface(static_cast<IEkPluginVideoEffectContext*>(this), object);
    return CEkBaseEffectContext::NonDelegatingQueryInterface(iid, object);
}

CEkPluginVideoEffectContext::~CEkPluginVideoEffectContext()
{
    if (m_instance)
        m_instance->release();
}

void CEkPluginVideoEffectContext::setPluginEffectInstance(CXfxpVideoEffectInstance* instance)
{
    if (instance)
        instance->addRef();
    if (m_instance)
        m_instance->release();
    m_instance = instance;
}

void CEkPluginVideoEffectContext::getPluginEffectInstance(CXfxpVideoEffectInstance** instance)
{
    if (!instance)
        return;
    *instance = m_instance;
    if (m_instance)
        m_instance->addRef();
}

void CEkPluginVideoEffectContext::releaseResources()
{
    if (!m_instance || m_instance->renderContext() != XfxpRenderContextOpenGL)
        return;
    if (m_instance->isInitialised()) {
        int result = 0;
        if (issueInPhase(m_instance, XfxpActionCleanupInstance, &result) && result != 0)
            ekCritical("Failed to issue CleanupInstance action to effect instance!");
        m_instance->setInitialised(false);
    }
    CXfxpHost* host = CXfxpHost::instance();
    if (!host) {
        ekCritical("Corvid FX plugin host is missing!");
        return;
    }
    host->destroyEffectInstance(m_instance);
    m_instance->release();
    m_instance = nullptr;
}

void CEkPluginVideoEffectContext::clearCachedResources()
{
    if (!m_instance || m_instance->renderContext() != XfxpRenderContextOpenGL)
        return;
    int result = 0;
    if (issueInPhase(m_instance, XfxpActionReleaseCachedResources, &result) && result != 0)
        ekCritical("Failed to issue ReleaseCachedResources action!");
}

CXfxpVideoEffectInstance* EkPluginEffectInstanceOf(IEkEffectContext* context)
{
    IEkPluginVideoEffectContext* plugin = nullptr;
    if (!context ||
        context->QueryInterface(EkIID_IEkPluginVideoEffectContext,
                                reinterpret_cast<void**>(&plugin)) < 0 ||
        !plugin)
        return nullptr;
    CXfxpVideoEffectInstance* instance = nullptr;
    plugin->getPluginEffectInstance(&instance);
    plugin->Release();
    return instance;
}
