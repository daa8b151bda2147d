/*
 * Ties an effect context to its descriptor, holding one reference from construction to
 * destruction, and skips the subclass's release hook once m_released is set.
 */
#include "engine/effects/framework/EkBaseEffectContext.h"

#include "engine/effects/framework/EkEffectDescriptor.h"

CEkBaseEffectContext::CEkBaseEffectContext(IEkEffectDescriptor* descriptor)
    : m_descriptor(descriptor)
{
    if (m_descriptor)
        m_descriptor->AddRef();
}

// The derived part is already destroyed here, so a subclass has to free its own objects in its own
// destructor.
CEkBaseEffectContext::~CEkBaseEffectContext()
{
    if (m_descriptor)
        m_descriptor->Release();
}

EkResult CEkBaseEffectContext::NonDelegatingQueryInterface(const SEkGuid& iid, void** object)
{
    if (iid == EkIID_IEkEffectContext)
        return EkGetInterface(static_cast<IEkEffectContext*>(this), object);
    return CEkLightUnknown::NonDelegatingQueryInterface(iid, object);
}

EkResult CEkBaseEffectContext::GetDescriptor(IEkEffectDescriptor** descriptor)
{
    if (!descriptor)
        return EkErrNullPointer;
    *descriptor = m_descriptor;
    // The caller receives a reference of its own to release.
    if (m_descriptor)
        m_descriptor->AddRef();
    return EkOk;
}

void CEkBaseEffectContext::ReleaseResources()
{
    if (m_released)
        return;
    releaseResources();
    m_released = true;
}
