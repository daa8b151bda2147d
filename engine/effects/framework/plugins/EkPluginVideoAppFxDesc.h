#pragma once

#include "engine/core/text/EkByteArray.h"
#include "engine/effects/framework/plugins/XfxpParameters.h"
#include "engine/project/effects/EkAppFxDesc.h"
#include "engine/project/effects/EkAppFxInstance.h"

#include <atomic>

class CXfxpVideoEffectDescriptor;
class CXfxpVideoEffectInstance;
struct XfxpPluginEntry;

// The application descriptor of one loaded plug-in, "plugin:" and its
// identifier: its parameters are the plug-in's, under ids -1000000 down, and
// it renders through "plugin video fx".
class CEkPluginVideoAppFxDesc : public CEkAppFxDesc {
public:
    explicit CEkPluginVideoAppFxDesc(const XfxpPluginEntry* entry);

    // Binds the engine descriptor of "plugin video fx" and declares the
    // plug-in's parameters; false at the first one that cannot be declared.
    bool initPlugin(IEkEffectDescriptor* engineDescriptor);

    CEkAppFxInstance* createInstance() override;
    CEkByteArray getName() const override { return m_name; }
    bool isTransition() const override;
    bool isVideoFx() const override { return true; }

    // Publishes a menu parameter whose definition carries its own item count
    // and default index; items: one (id, UTF-8 display text) pair per item.
    // False for an empty name, a null definition or null items.
    bool addMenuParam(const char* name, const SEkFxParamDef* definition,
                      const char* const (*items)[2]);
    const CEkByteArray& identifier() const { return m_identifier; }

protected:
    void defineParams() override {}

private:
    bool declareParameter(CXfxpParameterDescriptor* parameter, int32_t id);

    CXfxpVideoEffectDescriptor* m_descriptor;
    CEkByteArray m_identifier;
    CEkByteArray m_name;
};

class CEkPluginVideoAppFxCallback;

// The instance of a plug-in application effect; owns its plug-in instance,
// which holds the callback, and cuts the callback's link when it goes.
class CEkPluginVideoAppFxInstance : public CEkAppFxInstance {
public:
    CEkPluginVideoAppFxInstance(CEkAppFxDesc* descriptor, CXfxpVideoEffectInstance* instance,
                                CEkPluginVideoAppFxCallback* callback);
    ~CEkPluginVideoAppFxInstance() override;
    void onEngineEffectCreated(IEkEffectContext* context) override;
    CXfxpVideoEffectInstance* pluginInstance() const { return m_instance; }

private:
    CXfxpVideoEffectInstance* m_instance;
    CEkPluginVideoAppFxCallback* m_callback;
};

// Answers a plug-in's parameter requests from its application instance's
// values at the effect time; false once the instance is gone.
class CEkPluginVideoAppFxCallback : public CXfxpVideoEffectInstanceCallback {
public:
    void link(CEkPluginVideoAppFxInstance* instance) { m_instance = instance; }
    bool getParameterValue(const CEkByteArray& name, double time, va_list args) override;

private:
    std::atomic<CEkPluginVideoAppFxInstance*> m_instance{nullptr};
};
