/*
 * Creates the storyboard's context on demand, holds the one reference to it and forwards resets
 * and resource releases.
 */
#include "engine/effects/geometry/EkMaskGeneratorContext.h"

#include "engine/effects/framework/EkVideoEffect.h"

CEkMaskGeneratorContext::~CEkMaskGeneratorContext()
{
    if (m_storyboardContext)
        m_storyboardContext->Release();
}

IEkEffectContext* CEkMaskGeneratorContext::ensureStoryboardContext(IEkVideoEffect* storyboard)
{
    // The flag is set only on success, so a failure is retried. Afterwards the argument is ignored
    // and the same pointer returned, without a reference for the caller.
    if (!m_storyboardContextCreated && storyboard) {
        IEkEffectContext* made = nullptr;
        if (EkSucceeded(storyboard->CreateContext(IsShared(), &made)) && made) {
            m_storyboardContext = made;
            m_storyboardContextCreated = true;
        }
    }
    return m_storyboardContext;
}

void CEkMaskGeneratorContext::resetState()
{
    if (m_storyboardContext)
        m_storyboardContext->ResetState();
}

// The storyboard context itself stays alive and is handed out again by ensureStoryboardContext.
void CEkMaskGeneratorContext::releaseResources()
{
    if (m_storyboardContext)
        m_storyboardContext->ReleaseResources();
}
