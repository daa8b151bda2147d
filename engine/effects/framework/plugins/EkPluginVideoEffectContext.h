#pragma once

#include "engine/effects/framework/EkBaseEffectContext.h"

class CXfxpVideoEffectInstance;

// {2AFC92B2-FC3E-4651-8555-C7E3E34A26C9}
constexpr SEkGuid EkIID_IEkPluginVideoEffectContext = {
    0x2AFC92B2, 0xFC3E, 0x4651, {0x85, 0x55, 0xC7, 0xE3, 0xE3, 0x4A, 0x26, 0xC9}};

// The plug-in effect instance one use of "plugin video fx" runs.
struct IEkPluginVideoEffectContext : IUnknown {
    // Keeps a counted reference (null allowed) and drops the previous one.
    virtual void setPluginEffectInstance(CXfxpVideoEffectInstance* instance) = 0;
    // With a new reference; nothing for a null out.
    virtual void getPluginEffectInstance(CXfxpVideoEffectInstance** instance) = 0;

protected:
    ~IEkPluginVideoEffectContext() = default;
};

// The context of "plugin video fx": ends its plug-in instance (CleanupInstance,
// then the host's DestroyInstance) when its resources are released.
class CEkPluginVideoEffectContext : public CEkBaseEffectContext,
                                    public IEkPluginVideoEffectContext {
public:
    EK_DECLARE_IUNKNOWN

    explicit CEkPluginVideoEffectContext(IEkEffectDescriptor* descriptor)
        : CEkBaseEffectContext(descriptor)
    {
    }

    EkResult NonDelegatingQueryInterface(const SEkGuid& iid, void** object) override;
    void setPluginEffectInstance(CXfxpVideoEffectInstance* instance) override;
    void getPluginEffectInstance(CXfxpVideoEffectInstance** instance) override;

protected:
    ~CEkPluginVideoEffectContext() override;
    void releaseResources() override;
    void clearCachedResources() override;

private:
    CXfxpVideoEffectInstance* m_instance = nullptr;
};

// The instance of an effect context, with a reference; null when it has none.
CXfxpVideoEffectInstance* EkPluginEffectInstanceOf(IEkEffectContext* context);
