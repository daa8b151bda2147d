/*
 * Implements the functions through which plug-ins define and read parameters, pins and frames, and
 * packs them into the two suite tables that the host hands out. Handles arrive as untyped
 * pointers, so the object's type number is read before any cast to a concrete class. Most objects
 * come as a pair, a descriptor and an instance made from it, and the pair helpers run one piece of
 * work on whichever was given. Results leave through pointer arguments, while the return value is
 * a status code.
 */
#include "engine/effects/framework/plugins/XfxpSuites.h"
#include "engine/effects/framework/plugins/XfxpVideoEffect.h"

#include <cstdarg>

namespace {

// These numbers must equal the ones the classes pass to the CXfxpObject constructor, such as 5 and
// 6 for the two parameter sets. If one side changed alone, good handles would be refused or cast
// to the wrong class.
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

// Reads through the handle at once, so the caller has to rule out null first.
int typeOf(void* handle)
{
    return static_cast<CXfxpObject*>(handle)->objectType();
}

// Runs work on the handle as a Descriptor or as an Instance, by its type;
// XfxpStatusBadHandle for any other object.
template <typename Descriptor, typename Instance, typename Work>
int onPair(void* handle, int descriptorType, int instanceType, Work work)
{
    // The handle is read without a null test, which every caller makes beforehand. The work is
    // compiled for both classes, so both need the members it uses.
    CXfxpObject* object = static_cast<CXfxpObject*>(handle);
    if (object->objectType() == descriptorType)
        return work(static_cast<Descriptor*>(object));
    if (object->objectType() == instanceType)
        return work(static_cast<Instance*>(object));
    return XfxpStatusBadHandle;
}

// The found object and its property set, or notFound.
template <typename Object>
int handOut(Object* found, void** outObject, void** outProperties, int notFound)
{
    if (!found)
        return notFound;
    *outObject = found;
    // Callers may pass null when they want no property set; the object pointer is required and was
    // tested by them.
    if (outProperties)
        *outProperties = found->propertySet();
    return XfxpStatusOk;
}

// The property set of the handle, as the object of its type keeps it.
template <typename Descriptor, typename Instance>
int propertySetOf(void* handle, int descriptorType, int instanceType, void** out)
{
    return onPair<Descriptor, Instance>(handle, descriptorType, instanceType, [out](auto* object) {
        *out = object->propertySet();
        return int(XfxpStatusOk);
    });
}

// Parameter suite.

int paramDefine(void* parameterSet, const char* name, int type, void** outProperties)
{
    if (!parameterSet || !name || type < XfxpParamInt || type > XfxpParamString)
        return XfxpStatusBadArgument;
    // Only a descriptor set can grow. An instance set (type 6) is refused, because it builds its
    // parameters once, from the descriptor, when it is made.
    if (typeOf(parameterSet) != kParameterSetDescriptor)
        return XfxpStatusBadHandle;
    CXfxpParameterDescriptor* parameter =
        static_cast<CXfxpParameterSetDescriptor*>(static_cast<CXfxpObject*>(parameterSet))
            ->defineParameter(name, type);
    // Null names and unknown types were turned away above, so null here means an empty name or one
    // that is already defined.
    if (!parameter)
        return XfxpStatusDefineFailed;
    if (outProperties)
        *outProperties = parameter->propertySet();
    return XfxpStatusOk;
}

int paramGetHandle(void* parameterSet, const char* name, void** outParameter, void** outProperties)
{
    // A null handle counts as a bad argument in the parameter functions, whereas the effect and
    // pin functions report it as a bad handle.
    if (!parameterSet || !name || !outParameter)
        return XfxpStatusBadArgument;
    return onPair<CXfxpParameterSetDescriptor, CXfxpParameterSetInstance>(
        parameterSet, kParameterSetDescriptor, kParameterSetInstance, [&](auto* set) {
            // No reference is added for the caller: the handle is good only as long as the set
            // keeps the parameter.
            return handOut(set->findParameter(name), outParameter, outProperties,
                           XfxpStatusUnsupported);
        });
}

int paramSetGetPropertySet(void* parameterSet, void** out)
{
    if (!parameterSet || !out)
        return XfxpStatusBadArgument;
    return propertySetOf<CXfxpParameterSetDescriptor, CXfxpParameterSetInstance>(
        parameterSet, kParameterSetDescriptor, kParameterSetInstance, out);
}

int paramGetPropertySet(void* parameter, void** out)
{
    if (!parameter || !out)
        return XfxpStatusBadArgument;
    return propertySetOf<CXfxpParameterDescriptor, CXfxpParameterInstance>(
        parameter, kParameterDescriptor, kParameterInstance, out);
}

int paramGetValue(void* parameter, ...)
{
    // The lookup gives null for a null handle as well as for a wrong type, so one test covers
    // both. A descriptor is refused too, since it has no effect instance to ask.
    auto* instance = EkXfxpObjectOfType<CXfxpParameterInstance>(parameter, kParameterInstance);
    if (!instance)
        return XfxpStatusBadHandle;
    va_list args;
    va_start(args, parameter);
    // The value belongs to the effect instance, reached through the parameter's set, and is looked
    // up by name. The variable arguments are passed on unread, and va_end must follow on both
    // outcomes.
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
    return propertySetOf<CXfxpVideoEffectDescriptor, CXfxpVideoEffectInstance>(
        effect, kEffectDescriptor, kEffectInstance, out);
}

int effectGetParameterSet(void* effect, void** out)
{
    if (!out)
        return XfxpStatusBadArgument;
    if (!effect)
        return XfxpStatusBadHandle;
    return onPair<CXfxpVideoEffectDescriptor, CXfxpVideoEffectInstance>(
        effect, kEffectDescriptor, kEffectInstance, [out](auto* object) {
            *out = object->parameterSet();
            return int(XfxpStatusOk);
        });
}

int pinDefine(void* effect, const char* name, int isInput, void** outProperties)
{
    // The property set pointer is mandatory here, unlike in paramDefine, because it is the only
    // thing this call hands back.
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
    return onPair<CXfxpVideoEffectDescriptor, CXfxpVideoEffectInstance>(
        effect, kEffectDescriptor, kEffectInstance, [&](auto* object) {
            // An unknown pin name gives XfxpStatusBadArgument, while an unknown parameter name
            // gives XfxpStatusUnsupported.
            return handOut(object->findPin(name), outPin, outProperties, XfxpStatusBadArgument);
        });
}

int pinGetPropertySet(void* pin, void** out)
{
    if (!out)
        return XfxpStatusBadArgument;
    if (!pin)
        return XfxpStatusBadHandle;
    return propertySetOf<CXfxpVideoEffectPinDescriptor, CXfxpVideoEffectPinInstance>(
        pin, kPinDescriptor, kPinInstance, out);
}

int pinGetVideoFrame(void* pin, void** outFrame)
{
    if (!outFrame)
        return XfxpStatusBadArgument;
    auto* instance = EkXfxpObjectOfType<CXfxpVideoEffectPinInstance>(pin, kPinInstance);
    if (!instance)
        return XfxpStatusBadHandle;
    *outFrame = instance->acquireVideoFrame();
    // A null frame is reported as a missing value, not as an error of the handle. A frame that was
    // handed out goes back through pinReleaseVideoFrame.
    return *outFrame ? XfxpStatusOk : XfxpStatusNoValue;
}

int pinReleaseVideoFrame(void* frame)
{
    return EkXfxpReleasePinVideoFrame(frame) ? XfxpStatusOk : XfxpStatusBadHandle;
}

} // namespace

// The table is filled by position, so the order must follow the fields of the struct. The two
// property set getters have the same signature, and swapping them would still compile.
void EkXfxpFillParameterSuite(EkXfxpParameterSuite* suite)
{
    *suite = {paramDefine, paramGetHandle, paramSetGetPropertySet, paramGetPropertySet,
              paramGetValue};
}

// Filled by position as well. Four of these functions share one signature, so the compiler would
// not notice if they changed places.
void EkXfxpFillVideoEffectSuite(EkXfxpVideoEffectSuite* suite)
{
    *suite = {effectGetPropertySet, effectGetParameterSet, pinDefine,           pinGetHandle,
              pinGetPropertySet,    pinGetVideoFrame,      pinReleaseVideoFrame};
}
