/*
 * Builds and serves an effect's description: its info, its parameter records, its dependent
 * descriptors, and new settings and context objects. EkInitEffectDescriptor has to run once after
 * construction; it lets the class call the define methods, which fill the tables through
 * addDefinition and addArrayDefinition, and then resolves the dependents. The queries afterwards
 * only look those tables up. Parameter records stay owned by the descriptor and are lent out as
 * plain pointers, while dependents are counted references.
 */
#include "engine/effects/framework/EkBaseEffectDescriptor.h"

#include "engine/core/log/EkMessageLogger.h"
#include "engine/effects/framework/EkBaseEffectContext.h"
#include "engine/effects/framework/EkBuiltinEffectRegistry.h"
#include "engine/effects/framework/EkEffectSettings.h"

#include <cstring>

CEkBaseEffectDescriptor::CEkBaseEffectDescriptor(const char* name) : m_name(name) {}

CEkBaseEffectDescriptor::~CEkBaseEffectDescriptor()
{
    // The map owns the one reference that the registry's create function handed out for each
    // dependent, so it is given back here.
    for (auto& [name, descriptor] : m_dependents)
        descriptor->Release();
}

EkResult CEkBaseEffectDescriptor::NonDelegatingQueryInterface(const SEkGuid& iid, void** object)
{
    // The cast picks the interface's own subobject; with two base classes, a bare `this` stored
    // through void** could point at the wrong one.
    if (iid == EkIID_IEkEffectDescriptor)
        return EkGetInterface(static_cast<IEkEffectDescriptor*>(this), object);
    return CEkLightUnknown::NonDelegatingQueryInterface(iid, object);
}

EkResult CEkBaseEffectDescriptor::GetInfo(SEkEffectInfo* info)
{
    if (!info)
        return EkErrNullPointer;
    info->name = m_name;
    info->flags = getFlags();
    info->minInputCount = getMinInputCount();
    info->maxInputCount = getMaxInputCount();
    info->progressParamId = getProgressParamId();
    return EkOk;
}

// The size passed on counts every record, repeated ids included: ids 1, 2, 2 give 3. There is no
// AddRef, as the caller takes over the new object.
EkResult CEkBaseEffectDescriptor::CreateSettings(IEkEffectSettings** settings)
{
    if (!settings)
        return EkErrNullPointer;
    *settings = new CEkEffectSettings(this, m_definitions.size());
    return EkOk;
}

// The new settings belong to this descriptor, whichever one made the source. A source of another
// class leaves the copy as constructed, and the call still succeeds.
EkResult CEkBaseEffectDescriptor::CreateSettingsFromValues(IEkEffectSettings* source,
                                                           IEkEffectSettings** settings)
{
    if (!source || !settings)
        return EkErrNullPointer;
    auto* copy = new CEkEffectSettings(this, m_definitions.size());
    // Every settings object of the engine is a CEkEffectSettings.
    if (const auto* values = dynamic_cast<const CEkEffectSettings*>(source))
        copy->copyScalarValuesFrom(*values);
    *settings = copy;
    return EkOk;
}

// When the factory fails, *context holds whatever the factory left there; the base factory does
// not write it. Callers should read it only on success.
EkResult CEkBaseEffectDescriptor::CreateContext(bool shared, IEkEffectContext** context)
{
    if (!context)
        return EkErrNullPointer;
    const EkResult result = createEffectContext(context);
    if (EkFailed(result))
        return result;
    // Every context of the engine rests on the base context.
    if (auto* base = dynamic_cast<CEkBaseEffectContext*>(*context))
        base->setShared(shared);
    return EkOk;
}

EkResult CEkBaseEffectDescriptor::createEffectContext(IEkEffectContext**)
{
    return EkErrNotImplemented;
}

// The record stays the descriptor's property: the pointer must not be freed or used after the
// descriptor is gone. Null means an unknown id, and array ids are unknown here too.
const SEkFxParamDef* CEkBaseEffectDescriptor::GetParamDef(int32_t id)
{
    const auto found = m_definitionsById.find(id);
    return found != m_definitionsById.end() ? found->second : nullptr;
}

// Lists the records in the order of their definition. An id defined twice appears twice, although
// GetParamDef returns just the first. Array parameters have no record and do not appear.
void CEkBaseEffectDescriptor::GetParamDefs(std::vector<const SEkFxParamDef*>* definitions)
{
    if (!definitions)
        return;
    definitions->clear();
    for (const auto& definition : m_definitions)
        definitions->push_back(definition.get());
}

// -1 means that the id is not a defined array parameter.
int32_t CEkBaseEffectDescriptor::GetArrayParamKind(int32_t id)
{
    const auto found = m_arrayKinds.find(id);
    return found != m_arrayKinds.end() ? found->second : -1;
}

// A descriptor found here carries an extra reference that the caller must release. Null also
// covers a dependent whose creation failed during initialisation.
void CEkBaseEffectDescriptor::GetDependentEffectDescriptor(const CEkByteArray& name,
                                                           IEkEffectDescriptor** descriptor)
{
    if (!descriptor)
        return;
    const auto found = m_dependents.find(name);
    *descriptor = found != m_dependents.end() ? found->second : nullptr;
    if (*descriptor)
        (*descriptor)->AddRef();
}

// Definitions.

void CEkBaseEffectDescriptor::addDefinition(SEkFxParamDef&& definition)
{
    // 0 is what getProgressParamId answers for "none" and negative ids belong to arrays, so
    // neither may name a scalar.
    if (definition.id <= 0)
        return;
    // Each record has its own allocation, so its address survives growth of the vector; the id map
    // and the callers of GetParamDef hold that address.
    m_definitions.push_back(std::make_unique<SEkFxParamDef>(std::move(definition)));
    // A repeated id keeps its first record here; the list holds both.
    m_definitionsById.emplace(m_definitions.back()->id, m_definitions.back().get());
}

void CEkBaseEffectDescriptor::addArrayDefinition(int32_t id, int32_t kind)
{
    // A repeated array id keeps its first kind, since emplace does not overwrite.
    if (id < 0)
        m_arrayKinds.emplace(id, kind);
}

void CEkBaseEffectDescriptor::defineObjectParam(int32_t id, CEkFxArbitraryData* defaultObject)
{
    addDefinition(SEkFxParamDef::forArbitraryData(id, defaultObject));
}

void CEkBaseEffectDescriptor::defineIntParam(int32_t id, int32_t defaultValue, int32_t minimum,
                                             int32_t maximum)
{
    // The default must lie within the inclusive range: 10 in 0..5 is dropped, 5 in 0..5 is kept.
    if (minimum <= maximum && minimum <= defaultValue && defaultValue <= maximum)
        addDefinition(SEkFxParamDef::forInt(id, defaultValue, minimum, maximum));
}

void CEkBaseEffectDescriptor::defineFloatParam(int32_t id, double defaultValue, double minimum,
                                               double maximum)
{
    // A NaN in any of the three values makes a comparison false, so such a definition is dropped
    // as well.
    if (minimum <= maximum && minimum <= defaultValue && defaultValue <= maximum)
        addDefinition(SEkFxParamDef::forFloat(id, defaultValue, minimum, maximum));
}

void CEkBaseEffectDescriptor::defineBooleanParam(int32_t id, bool defaultValue)
{
    addDefinition(SEkFxParamDef::forBool(id, defaultValue));
}

// The index counts from 0: with 3 items, defaults 0 to 2 are kept and 3 is dropped.
void CEkBaseEffectDescriptor::defineMenuParam(int32_t id, uint32_t defaultIndex, uint32_t itemCount)
{
    // The record holds both as int32: larger counts could not be read back.
    if (itemCount > 0 && defaultIndex < itemCount && itemCount <= uint32_t(INT32_MAX))
        addDefinition(SEkFxParamDef::forMenu(id, int32_t(defaultIndex), int32_t(itemCount)));
}

void CEkBaseEffectDescriptor::defineStringParam(int32_t id, int32_t stringKind,
                                                const CEkString& defaultValue)
{
    addDefinition(SEkFxParamDef::forString(id, stringKind, defaultValue));
}

void CEkBaseEffectDescriptor::defineColorParam(int32_t id, const SEkColor& defaultValue)
{
    addDefinition(SEkFxParamDef::forColor(id, defaultValue));
}

void CEkBaseEffectDescriptor::definePosition2DParam(int32_t id, float x, float y)
{
    addDefinition(SEkFxParamDef::forPosition2D(id, {x, y}));
}

void CEkBaseEffectDescriptor::definePosition3DParam(int32_t id, float x, float y, float z)
{
    addDefinition(SEkFxParamDef::forPosition3D(id, {x, y, z}));
}

// Only the kind is recorded; an array parameter has no default value or range.
void CEkBaseEffectDescriptor::defineIntArrayParam(int32_t id)
{
    addArrayDefinition(id, EkFxParamIntArray);
}

void CEkBaseEffectDescriptor::defineFloatArrayParam(int32_t id)
{
    addArrayDefinition(id, EkFxParamFloatArray);
}

// Finishing.

void CEkBaseEffectDescriptor::resolveDependentEffects()
{
    std::vector<CEkByteArray> names;
    GetDependentEffectNames(&names);
    for (const CEkByteArray& name : names) {
        // Creating a repeated name again would leak the second descriptor, because emplace would
        // refuse it without releasing it.
        if (m_dependents.count(name))
            continue;
        IEkEffectDescriptor* dependent = nullptr;
        // m_video selects the factory, so dependents are always of the same sort as their parent
        // and the flag must be set before this runs.
        const EkResult result = m_video
                                    ? EkCreateVideoEffectDescriptor(name.constData(), &dependent)
                                    : EkCreateAudioEffectDescriptor(name.constData(), &dependent);
        // A failure costs only this one dependent; the remaining names are still resolved.
        if (EkFailed(result) || !dependent) {
            ekCritical("Failed to create effect descriptor: %s", name.constData());
            continue;
        }
        m_dependents.emplace(name, dependent);
    }
}

void EkInitEffectDescriptor(CEkBaseEffectDescriptor* descriptor, bool video)
{
    // These steps cannot move into the constructor, where virtual calls would not reach the
    // derived class. The flag comes first because resolveDependentEffects reads it. A second run
    // would append every parameter record again.
    descriptor->m_video = video;
    descriptor->defineParameters();
    if (descriptor->HasDependentEffects())
        descriptor->resolveDependentEffects();
}
