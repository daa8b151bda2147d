#pragma once

#include "engine/core/text/EkByteArray.h"
#include "engine/effects/framework/plugins/XfxpParameters.h"
#include "engine/storyboard/effects/instances/EkStoryboardEffectInstanceContext.h"

class CXfxpVideoEffectInstance;

// The instance context of a "plugin:" storyboard effect: it also keeps the
// plug-in's live effect instance and answers the plug-in's requests for
// parameter values from the parsed effect.
class CEkPluginStoryboardEffectInstanceContext : public CEkStoryboardEffectInstanceContext {
public:
    // Takes a reference to the plug-in instance besides what the base takes.
    CEkPluginStoryboardEffectInstanceContext(SEkStoryboardEffectInfo* effectInfo,
                                             IEkEffectContext* effectContext,
                                             CEkExpressionVarCtx* exprVars,
                                             CXfxpVideoEffectInstance* pluginInstance);
    ~CEkPluginStoryboardEffectInstanceContext() override;

    // Writes the value of a parameter the plug-in declared through outputs,
    // the value pointers of its kind: one double, one int for a boolean,
    // up to four doubles for a colour (stopping at the first null), one
    // text pointer for a string, valid until this thread's next string
    // answer. False for an undeclared name (warned about), a missing
    // pointer, an integer or menu parameter.
    bool getPluginParamValue(const CEkByteArray& name, double time, va_list outputs);

    CXfxpVideoEffectInstance* getPluginInstance() const { return pluginInstance; }

private:
    CXfxpVideoEffectInstance* pluginInstance;
};

// What a plug-in instance asks when it wants a parameter value; answers
// false until its instance context exists.
class CEkPluginStoryboardEffectCallback : public CXfxpVideoEffectInstanceCallback {
public:
    bool getParameterValue(const CEkByteArray& name, double time, va_list args) override;

    // Not counted: the context owns the plug-in instance that holds us.
    void setInstanceContext(CEkPluginStoryboardEffectInstanceContext* context)
    {
        instanceContext = context;
    }

private:
    CEkPluginStoryboardEffectInstanceContext* instanceContext = nullptr;
};

// A new context whose plug-in instance is made by the process's plug-in host
// for the plug-in named by the effect's type ("plugin:" + identifier) and
// handed to effectContext; null without a host, for an unknown plug-in, a
// failed instance or an effect context of another kind.
CEkPluginStoryboardEffectInstanceContext*
EkCreatePluginStoryboardEffectInstanceContext(SEkStoryboardEffectInfo* effectInfo,
                                              IEkEffectContext* effectContext,
                                              CEkExpressionVarCtx* exprVars);
