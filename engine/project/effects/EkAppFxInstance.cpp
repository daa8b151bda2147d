/*
 * Holds the parameter values of one use of an effect, on top of the definitions in its descriptor.
 * The typed getters and setters all end in getParamVal, getParamValAtTime or setParamVal, which
 * resolve the name through paramOf and use the entry's index as the slot in m_values. A parameter
 * that was never set falls back to the descriptor's values. m_lock guards values and keyframes,
 * shared for reading and exclusive for writing.
 */
#include "engine/project/effects/EkAppFxInstance.h"

#include "engine/core/log/EkMessageLogger.h"
#include "engine/effects/framework/EkEffectContext.h"
#include "engine/effects/framework/EkEffectDescriptor.h"
#include "engine/project/effects/EkAppFxParamNames.h"
#include "engine/project/effects/EkMaskGeneratorRegionInfo.h"

#include <cmath>
#include <mutex>

CEkAppFxInstance* CEkAppFxDesc::createInstance()
{
    return new CEkAppFxInstance(this);
}

// One slot is made per parameter the descriptor has now: with 12 parameters the slots are 0 to 11.
// A parameter added to the descriptor afterwards would have no slot here.
CEkAppFxInstance::CEkAppFxInstance(CEkAppFxDesc* descriptor)
    : m_descriptor(descriptor), m_values(size_t(descriptor->getParamCount()))
{
    IEkEffectDescriptor* engine = nullptr;
    descriptor->getEngineEffectDescriptor(&engine);
    SEkEffectInfo info;
    // Bit 0x4 decides for a video effect and bit 0x2 for any other, so flags of 0x2 alone give
    // false for a video effect. Without an engine descriptor, or when GetInfo fails, the member
    // keeps its initial value.
    if (engine && engine->GetInfo(&info) >= 0)
        m_ownsEngineContext = (info.flags & (descriptor->isVideoFx() ? 0x4 : 0x2)) != 0;
    // Balances the reference that getEngineEffectDescriptor added.
    if (engine)
        engine->Release();
}

CEkAppFxInstance::~CEkAppFxInstance()
{
    // The warning changes nothing in the cleanup below, which runs either way.
    if (!m_released && m_descriptor->isVideoFx())
        ekWarning("A CEkAppFxInstance object was not destroyed before destruction!");
    std::unique_lock<std::shared_mutex> lock(m_lock);
    m_keyframes.clear();
    // Gives up this object's reference only; a linked instance that is also held elsewhere lives
    // on.
    for (CEkAppFxInstance* linked : m_linked)
        linked->release();
    for (IEkEffectContext* context : {m_regionContext, m_effectContext}) {
        if (context)
            context->Release();
    }
}

const CEkAppFxInstance::Param* CEkAppFxInstance::paramOf(const char* name) const
{
    // Must stay alive until the lookup is done, because the view from EkFxParamName may point into
    // it. The result points into the descriptor's table and does not depend on either.
    CEkByteArray holder;
    const Param* param = m_descriptor->findParam(EkFxParamName(name, &holder));
    if (!param)
        ekCritical("Invalid parameter id %s for %s", name, m_descriptor->getName().constData());
    return param;
}

// NaN compares false with every bound, so limiting a value by comparisons cannot be relied on to
// catch it; it is refused before clamping.
bool CEkAppFxInstance::rejectsNaN(const CEkByteArray& name, const SEkFxParamVal& value) const
{
    if (value.type != EkFxParamFloat || !std::isnan(value.floatValue()))
        return false;
    ekCritical("Parameter %s of %s can't be NaN!", name.constData(),
               m_descriptor->getName().constData());
    return true;
}

// The caller must hold m_lock; it is not taken here because a shared_mutex must not be locked
// twice by one thread. The order is own value, descriptor's fixed value, definition's default. For
// a menu with engine default 0 and fixed value 2, an unset instance reports 2, and after
// setMenuVal with 1 it reports 1.
void CEkAppFxInstance::plainValueLocked(const Param& param, SEkFxParamVal* value) const
{
    const StoredValue& own = m_values[size_t(param.second.index)];
    // The flag, not the value, tells whether the parameter was set, so setting it to its default
    // still overrides a fixed value.
    if (own.set) {
        *value = own.value;
        return;
    }
    const SEkFxParamDef& definition = param.second.definition;
    // Matched by engine id, not by name, and the first entry of an id wins.
    for (const SEkFxFixedParamVal& fixed : m_descriptor->getFixedEngineParamVals()) {
        if (fixed.id == definition.id) {
            *value = fixed.value;
            return;
        }
    }
    *value = definition.defaultValue();
}

// Reports the plain value even when the parameter has keyframes; getParamValAtTime is the one that
// consults them.
bool CEkAppFxInstance::getParamVal(const char* name, SEkFxParamVal* value) const
{
    const Param* param = paramOf(name);
    if (!param || !value)
        return false;
    std::shared_lock<std::shared_mutex> lock(m_lock);
    plainValueLocked(*param, value);
    return true;
}

void CEkAppFxInstance::setParamVal(const char* name, const SEkFxParamVal& value, bool notify)
{
    const Param* param = paramOf(name);
    if (!param)
        return;
    const CEkByteArray& key = param->first;
    const SEkFxParamDef* definition = &param->second.definition;
    // Types must match exactly: an integer given for a float parameter is refused, not converted.
    if (definition->type != value.type) {
        ekCritical("Parameter type mismatch for %s", m_descriptor->getName().constData());
        return;
    }
    if (rejectsNaN(key, value))
        return;
    // The derived values are set with notify off, so they cannot trigger further rounds. They are
    // stored before the parameter itself, so if the descriptor also derives a value for this same
    // name, the caller's value is the one that remains.
    if (notify) {
        std::map<CEkByteArray, SEkFxParamVal> derived;
        m_descriptor->onParamChanged(key, value, &derived);
        for (const auto& entry : derived)
            setParamVal(entry.first.constData(), entry.second, false);
    }
    // Only the stored copy is clamped; onParamChanged above has seen the value as given.
    const SEkFxParamVal clamped = definition->clampValue(value);
    // Taken only now because the nested setParamVal calls above lock the same mutex, which is not
    // recursive.
    std::unique_lock<std::shared_mutex> lock(m_lock);
    StoredValue& stored = m_values[size_t(param->second.index)];
    stored.set = true;
    stored.engineId = definition->id;
    stored.value = clamped;
}

bool CEkAppFxInstance::getParamValAtTime(const char* name, int64_t time, SEkFxParamVal* value) const
{
    if (!value)
        return false;
    // Cleared first, so that after an unknown name the caller finds EkFxParamNone and not a
    // leftover type.
    value->type = EkFxParamNone;
    const Param* param = paramOf(name);
    if (!param)
        return false;
    std::shared_lock<std::shared_mutex> lock(m_lock);
    const auto record = m_keyframes.find(param->first);
    // Without a keyframe record the time is irrelevant. With one, the plain value is not used as a
    // fallback and the result is that of evaluateKeyframes.
    if (record == m_keyframes.end()) {
        plainValueLocked(*param, value);
        return true;
    }
    return evaluateKeyframes(record->second, time, value);
}

// Zero is also the answer for an unknown name, so it does not prove that the parameter exists; the
// other typed getters likewise return an empty or zero value.
int32_t CEkAppFxInstance::getIntVal(const char* name) const
{
    SEkFxParamVal value;
    return getParamVal(name, &value) ? value.intValue() : 0;
}

// The getters and setters for floats map the name through the same alias function, so both reach
// the same parameter; booleans have their own.
double CEkAppFxInstance::getFloatVal(const char* name) const
{
    SEkFxParamVal value;
    return getParamVal(EkFxFloatParamAlias(name), &value) ? value.floatValue() : 0.0;
}

bool CEkAppFxInstance::getBooleanVal(const char* name) const
{
    SEkFxParamVal value;
    return getParamVal(EkFxBooleanParamAlias(name), &value) && value.boolValue();
}

SEkColor CEkAppFxInstance::getColorVal(const char* name) const
{
    SEkFxParamVal value;
    return getParamVal(name, &value) ? value.colorValue() : SEkColor();
}

CEkString CEkAppFxInstance::getStringVal(const char* name) const
{
    SEkFxParamVal value;
    return getParamVal(name, &value) ? value.string : CEkString();
}

// The caller gets its own reference and must release it, since the local value drops its own on
// return. Null when the name is unknown or no object is set.
CEkFxArbitraryData* CEkAppFxInstance::getArbDataVal(const char* name) const
{
    SEkFxParamVal value;
    CEkFxArbitraryData* data = nullptr;
    if (getParamVal(name, &value))
        EkAssignCountedPtr(&data, value.arbitraryData);
    return data;
}

int32_t CEkAppFxInstance::getIntValAtTime(const char* name, int64_t time) const
{
    SEkFxParamVal value;
    return getParamValAtTime(name, time, &value) ? value.intValue() : 0;
}

double CEkAppFxInstance::getFloatValAtTime(const char* name, int64_t time) const
{
    SEkFxParamVal value;
    return getParamValAtTime(EkFxFloatParamAlias(name), time, &value) ? value.floatValue() : 0.0;
}

bool CEkAppFxInstance::getBooleanValAtTime(const char* name, int64_t time) const
{
    SEkFxParamVal value;
    return getParamValAtTime(EkFxBooleanParamAlias(name), time, &value) && value.boolValue();
}

SEkColor CEkAppFxInstance::getColorValAtTime(const char* name, int64_t time) const
{
    SEkFxParamVal value;
    return getParamValAtTime(name, time, &value) ? value.colorValue() : SEkColor();
}

CEkString CEkAppFxInstance::getStringValAtTime(const char* name, int64_t time) const
{
    SEkFxParamVal value;
    return getParamValAtTime(name, time, &value) ? value.string : CEkString();
}

// Like the other typed setters, this notifies the descriptor and writes the plain value only.
// Keyframes are left alone, so the getters by time do not show the new value for a keyframed
// parameter.
void CEkAppFxInstance::setIntVal(const char* name, int32_t value)
{
    setParamVal(name, SEkFxParamVal::fromInt(value), true);
}

void CEkAppFxInstance::setFloatVal(const char* name, double value)
{
    setParamVal(EkFxFloatParamAlias(name), SEkFxParamVal::fromFloat(value), true);
}

void CEkAppFxInstance::setBooleanVal(const char* name, bool value)
{
    setParamVal(EkFxBooleanParamAlias(name), SEkFxParamVal::fromBool(value), true);
}

void CEkAppFxInstance::setColorVal(const char* name, const SEkColor& value)
{
    setParamVal(name, SEkFxParamVal::fromColor(value), true);
}

void CEkAppFxInstance::setStringVal(const char* name, const CEkString& value)
{
    setParamVal(name, SEkFxParamVal::fromString(value), true);
}

void CEkAppFxInstance::setArbDataVal(const char* name, CEkFxArbitraryData* value)
{
    setParamVal(name, SEkFxParamVal::fromArbitraryData(value), true);
}

void CEkAppFxInstance::setMenuVal(const char* name, int32_t index)
{
    setParamVal(name, SEkFxParamVal::fromMenu(index), true);
}

void CEkAppFxInstance::setParamValue(const char* name, const SEkFxParamVal& value)
{
    setParamVal(name, value, true);
}

const SEkFxMenuDef* CEkAppFxInstance::menuOf(const char* name) const
{
    CEkByteArray holder;
    const std::string_view latin1 = EkFxParamName(name, &holder);
    // Menus are keyed by byte arrays, so this lookup needs a copy of the name, unlike findParam.
    const SEkFxMenuDef* menu =
        m_descriptor->findMenu(CEkByteArray(latin1.data(), int(latin1.size())));
    if (!menu)
        ekCritical("Invalid menu id %s for %s", name, m_descriptor->getName().constData());
    return menu;
}

CEkString CEkAppFxInstance::getMenuVal(const char* name) const
{
    const SEkFxMenuDef* menu = menuOf(name);
    SEkFxParamVal value;
    if (!menu || !getParamVal(name, &value))
        return CEkString();
    const int32_t index = value.menuIndex();
    // With three items, an index of 3 or -1 gives an empty string. Otherwise the result is the
    // item's id, not its display text.
    if (index < 0 || index >= int32_t(menu->items.size()))
        return CEkString();
    return EkByteArrayToString(menu->items[size_t(index)].first);
}

void CEkAppFxInstance::setMenuValByName(const char* name, const CEkString& itemId)
{
    const SEkFxMenuDef* menu = menuOf(name);
    if (!menu)
        return;
    // Compares ids, not display texts, and the position found becomes the menu index: for ids a, b
    // and c, "c" sets 2. If nothing matches, the value stays unchanged.
    for (size_t i = 0; i < menu->items.size(); ++i) {
        if (EkByteArrayToString(menu->items[i].first) == itemId) {
            setMenuVal(name, int32_t(i));
            return;
        }
    }
    ekCritical("Invalid menu item id %s", itemId.toUtf8().constData());
}

// This and the region accessors below use names that addCommonParams publishes, so they resolve
// for any descriptor that went through init.
float CEkAppFxInstance::getFilterIntensity() const
{
    return float(getFloatVal("Filter Intensity"));
}

void CEkAppFxInstance::setFilterIntensity(float intensity)
{
    setFloatVal("Filter Intensity", intensity);
}

bool CEkAppFxInstance::getRegional() const
{
    return getBooleanVal("Enable Region");
}

void CEkAppFxInstance::setRegional(bool enabled)
{
    setBooleanVal("Enable Region", enabled);
}

bool CEkAppFxInstance::getInverseRegion() const
{
    return getBooleanVal("Reverse Region");
}

void CEkAppFxInstance::setInverseRegion(bool inverse)
{
    setBooleanVal("Reverse Region", inverse);
}

bool CEkAppFxInstance::getIgnoreBackground() const
{
    return getBooleanVal("Ignore Region Background");
}

void CEkAppFxInstance::setIgnoreBackground(bool ignore)
{
    setBooleanVal("Ignore Region Background", ignore);
}

float CEkAppFxInstance::getRegionalFeatherWidth() const
{
    return float(getFloatVal("Region Feather Width"));
}

void CEkAppFxInstance::setRegionalFeatherWidth(float width)
{
    setFloatVal("Region Feather Width", width);
}

int CEkAppFxInstance::getRegionCoordinateSystemType() const
{
    return getIntVal("Region Coordinate System Type");
}

void CEkAppFxInstance::setRegionCoordinateSystemType(int type)
{
    setIntVal("Region Coordinate System Type", type);
}

void CEkAppFxInstance::getRegionData(CEkMaskGeneratorRegionInfo** regions) const
{
    if (!regions)
        return;
    CEkFxArbitraryData* data = getArbDataVal("Region Data");
    *regions = dynamic_cast<CEkMaskGeneratorRegionInfo*>(data);
    // getArbDataVal handed over a reference. On success it passes to the caller, who must release
    // it; an object of another type is released here and the caller gets null.
    if (data && !*regions)
        data->release();
}

int CEkAppFxInstance::getAuxiliaryFileCount() const
{
    return m_descriptor->getAuxiliaryFileCount();
}

CEkString CEkAppFxInstance::getAuxiliaryFilePath(int index) const
{
    // The descriptor receives this instance so that an override can derive the path from its
    // values. The base descriptor reports no files and an empty path.
    return m_descriptor->getAuxiliaryFilePath(this, index);
}
