/*
 * Passes state resets and resource releases on to the wrapped context, once there is one, and
 * drops its reference at the end.
 */
#include "engine/face/effects/EkWrappingEffectContext.h"

#include "engine/effects/framework/EkVideoEffect.h"

void CEkWrappingEffectContext::ensureWrappedContext(IEkVideoEffect* effect)
{
    if (m_created || !effect)
        return;
    // m_created is set only with a context in hand, so a failed attempt is tried again at the next
    // call.
    IEkEffectContext* made = nullptr;
    if (EkSucceeded(effect->CreateContext(IsShared(), &made)) && made) {
        m_wrapped = made;
        m_created = true;
    }
}

CEkWrappingEffectContext::~CEkWrappingEffectContext()
{
    if (m_wrapped)
        m_wrapped->Release();
}

void CEkWrappingEffectContext::resetState()
{
    if (m_wrapped)
        m_wrapped->ResetState();
}

void CEkWrappingEffectContext::releaseResources()
{
    if (m_wrapped)
        m_wrapped->ReleaseResources();
}

void CEkWrappingEffectContext::clearCachedResources()
{
    if (m_wrapped)
        m_wrapped->ClearCachedResources();
}
