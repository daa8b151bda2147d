/*
 * Keeps what a plug-in declares about an effect, builds running instances from it and accounts for
 * the frames lent to the plug-in. A descriptor collects pin descriptors; an instance then makes
 * one pin instance for each pin the descriptor holds at that moment, so pins must be defined
 * first. Objects are reference counted, while a pin points back to its instance without a
 * reference. A frame set on a pin goes out through acquireVideoFrame, is counted in the instance's
 * registry, and comes back through EkXfxpReleasePinVideoFrame.
 */
#include "engine/effects/framework/plugins/XfxpVideoEffect.h"

#include "engine/core/log/EkMessageLogger.h"
#include "engine/core/thread/EkThread.h"
#include "engine/effects/framework/plugins/XfxpClassSchemas.h"
#include "engine/effects/framework/plugins/XfxpVideoFrame.h"

namespace {

void defineEffectObjectType(CXfxpPropertySet& set, int type)
{
    set.defineValue(XfxpPropObjectType, XfxpTypeInt, true, 1, {CEkVariant(type)});
}

template <typename Pin>
Pin* findByName(const std::map<std::string, Pin*>& pins, const char* name)
{
    // Null is caught before find, because building a std::string key from a null pointer is
    // undefined.
    const auto found = name ? pins.find(name) : pins.end();
    return found == pins.end() ? nullptr : found->second;
}

} // namespace

CXfxpVideoEffectPinDescriptor::CXfxpVideoEffectPinDescriptor(const char* name, bool input)
    : CXfxpObject(3), m_name(name), m_input(input)
{
    defineEffectObjectType(m_properties, 3);
    m_properties.defineValue(XfxpPropName, XfxpTypeString, true, 1, {CEkVariant(m_name)});
    m_properties.defineValue(XfxpPropLabel, XfxpTypeString, false, 1, {CEkVariant(m_name)});
    m_properties.defineValue(XfxpPropPinIsInput, XfxpTypeInt, true, 1, {CEkVariant(input ? 1 : 0)});
}

const XfxpPropertySchema* CXfxpVideoEffectPinDescriptor::propertySchema() const
{
    return EkXfxpClassSchema(3);
}

CXfxpVideoEffectDescriptor::CXfxpVideoEffectDescriptor(const XfxpPlugin* record)
    : CXfxpObject(1), m_record(record), m_parameters(new CXfxpParameterSetDescriptor)
{
    defineEffectObjectType(m_properties, 1);
}

CXfxpVideoEffectDescriptor::~CXfxpVideoEffectDescriptor()
{
    // m_pins points to the same objects without a reference of its own, so releasing through
    // m_pinOrder drops each pin once.
    for (CXfxpVideoEffectPinDescriptor* pin : m_pinOrder)
        pin->release();
    m_parameters->release();
}

const XfxpPropertySchema* CXfxpVideoEffectDescriptor::propertySchema() const
{
    return EkXfxpClassSchema(1);
}

CXfxpVideoEffectPinDescriptor* CXfxpVideoEffectDescriptor::definePin(const char* name, int isInput)
{
    if (!name || !*name || m_pins.count(name))
        return nullptr;
    // Bits above the low byte are ignored: 1 gives an input, while 0x100 has a zero low byte and
    // gives an output.
    auto* pin = new CXfxpVideoEffectPinDescriptor(name, (isInput & 0xff) != 0);
    m_pins.emplace(name, pin);
    m_pinOrder.push_back(pin);
    return pin;
}

CXfxpVideoEffectPinDescriptor* CXfxpVideoEffectDescriptor::findPin(const char* name) const
{
    return findByName(m_pins, name);
}

CXfxpVideoEffectPinInstance::CXfxpVideoEffectPinInstance(CXfxpVideoEffectInstance* instance,
                                                         CXfxpVideoEffectPinDescriptor* descriptor)
    : CXfxpObject(4), m_instance(instance), m_descriptor(descriptor)
{
    // The links below draw on the descriptor's property set, so the pin holds a reference until
    // its destructor.
    m_descriptor->addRef();
    defineEffectObjectType(m_properties, 4);
    m_properties.link(XfxpPropName, descriptor->propertySet());
    m_properties.link(XfxpPropPinIsInput, descriptor->propertySet());
}

CXfxpVideoEffectPinInstance::~CXfxpVideoEffectPinInstance()
{
    setVideoFrame(nullptr);
    m_descriptor->release();
}

const XfxpPropertySchema* CXfxpVideoEffectPinInstance::propertySchema() const
{
    return EkXfxpClassSchema(4);
}

void CXfxpVideoEffectPinInstance::setVideoFrame(CXfxpVideoFrame* frame)
{
    // The new frame gains its reference before the old one loses one; setting the same frame again
    // could otherwise destroy it in between.
    if (frame)
        frame->addRef();
    if (m_frame)
        m_frame->release();
    m_frame = frame;
}

CXfxpPropertySet* CXfxpVideoEffectPinInstance::acquireVideoFrame()
{
    if (!m_frame)
        return nullptr;
    // Registry, lent count and reference are all raised before the handle goes out. Lending one
    // frame twice gives a registry count of 2 with one registry reference, a lent count of 2 and
    // two plug-in references, so two returns settle it.
    m_instance->registerPinFrame(m_frame);
    m_frame->lend();
    m_frame->addRef();
    return m_frame->propertySet();
}

// Stores the pointer without reading through it, because the set is built as a member before the
// instance's duration is initialised.
CXfxpVideoEffectInstancePropSet::CXfxpVideoEffectInstancePropSet(CXfxpVideoEffectInstance* instance)
    : CXfxpPropertySet(instance), m_instance(instance)
{
}

bool CXfxpVideoEffectInstancePropSet::readOverride(int id, int index, CEkVariant* out) const
{
    if (id != XfxpPropEffectDuration || index != 0)
        return false;
    *out = CEkVariant(m_instance->duration());
    return true;
}

CXfxpVideoEffectInstance::CXfxpVideoEffectInstance(CXfxpVideoEffectDescriptor* descriptor,
                                                   int renderContext,
                                                   CXfxpVideoEffectInstanceCallback* callback)
    : CXfxpObject(2), m_descriptor(descriptor), m_renderContext(renderContext),
      m_callback(callback),
      m_parameters(new CXfxpParameterSetInstance(descriptor->parameterSet(), this)),
      m_thread(CEkThread::currentThread())
{
    m_descriptor->addRef();
    if (m_callback)
        m_callback->addRef();
    for (CXfxpVideoEffectPinDescriptor* pinDescriptor : descriptor->pins()) {
        CEkVariant name;
        pinDescriptor->propertySet()->getValue(XfxpPropName, 0, XfxpTypeString, &name);
        auto* pin = new CXfxpVideoEffectPinInstance(this, pinDescriptor);
        m_pins.emplace(name.toByteArray().constData(), pin);
        m_pinOrder.push_back(pin);
    }
    defineEffectObjectType(m_properties, 2);
    m_properties.link(XfxpPropEffectKind, descriptor->propertySet());
    m_properties.defineValue(XfxpPropInstanceRenderContext, XfxpTypeInt, true, 1,
                             {CEkVariant(renderContext)});
}

CXfxpVideoEffectInstance::~CXfxpVideoEffectInstance()
{
    // Runs first, so frames still registered are reported and released while the instance still
    // holds the pins they point to.
    checkPinFrameLeaks();
    for (CXfxpVideoEffectPinInstance* pin : m_pinOrder)
        pin->release();
    m_parameters->release();
    if (m_callback)
        m_callback->release();
    m_descriptor->release();
}

const XfxpPropertySchema* CXfxpVideoEffectInstance::propertySchema() const
{
    return EkXfxpClassSchema(2);
}

CXfxpVideoEffectPinInstance* CXfxpVideoEffectInstance::findPin(const char* name) const
{
    return findByName(m_pins, name);
}

int CXfxpVideoEffectInstance::issueAction(int action, void* inArgs, void* outArgs)
{
    return m_descriptor->plugin()->mainEntry(action, this, inArgs, outArgs);
}

bool CXfxpVideoEffectInstance::queryParameterValue(const CEkByteArray& name, va_list args)
{
    // The value is asked for at the time last given to setCurrentTime, which is 0 until then.
    return m_callback && m_callback->getParameterValue(name, m_time, args);
}

void CXfxpVideoEffectInstance::registerPinFrame(CXfxpVideoFrame* frame)
{
    std::lock_guard<std::mutex> lock(m_framesMutex);
    auto [entry, added] = m_pinFrames.emplace(frame, 1);
    if (added)
        frame->addRef();
    else
        ++entry->second;
}

void CXfxpVideoEffectInstance::unregisterPinFrame(CXfxpVideoFrame* frame)
{
    std::lock_guard<std::mutex> lock(m_framesMutex);
    const auto found = m_pinFrames.find(frame);
    // This is reached when a frame comes back after checkPinFrameLeaks emptied the registry, as
    // well as on a surplus return.
    if (found == m_pinFrames.end()) {
        ekWarning("Try to unregister a non-exist pin video frame!");
        return;
    }
    if (--found->second == 0) {
        m_pinFrames.erase(found);
        frame->release();
    }
}

void CXfxpVideoEffectInstance::checkPinFrameLeaks()
{
    // Swapping the registry out under the lock lets the releases below, which may destroy frames,
    // run without holding it.
    std::map<CXfxpVideoFrame*, int> leaked;
    {
        std::lock_guard<std::mutex> lock(m_framesMutex);
        leaked.swap(m_pinFrames);
    }
    if (leaked.empty())
        return;
    ekWarning("Pin video frame leaked!");
    for (auto& entry : leaked)
        entry.first->release();
}

size_t CXfxpVideoEffectInstance::pinFrameCount() const
{
    std::lock_guard<std::mutex> lock(m_framesMutex);
    return m_pinFrames.size();
}

bool EkXfxpReleasePinVideoFrame(void* frameProperties)
{
    if (!frameProperties)
        return false;
    CXfxpObject* owner = static_cast<CXfxpPropertySet*>(frameProperties)->owner();
    // The type is checked before the cast below, which does no check at run time.
    if (!owner || owner->objectType() != 9) {
        ekWarning("Try to release a non video frame object!");
        return false;
    }
    auto* frame = static_cast<CXfxpVideoFrame*>(owner);
    // The registry lets go first, while the lent reference still keeps the frame alive for
    // takeBack. After two hand-outs, the first return lowers the registry count to 1 and the
    // second removes the entry.
    frame->pin()->effectInstance()->unregisterPinFrame(frame);
    // A frame returned more often than it was lent has no reference of the
    // plug-in's left to drop; one returned after a leak report still has.
    if (!frame->takeBack())
        return false;
    frame->release();
    return true;
}
