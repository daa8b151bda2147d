#pragma once

#include "engine/effects/framework/EkEffectContext.h"

// The base of every effect context: one use of an effect across renders. A
// context class overrides the three primary operations; the base does
// nothing in them.
class CEkBaseEffectContext : public CEkLightUnknown, public IEkEffectContext {
public:
    EK_DECLARE_IUNKNOWN

    // Holds a reference to the descriptor, which may be null.
    explicit CEkBaseEffectContext(IEkEffectDescriptor* descriptor);

    EkResult NonDelegatingQueryInterface(const SEkGuid& iid, void** object) override;

    EkResult GetDescriptor(IEkEffectDescriptor** descriptor) override;
    bool IsShared() override { return m_shared; }
    void ResetState() override { resetState(); }
    // Runs releaseResources the first time only.
    void ReleaseResources() override;
    void ClearCachedResources() override { clearCachedResources(); }

    // Set by the descriptor that creates the context.
    void setShared(bool shared) { m_shared = shared; }

protected:
    ~CEkBaseEffectContext() override;

    virtual void resetState() {}
    virtual void releaseResources() {}
    virtual void clearCachedResources() {}

private:
    bool m_released = false;
    bool m_shared = false;
    IEkEffectDescriptor* m_descriptor;
};
