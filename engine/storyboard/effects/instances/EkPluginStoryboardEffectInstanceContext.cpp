/*
 * Connects a plug-in's effect instance to the parsed storyboard effect that supplies its parameter
 * values. The factory makes a callback, lets the plug-in host create an instance with it, hands
 * that instance to the engine effect context and then builds the instance context. Only after the
 * callback has been given that context do the plug-in's requests flow from the callback to
 * getPluginParamValue, which looks up the declared type and writes through the caller's pointers.
 * Each object is reference counted by hand, so every exit of the factory has to balance what it
 * took.
 */
#include "engine/storyboard/effects/instances/EkPluginStoryboardEffectInstanceContext.h"

#include "engine/core/log/EkMessageLogger.h"
#include "engine/effects/framework/plugins/EkPluginVideoEffectContext.h"
#include "engine/effects/framework/plugins/XfxpHost.h"
#include "engine/effects/framework/plugins/XfxpVideoEffect.h"
#include "engine/storyboard/EkStoryboardEffectInfo.h"

namespace {

// Plug-ins read a string answer after the call returns; each thread keeps
// its last one alive until its next string request.
thread_local CEkByteArray t_stringAnswer;

// The render context plug-in instances of storyboard filters run in.
constexpr int kPluginRenderContext = 1;

// The number of characters the factory cuts off the effect name: "plugin:abc" becomes "abc".
constexpr int kPluginPrefixLength = 7; // "plugin:"

} // namespace

CEkPluginStoryboardEffectInstanceContext::CEkPluginStoryboardEffectInstanceContext(
    SEkStoryboardEffectInfo* effectInfo, IEkEffectContext* effectContext,
    CEkExpressionVarCtx* exprVars, CXfxpVideoEffectInstance* pluginInstance)
    : CEkStoryboardEffectInstanceContext(effectInfo, effectContext, exprVars),
      pluginInstance(pluginInstance)
{
    if (pluginInstance)
        pluginInstance->addRef();
}

// This body runs before the base destructor, so the plug-in instance is released while the
// reference to the effect context is still held.
CEkPluginStoryboardEffectInstanceContext::~CEkPluginStoryboardEffectInstanceContext()
{
    if (pluginInstance)
        pluginInstance->release();
}

// Needs a non-null plug-in instance; the factory below builds no context without one. The type the
// plug-in declared, not the caller, decides how many pointers are taken from outputs and of which
// type, so the caller must pass pointers that match the declaration.
bool CEkPluginStoryboardEffectInstanceContext::getPluginParamValue(const CEkByteArray& name,
                                                                   double time, va_list outputs)
{
    CXfxpVideoEffectDescriptor* descriptor = pluginInstance->descriptor();
    CXfxpParameterDescriptor* parameter =
        descriptor->parameterSet()->findParameter(name.constData());
    if (!parameter) {
        ekWarning("Unknown parameter '%s' in plugin '%s'", name.constData(),
                  descriptor->plugin()->identifier);
        return false;
    }
    const CEkString key = CEkString::fromLatin1(name);
    switch (parameter->parameterType()) {
    case XfxpParamDouble: {
        double* value = va_arg(outputs, double*);
        if (!value)
            return false;
        *value = getFloatParam(key, time);
        return true;
    }
    // Written as an int, 1 or 0. The time is not used here or for colours, since those reads take
    // none.
    case XfxpParamBool: {
        int* value = va_arg(outputs, int*);
        if (!value)
            return false;
        *value = getBooleanParam(key) ? 1 : 0;
        return true;
    }
    case XfxpParamColor: {
        const SEkColor color = getColorParam(key);
        const double channels[4] = {color.red, color.green, color.blue, color.alpha};
        // Channels go out one by one in the order red, green, blue, alpha. If the third pointer is
        // null, red and green have already been written although the answer is false.
        for (double channel : channels) {
            double* output = va_arg(outputs, double*);
            if (!output)
                return false;
            *output = channel;
        }
        return true;
    }
    case XfxpParamString: {
        const char** value = va_arg(outputs, const char**);
        if (!value)
            return false;
        // The text must be stored in the thread's buffer before its pointer is taken; a pointer
        // into the temporary returned by toUtf8 would dangle after this statement.
        t_stringAnswer = getStringParam(key, time).toUtf8();
        *value = t_stringAnswer.constData();
        return true;
    }
    default:
        return false;
    }
}

bool CEkPluginStoryboardEffectCallback::getParameterValue(const CEkByteArray& name, double time,
                                                          va_list args)
{
    return instanceContext && instanceContext->getPluginParamValue(name, time, args);
}

CEkPluginStoryboardEffectInstanceContext*
EkCreatePluginStoryboardEffectInstanceContext(SEkStoryboardEffectInfo* effectInfo,
                                              IEkEffectContext* effectContext,
                                              CEkExpressionVarCtx* exprVars)
{
    // Nothing has been acquired yet, so this exit has nothing to release.
    CXfxpHost* host = CXfxpHost::instance();
    if (!host || !effectContext)
        return nullptr;
    // The factory holds its own reference to the callback from here on and gives it up on every
    // path out.
    auto* callback = new CEkPluginStoryboardEffectCallback;
    const CEkByteArray identifier = effectInfo->getEffectName().mid(kPluginPrefixLength).toLatin1();
    XfxpPluginEntry* plugin = host->findPlugin(identifier.constData());
    CXfxpVideoEffectInstance* instance = nullptr;
    if (plugin)
        host->createEffectInstance(plugin, kPluginRenderContext, callback, &instance);
    // An unknown plug-in and a failed creation both leave instance null, so one exit serves both.
    if (!instance) {
        callback->release();
        return nullptr;
    }
    IEkPluginVideoEffectContext* pluginContext = nullptr;
    if (effectContext->QueryInterface(EkIID_IEkPluginVideoEffectContext,
                                      reinterpret_cast<void**>(&pluginContext)) < 0 ||
        !pluginContext) {
        // Nobody else would ever end the instance the host just made.
        host->destroyEffectInstance(instance);
        instance->release();
        callback->release();
        return nullptr;
    }
    pluginContext->setPluginEffectInstance(instance);
    // The new context adds its own reference to the instance, which is why the factory's can be
    // released below without ending it.
    auto* context =
        new CEkPluginStoryboardEffectInstanceContext(effectInfo, effectContext, exprVars, instance);
    // Until this call, including while the host is creating the instance, the callback answers
    // false to parameter requests.
    callback->setInstanceContext(context);
    pluginContext->Release();
    instance->release();
    callback->release();
    return context;
}
