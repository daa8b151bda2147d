#include "engine/effects/framework/plugins/XfxpSuites.h"
#include "engine/effects/framework/plugins/XfxpVideoEffect.h"

#include <cstdarg>

namespace {

enum ObjectType {
    kEffectDescriptor = 1,
    kEffectInstance = 2,
    kPinDescriptor = 3,
    kPinInstance = 4,
    kParameterSetDescriptor = 5,
    kParameterSetInstance = 6,
    kParameterDescriptor = 7,
    kParameterInstance = 8,
};

int typeOf(void* handle)
{
    return static_cast<CXfxpObject*>(handle)->objectType();
}

template <typename Object>
Object* as(void* handle)
{
    return static_cast<Object*>(static_cast<CXfxpObject*>(handle));
}

// Parameter suite.

int paramDefine(void* parameterSet, const char* name, int type, void** outProperties)
{
    if (!parameterSet || !name || type < XfxpParamInt || type > XfxpParamString)
        return XfxpStatusBadArgument;
    if (typeOf(parameterSet) != kParameterSetDescriptor)
        return XfxpStatusBadHandle;
    CXfxpParameterDescriptor* parameter =
        as<CXfxpParameterSetDescriptor>(parameterSet)->defineParameter(name, type);
    if (!parameter)
        return XfxpStatusDefineFailed;
    if (outProperties)
        *outProperties = parameter->propertySet();
    return XfxpStatusOk;
}

int paramGetHandle(void* parameterSet, const char* name, void** outParameter, void** outProperties)
{
    if (!parameterSet || !name || !outParameter)
        return XfxpStatusBadArgument;
    CXfxpPropertySet* properties = nullptr;
    CXfxpObject* parameter = nullptr;
    if (typeOf(parameterSet) == kParameterSetDescriptor) {
        if (auto* found = as<CXfxpParameterSetDescriptor>(parameterSet)->findParameter(name)) {
            parameter = found;
            properties = found->propertySet();
        }
    }
    else if (typeOf(parameterSet) == kParameterSetInstance) {
        if (auto* found = as<CXfxpParameterSetInstance>(parameterSet)->findParameter(name)) {
            parameter = found;
            properties = found->propertySet();
        }
    }
    else {
        return XfxpStatusBadHandle;
    }
    if (!parameter)
        return XfxpStatusUnsupported;
    *outParameter = parameter;
    if (outProperties)
        *outProperties = properties;
    return XfxpStatusOk;
}

int paramSetGetPropertySet(void* parameterSet, void** out)
{
    if (!parameterSet || !out)
        return XfxpStatusBadArgument;
    if (typeOf(parameterSet) == kParameterSetDescriptor)
        *out = as<CXfxpParameterSetDescriptor>(parameterSet)->propertySet();
    else if (typeOf(parameterSet) == kParameterSetInstance)
        *out = as<CXfxpParameterSetInstance>(parameterSet)->propertySet();
    else
        return XfxpStatusBadHandle;
    return XfxpStatusOk;
}

int paramGetPropertySet(void* parameter, void** out)
{
    if (!parameter || !out)
        return XfxpStatusBadArgument;
    if (typeOf(parameter) == kParameterDescriptor)
        *out = as<CXfxpParameterDescriptor>(parameter)->propertySet();
    else if (typeOf(parameter) == kParameterInstance)
        *out = as<CXfxpParameterInstance>(parameter)->propertySet();
    else
        return XfxpStatusBadHandle;
    return XfxpStatusOk;
}

int paramGetValue(void* parameter, ...)
{
    auto* instance = EkXfxpObjectOfType<CXfxpParameterInstance>(parameter, kParameterInstance);
    if (!instance)
        return XfxpStatusBadHandle;
    va_list args;
    va_start(args, parameter);
    const bool answered = instance->parameterSet()->effectInstance()->queryParameterValue(
        instance->descriptor()->name(), args);
    va_end(args);
    return answered ? XfxpStatusOk : XfxpStatusNoValue;
}

// Video effect suite.

int effectGetPropertySet(void* effect, void** out)
{
    if (!out)
        return XfxpStatusBadArgument;
    if (!effect)
        return XfxpStatusBadHandle;
    if (typeOf(effect) == kEffectDescriptor)
        *out = as<CXfxpVideoEffectDescriptor>(effect)->propertySet();
    else if (typeOf(effect) == kEffectInstance)
        *out = as<CXfxpVideoEffectInstance>(effect)->propertySet();
    else
        return XfxpStatusBadHandle;
    return XfxpStatusOk;
}

int effectGetParameterSet(void* effect, void** out)
{
    if (!out)
        return XfxpStatusBadArgument;
    if (!effect)
        return XfxpStatusBadHandle;
    if (typeOf(effect) == kEffectDescriptor)
        *out = as<CXfxpVideoEffectDescriptor>(effect)->parameterSet();
    else if (typeOf(effect) == kEffectInstance)
        *out = as<CXfxpVideoEffectInstance>(effect)->parameterSet();
    else
        return XfxpStatusBadHandle;
    return XfxpStatusOk;
}

int pinDefine(void* effect, const char* name, int isInput, void** outProperties)
{
    if (!name || !outProperties)
        return XfxpStatusBadArgument;
    auto* descriptor = EkXfxpObjectOfType<CXfxpVideoEffectDescriptor>(effect, kEffectDescriptor);
    if (!descriptor)
        return XfxpStatusBadHandle;
    CXfxpVideoEffectPinDescriptor* pin = descriptor->definePin(name, isInput);
    if (!pin)
        return XfxpStatusDefineFailed;
    *outProperties = pin->propertySet();
    return XfxpStatusOk;
}

int pinGetHandle(void* effect, const char* name, void** outPin, void** outProperties)
{
    if (!name || !outPin)
        return XfxpStatusBadArgument;
    if (!effect)
        return XfxpStatusBadHandle;
    CXfxpObject* pin = nullptr;
    CXfxpPropertySet* properties = nullptr;
    if (typeOf(effect) == kEffectDescriptor) {
        if (auto* found = as<CXfxpVideoEffectDescriptor>(effect)->findPin(name)) {
            pin = found;
            properties = found->propertySet();
        }
    }
    else if (typeOf(effect) == kEffectInstance) {
        if (auto* found = as<CXfxpVideoEffectInstance>(effect)->findPin(name)) {
            pin = found;
            properties = found->propertySet();
        }
    }
    else {
        return XfxpStatusBadHandle;
    }
    if (!pin)
        return XfxpStatusBadArgument;
    *outPin = pin;
    if (outProperties)
        *outProperties = properties;
    return XfxpStatusOk;
}

int pinGetPropertySet(void* pin, void** out)
{
    if (!out)
        return XfxpStatusBadArgument;
    if (!pin)
        return XfxpStatusBadHandle;
    if (typeOf(pin) == kPinDescriptor)
        *out = as<CXfxpVideoEffectPinDescriptor>(pin)->propertySet();
    else if (typeOf(pin) == kPinInstance)
        *out = as<CXfxpVideoEffectPinInstance>(pin)->propertySet();
    else
        return XfxpStatusBadHandle;
    return XfxpStatusOk;
}

int pinGetVideoFrame(void* pin, void** outFrame)
{
    if (!outFrame)
        return XfxpStatusBadArgument;
    auto* instance = EkXfxpObjectOfType<CXfxpVideoEffectPinInstance>(pin, kPinInstance);
    if (!instance)
        return XfxpStatusBadHandle;
    *outFrame = instance->acquireVideoFrame();
    return *outFrame ? XfxpStatusOk : XfxpStatusNoValue;
}

int pinReleaseVideoFrame(void* frame)
{
    return EkXfxpReleasePinVideoFrame(frame) ? XfxpStatusOk : XfxpStatusBadHandle;
}

} // namespace

void EkXfxpFillParameterSuite(EkXfxpParameterSuite* suite)
{
    *suite = {paramDefine, paramGetHandle, paramSetGetPropertySet, paramGetPropertySet,
              paramGetValue};
}

void EkXfxpFillVideoEffectSuite(EkXfxpVideoEffectSuite* suite)
{
    *suite = {effectGetPropertySet, effectGetParameterSet, pinDefine,           pinGetHandle,
              pinGetPropertySet,    pinGetVideoFrame,      pinReleaseVideoFrame};
}
