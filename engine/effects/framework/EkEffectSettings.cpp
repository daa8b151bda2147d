/*
 * Holds the values one effect render reads, checking parameter ids against the descriptor before a
 * setter stores or a getter answers. Numbers pass through storeNumber and loadNumber, which
 * convert between the caller's kind and the definition's; texts, colors and objects need a
 * definition of exactly their kind. Getters prefer a stored value and fall back to the
 * definition's default. Reset clears values but keeps their table entries, so the set flag, not
 * presence in a table, decides whether a value counts.
 */
#include "engine/effects/framework/EkEffectSettings.h"

#include "engine/core/log/EkMessageLogger.h"
#include "engine/effects/framework/EkEffectDescriptor.h"
#include "engine/effects/framework/EkParamConversions.h"
#include "engine/project/params/EkFxArbitraryData.h"

#include <algorithm>
#include <cstring>

namespace {

// A value read from the start of a value area (stored or default).
template <typename T>
T areaAs(const unsigned char* area)
{
    // Copied bytewise because the area is a plain byte array; a cast pointer would break aliasing
    // rules and might be misaligned. T must be trivially copyable.
    T value;
    std::memcpy(&value, area, sizeof(T));
    return value;
}

// A text back to that of fresh settings (null); one already null is left
// alone, which spares an assignment on every refill.
void resetText(CEkString* text)
{
    if (!text->isNull())
        *text = CEkString();
}

// A value back to that of a fresh one, with no temporary to copy from.
void clearValue(SEkFxParamVal* value)
{
    std::memset(value->area, 0, sizeof(value->area));
    resetText(&value->string);
    if (value->arbitraryData)
        EkAssignCountedPtr(&value->arbitraryData, nullptr);
    // The kind returns when slotFor hands the entry out again.
    value->type = EkFxParamNone;
}

} // namespace

CEkEffectSettings::CEkEffectSettings(IEkEffectDescriptor* descriptor, size_t definitionCount)
    : m_descriptor(descriptor), m_definitionCount(definitionCount)
{
    // Balanced by the Release in the destructor. With a null descriptor every id counts as
    // undefined, so the typed setters store nothing.
    if (m_descriptor)
        m_descriptor->AddRef();
}

CEkEffectSettings::~CEkEffectSettings()
{
    // These are raw pointers, so no member destructor would give their references back.
    EkAssignCountedPtr(&m_expressionVariables, nullptr);
    EkAssignCountedPtr(&m_regionData, nullptr);
    if (m_descriptor)
        m_descriptor->Release();
}

EkResult CEkEffectSettings::NonDelegatingQueryInterface(const SEkGuid& iid, void** object)
{
    // The cast selects the IEkEffectSettings base, whose address can differ from that of the
    // CEkLightUnknown base.
    if (iid == EkIID_IEkEffectSettings)
        return EkGetInterface(static_cast<IEkEffectSettings*>(this), object);
    return CEkLightUnknown::NonDelegatingQueryInterface(iid, object);
}

EkResult CEkEffectSettings::GetDescriptor(IEkEffectDescriptor** descriptor)
{
    if (!descriptor)
        return EkErrNullPointer;
    *descriptor = m_descriptor;
    // This reference belongs to the caller. Without a descriptor the answer is null and the result
    // is still EkOk.
    if (m_descriptor)
        m_descriptor->AddRef();
    return EkOk;
}

EkResult CEkEffectSettings::SetTimes(int64_t time, int64_t start, int64_t end)
{
    m_render.time = time;
    m_render.start = start;
    m_render.end = end;
    return EkOk;
}

EkResult CEkEffectSettings::GetTimes(int64_t* time, int64_t* start, int64_t* end)
{
    // Each out pointer is optional. Times never set, or cleared by Reset, read as INT64_MIN.
    if (time)
        *time = m_render.time;
    if (start)
        *start = m_render.start;
    if (end)
        *end = m_render.end;
    return EkOk;
}

void CEkEffectSettings::SetExpressionVarContext(CEkFxArbitraryData* variables)
{
    // The settings hold a reference here, but GetExpressionVarContext returns the bare pointer; a
    // caller that keeps it past the next set or Reset needs a reference of its own.
    EkAssignCountedPtr(&m_expressionVariables, variables);
}

void CEkEffectSettings::SetRegionData(CEkFxArbitraryData* regions)
{
    EkAssignCountedPtr(&m_regionData, regions);
}

void CEkEffectSettings::GetRegionData(CEkFxArbitraryData** regions)
{
    if (!regions)
        return;
    *regions = m_regionData;
    // The caller must give this reference back; with no region data it receives null and owes
    // nothing.
    if (m_regionData)
        m_regionData->addRef();
}

void CEkEffectSettings::SetRegionStoryboardDescription(const CEkString& description)
{
    m_regionDescription = description;
}

void CEkEffectSettings::SetRegionStoryboardResourceDir(const CEkString& folder)
{
    m_regionResourceDir = folder;
}

// Parameter values.

const SEkFxParamDef* CEkEffectSettings::definitionOf(int32_t id) const
{
    // Null stands for both a missing descriptor and an unknown id, so callers need a single check.
    return m_descriptor ? m_descriptor->GetParamDef(id) : nullptr;
}

const SEkFxParamDef* CEkEffectSettings::definitionOfKind(int32_t id, int32_t kind) const
{
    const SEkFxParamDef* definition = definitionOf(id);
    // The match is exact: a text read of an int parameter gets null here and ends as an empty
    // string, not as a formatted number.
    return definition && definition->type == kind ? definition : nullptr;
}

SEkFxParamVal& CEkEffectSettings::slotFor(const SEkFxParamDef& definition)
{
    // One table for all values instead of growing it step by step.
    if (m_values.empty())
        m_values.reserve(m_definitionCount);
    // Finds the entry Reset left behind or inserts a new one. Flag and kind are written each time
    // because Reset clears both. The entry counts as set from here on, so callers fill it at once.
    SStoredValue& slot = m_values[definition.id];
    slot.set = true;
    slot.value.type = definition.type;
    return slot.value;
}

const SEkFxParamVal* CEkEffectSettings::storedValue(int32_t id) const
{
    const auto stored = m_values.find(id);
    // An entry that Reset has unset is treated like an absent one.
    return stored != m_values.end() && stored->second.set ? &stored->second.value : nullptr;
}

const unsigned char* CEkEffectSettings::valueArea(const SEkFxParamDef& definition) const
{
    const SEkFxParamVal* stored = storedValue(definition.id);
    // The default value lies at the start of the limits, laid out as in a stored area, so areaAs
    // can read either one.
    return stored ? stored->area : definition.limits;
}

void CEkEffectSettings::storePosition(const SEkFxParamDef& definition, float x, float y, float z)
{
    // The definition decides what is kept: (1, 2, 3) sent to a 2D parameter stores (1, 2), while
    // SetPosition2DVal on a 3D parameter stores z as 0. Other kinds ignore the call.
    if (definition.type == EkFxParamPosition2D)
        slotFor(definition).write(SEkPosition2D{x, y});
    else if (definition.type == EkFxParamPosition3D)
        slotFor(definition).write(SEkPosition3D{x, y, z});
}

void CEkEffectSettings::SetParamValue(int32_t id, const SEkFxParamVal& value)
{
    const SEkFxParamDef* definition = definitionOf(id);
    if (!definition) {
        SEkEffectInfo info;
        if (m_descriptor)
            m_descriptor->GetInfo(&info);
        ekCritical("Invalid parameter id(%d) for '%s", id, info.name.constData());
        return;
    }
    // The definition's kind picks the branch and value.type is not consulted. Going through the
    // typed setters applies the same upper bounds as a direct call.
    switch (definition->type) {
    case EkFxParamArbitrary:
        return SetArbDataVal(id, value.arbitraryData);
    case EkFxParamInt:
        return SetIntVal(id, value.intValue());
    case EkFxParamFloat:
        return SetFloatVal(id, value.floatValue());
    case EkFxParamBool:
        return SetBooleanVal(id, value.boolValue());
    case EkFxParamMenu:
        return SetMenuVal(id, uint32_t(value.menuIndex()));
    case EkFxParamString:
        return SetStringVal(id, value.string);
    case EkFxParamColor:
        return SetColorVal(id, value.colorValue());
    case EkFxParamPosition2D: {
        const SEkPosition2D p = value.position2DValue();
        return SetPosition2DVal(id, p.x, p.y);
    }
    case EkFxParamPosition3D: {
        const SEkPosition3D p = value.position3DValue();
        return SetPosition3DVal(id, p.x, p.y, p.z);
    }
    default:
        return;
    }
}

void CEkEffectSettings::GetParamValue(int32_t id, SEkFxParamVal* value)
{
    if (!value)
        return;
    const SEkFxParamDef* definition = definitionOf(id);
    if (!definition) {
        // Only the tag changes for an unknown id; the other members of the caller's value keep
        // what they held, so the tag must be checked first.
        value->type = EkFxParamNone;
        return;
    }
    const SEkFxParamVal* stored = storedValue(id);
    *value = stored ? *stored : definition->defaultValue();
    // Taken from the definition after the copy, so defaults and stored values carry the same tag.
    value->type = definition->type;
}

void CEkEffectSettings::SetArbDataVal(int32_t id, CEkFxArbitraryData* data)
{
    // A null object is stored too and counts as set, so it hides the definition's default object
    // until Reset.
    if (const SEkFxParamDef* definition = definitionOfKind(id, EkFxParamArbitrary))
        EkAssignCountedPtr(&slotFor(*definition).arbitraryData, data);
}

void CEkEffectSettings::GetArbDataVal(int32_t id, CEkFxArbitraryData** data)
{
    // The out pointer is treated as uninitialized: a reference it held is not released. It is
    // nulled before EkAssignCountedPtr runs, since that call works on the pointer's old content as
    // well.
    if (!data)
        return;
    *data = nullptr;
    if (const SEkFxParamDef* definition = definitionOfKind(id, EkFxParamArbitrary)) {
        const SEkFxParamVal* stored = storedValue(id);
        EkAssignCountedPtr(data, stored ? stored->arbitraryData : definition->defaultObject);
    }
}

void CEkEffectSettings::storeNumber(int32_t id, const SEkParamNumber& value)
{
    const SEkFxParamDef* definition = definitionOf(id);
    SEkParamNumber converted;
    // Conversion comes before slotFor, so a number that cannot be converted leaves no entry and an
    // earlier value stays in force.
    if (!definition || !EkConvertParamNumber(value, definition->type, &converted))
        return;
    switch (definition->type) {
    case EkFxParamInt: {
        // Only the upper bound is enforced.
        const int32_t maximum = definition->limitsAs<SEkFxParamDef::IntLimits>().maximum;
        // With a maximum of 100, a converted 250 is stored as 100, while -5 stays -5.
        slotFor(*definition).write(std::min(converted.intValue, maximum));
        return;
    }
    case EkFxParamFloat: {
        const double maximum = definition->limitsAs<SEkFxParamDef::FloatLimits>().maximum;
        const double x = converted.floatValue;
        // As for ints, just the top is bounded: with a maximum of 1.0, 1.5 becomes 1.0 and -2.0
        // stays. A NaN compares false and is stored unchanged.
        slotFor(*definition).write(x > maximum ? maximum : x);
        return;
    }
    case EkFxParamBool:
        // Written as a single byte, which is how loadNumber reads it back through area[0].
        slotFor(*definition).write(uint8_t(converted.boolValue ? 1 : 0));
        return;
    case EkFxParamMenu: {
        const auto count = uint32_t(definition->limitsAs<SEkFxParamDef::MenuLimits>().itemCount);
        // The comparison is unsigned. With five items, a converted index of 7 is stored as 4, and
        // so is 4294967295, the unsigned form of -1.
        slotFor(*definition).write(int32_t(std::min(converted.menuIndex, count - 1)));
        return;
    }
    default:
        return;
    }
}

SEkParamNumber CEkEffectSettings::loadNumber(int32_t id, int32_t kind)
{
    SEkParamNumber value;
    const SEkFxParamDef* definition = definitionOf(id);
    if (definition) {
        // Defaults take the same path as stored values but never pass storeNumber, so they are
        // answered without its upper bounds.
        const unsigned char* area = valueArea(*definition);
        switch (definition->type) {
        case EkFxParamInt:
            value = SEkParamNumber::ofInt(areaAs<int32_t>(area));
            break;
        case EkFxParamFloat:
            value = SEkParamNumber::ofFloat(areaAs<double>(area));
            break;
        case EkFxParamBool:
            value = SEkParamNumber::ofBool(area[0] != 0);
            break;
        case EkFxParamMenu:
            // The index is stored as a signed int; the cast restores the unsigned value.
            value = SEkParamNumber::ofMenu(uint32_t(areaAs<int32_t>(area)));
            break;
        default:
            break;
        }
    }
    // Without a conversion every number kind reads as zero.
    SEkParamNumber converted;
    EkConvertParamNumber(value, kind, &converted);
    return converted;
}

void CEkEffectSettings::SetIntVal(int32_t id, int32_t value)
{
    storeNumber(id, SEkParamNumber::ofInt(value));
}

void CEkEffectSettings::SetFloatVal(int32_t id, double value)
{
    storeNumber(id, SEkParamNumber::ofFloat(value));
}

void CEkEffectSettings::SetBooleanVal(int32_t id, bool value)
{
    storeNumber(id, SEkParamNumber::ofBool(value));
}

void CEkEffectSettings::SetMenuVal(int32_t id, uint32_t index)
{
    storeNumber(id, SEkParamNumber::ofMenu(index));
}

int32_t CEkEffectSettings::GetIntVal(int32_t id)
{
    // The kind asked for must match the member read from the result; the other number getters pair
    // them the same way.
    return loadNumber(id, EkFxParamInt).intValue;
}

double CEkEffectSettings::GetFloatVal(int32_t id)
{
    return loadNumber(id, EkFxParamFloat).floatValue;
}

bool CEkEffectSettings::GetBooleanVal(int32_t id)
{
    return loadNumber(id, EkFxParamBool).boolValue;
}

uint32_t CEkEffectSettings::GetMenuVal(int32_t id)
{
    return loadNumber(id, EkFxParamMenu).menuIndex;
}

void CEkEffectSettings::SetStringVal(int32_t id, const CEkString& value)
{
    if (const SEkFxParamDef* definition = definitionOfKind(id, EkFxParamString))
        slotFor(*definition).string = value;
}

CEkString CEkEffectSettings::GetStringVal(int32_t id)
{
    const SEkFxParamDef* definition = definitionOfKind(id, EkFxParamString);
    if (!definition)
        return CEkString();
    const SEkFxParamVal* stored = storedValue(id);
    // A stored empty text is returned as it is and does not fall back to the default.
    return stored ? stored->string : definition->defaultString;
}

void CEkEffectSettings::SetColorVal(int32_t id, const SEkColor& value)
{
    if (const SEkFxParamDef* definition = definitionOfKind(id, EkFxParamColor))
        slotFor(*definition).write(value);
}

void CEkEffectSettings::GetColorVal(int32_t id, SEkColor* value)
{
    if (!value)
        return;
    // An unknown id or another kind gives an all-zero color, so the output never keeps the
    // caller's old content.
    const SEkFxParamDef* definition = definitionOfKind(id, EkFxParamColor);
    *value = definition ? areaAs<SEkColor>(valueArea(*definition)) : SEkColor{0, 0, 0, 0};
}

void CEkEffectSettings::SetPosition2DVal(int32_t id, float x, float y)
{
    if (const SEkFxParamDef* definition = definitionOf(id))
        storePosition(*definition, x, y, 0.0f);
}

void CEkEffectSettings::SetPosition3DVal(int32_t id, float x, float y, float z)
{
    if (const SEkFxParamDef* definition = definitionOf(id))
        storePosition(*definition, x, y, z);
}

void CEkEffectSettings::GetPosition2DVal(int32_t id, float* x, float* y)
{
    // Receives the third coordinate and drops it, which lets a 3D parameter answer its x and y
    // here.
    float z = 0.0f;
    GetPosition3DVal(id, x, y, &z);
}

void CEkEffectSettings::GetPosition3DVal(int32_t id, float* x, float* y, float* z)
{
    SEkPosition3D position;
    const SEkFxParamDef* definition = definitionOf(id);
    if (definition && definition->type == EkFxParamPosition2D) {
        // A 2D area has to be read as its own type, since its bytes describe two floats; it is
        // then widened with z as 0.
        const SEkPosition2D flat = areaAs<SEkPosition2D>(valueArea(*definition));
        position = {flat.x, flat.y, 0.0f};
    }
    else if (definition && definition->type == EkFxParamPosition3D) {
        position = areaAs<SEkPosition3D>(valueArea(*definition));
    }
    if (x)
        *x = position.x;
    if (y)
        *y = position.y;
    if (z)
        *z = position.z;
}

void CEkEffectSettings::copyScalarValuesFrom(const CEkEffectSettings& source)
{
    for (const auto& [id, stored] : source.m_values) {
        // Skipping unset entries keeps a cleared value from replacing one this object holds. Ids
        // missing from the source stay untouched, and arrays, region texts and render values are
        // not copied.
        if (stored.set)
            m_values[id] = stored;
    }
}

void CEkEffectSettings::Reset()
{
    // A fresh struct brings back the initial values, including INT64_MIN for the times and 1.0 for
    // filter intensity and gain.
    m_render = SRenderValues();
    resetText(&m_regionDescription);
    resetText(&m_regionResourceDir);
    // Settings refilled every frame seldom hold the counted values: no call
    // for those that are null.
    if (m_expressionVariables)
        EkAssignCountedPtr(&m_expressionVariables, nullptr);
    if (m_regionData)
        EkAssignCountedPtr(&m_regionData, nullptr);
    // An unset entry already holds the default value: Reset put it there.
    for (auto& entry : m_values) {
        if (entry.second.set) {
            // Clearing now, not at the next fill, lets go of texts and counted objects as soon as
            // the settings are reset.
            clearValue(&entry.second.value);
            entry.second.set = false;
        }
    }
    // The old elements stay in the vectors, hidden from findArray by the flag, until storeArray
    // overwrites them within the capacity already allocated.
    for (auto& entry : m_intArrays)
        entry.second.set = false;
    for (auto& entry : m_floatArrays)
        entry.second.set = false;
}
