#include "engine/core/kernel/EkLightUnknown.h"

EkResult CEkLightUnknown::NonDelegatingQueryInterface(const SEkGuid& iid, void** object)
{
    if (!object)
        return EkErrNullPointer;
    // The identity answer is the non-delegating part itself, the same pointer
    // through every interface; it is released through that part.
    if (iid == EkIID_IUnknown) {
        *object = static_cast<IEkNonDelegatingUnknown*>(this);
        NonDelegatingAddRef();
        return EkOk;
    }
    *object = nullptr;
    return EkErrNoInterface;
}

uint32_t CEkLightUnknown::NonDelegatingAddRef()
{
    return static_cast<uint32_t>(m_refCount.fetch_add(1) + 1);
}

uint32_t CEkLightUnknown::NonDelegatingRelease()
{
    const int32_t previous = m_refCount.fetch_sub(1);
    if (previous == 1) {
        delete this;
        return 0;
    }
    return static_cast<uint32_t>(previous - 1);
}
