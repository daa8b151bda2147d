/*
 * Wraps an engine effect descriptor and publishes its parameters by name. Everything starts at
 * init, which binds the engine descriptor and then lets defineParams and addCommonParams fill the
 * parameter, menu and fixed-value tables. The find and get methods only read those tables.
 * Instances size their storage by the parameter count, so all parameters must be added before the
 * first instance is created.
 */
#include "engine/project/effects/EkAppFxDesc.h"

#include "engine/core/log/EkMessageLogger.h"
#include "engine/effects/framework/EkEffectDescriptor.h"

CEkAppFxDesc::~CEkAppFxDesc()
{
    if (m_engineDescriptor)
        m_engineDescriptor->Release();
}

bool CEkAppFxDesc::init(IEkEffectDescriptor* engineDescriptor)
{
    if (!engineDescriptor)
        return false;
    // The new reference is taken before the old one is dropped, so passing the descriptor already
    // bound cannot destroy it in between.
    engineDescriptor->AddRef();
    if (m_engineDescriptor)
        m_engineDescriptor->Release();
    m_engineDescriptor = engineDescriptor;
    SEkEffectInfo info;
    // A failing GetInfo leaves the engine name empty but does not make init fail.
    m_engineEffectName = engineDescriptor->GetInfo(&info) < 0 ? CEkByteArray() : info.name;
    // Needs the engine descriptor bound above, since addEngineParam looks definitions up in it. It
    // runs before the common parameters because the first entry of a name stays: a concrete
    // descriptor that defines "Filter Intensity" itself keeps its own definition.
    defineParams();
    addCommonParams();
    return true;
}

// These go through addParam, which does not look the id up in the engine descriptor, so they are
// published whatever the engine effect offers.
void CEkAppFxDesc::addCommonParams()
{
    addParam("Filter Intensity", SEkFxParamDef::forFloat(EkFilterIntensityParamId, 1.0, 0.0, 1.0));
    // Region sets (CEkMaskGeneratorRegionInfo), with no default object.
    addParam("Region Data", SEkFxParamDef::forArbitraryData(EkRegionDataParamId, nullptr));
    addParam("Enable Region", SEkFxParamDef::forBool(EkEnableRegionParamId, false));
    addParam("Reverse Region", SEkFxParamDef::forBool(EkReverseRegionParamId, false));
    addParam("Ignore Region Background",
             SEkFxParamDef::forBool(EkIgnoreRegionBackgroundParamId, false));
    addParam("Region Feather Width",
             SEkFxParamDef::forFloat(EkRegionFeatherWidthParamId, 5.0, 0.0, 1000.0));
    addParam("Region Coordinate System Type",
             SEkFxParamDef::forInt(EkRegionCoordinateSystemTypeParamId, 0, 0, 1));
    addParam("Region Storyboard Description String",
             SEkFxParamDef::forString(EkRegionStoryboardDescriptionParamId, 1, CEkString()));
    addParam("Region Storyboard Resource Dir Path",
             SEkFxParamDef::forString(EkRegionStoryboardResourceDirParamId, 3, CEkString()));
}

// Null before init has bound a descriptor; the callers treat that like an id the engine does not
// have.
const SEkFxParamDef* CEkAppFxDesc::engineParamDef(int32_t id) const
{
    return m_engineDescriptor ? m_engineDescriptor->GetParamDef(id) : nullptr;
}

bool CEkAppFxDesc::addEngineParam(const char* name, const CEkString& label, int32_t id,
                                  const SEkFxParamVal* fixedValue)
{
    if (!name || !*name)
        return false;
    const SEkFxParamDef* definition = engineParamDef(id);
    if (!definition) {
        ekCritical("Invalid effect parameter id %d for %s", id, getName().constData());
        return false;
    }
    // Recorded before the parameter is published, so a fixed value of the wrong type, or an
    // arbitrary-data one, keeps the parameter out of the table.
    if (fixedValue && !setFixedEngineParamVal(id, *fixedValue, false))
        return false;
    // When the name is already taken the earlier entry stays, and the result is still true.
    insertParam(name, SEkFxParamDefEntry{label, *definition});
    return true;
}

bool CEkAppFxDesc::addMenuParam(const char* name, const CEkString& label, int32_t menuId,
                                const char* const (*items)[2], int32_t defaultIndex)
{
    if (!name || !*name || !items)
        return false;
    const CEkByteArray key(name);
    // Unlike a repeated parameter name, a repeated menu name is refused.
    if (m_menus.count(key)) {
        ekCritical("Menu id %s has already been defined for %s", name, getName().constData());
        return false;
    }
    const SEkFxParamDef* definition = engineParamDef(menuId);
    if (!definition) {
        ekCritical("Invalid effect parameter id %d for %s", menuId, getName().constData());
        return false;
    }
    if (definition->type != EkFxParamMenu)
        return false;
    const SEkFxParamDef::MenuLimits engineMenu = definition->limitsAs<SEkFxParamDef::MenuLimits>();
    // With four engine items, 3 is the highest index accepted. A negative index passes and stands
    // for the engine's default.
    if (defaultIndex >= engineMenu.itemCount) {
        ekCritical("Default menu item index of %dfor %sout of range!", menuId,
                   getName().constData());
        return false;
    }
    if (!addEngineParam(name, label, menuId))
        return false;

    // A fixed value is needed only where the default differs from the engine's: with an engine
    // default of 0, a defaultIndex of 2 records 2, while 0 or -1 records nothing.
    if (defaultIndex >= 0 && defaultIndex != engineMenu.defaultIndex &&
        !setFixedEngineParamVal(menuId, SEkFxParamVal::fromMenu(defaultIndex), false))
        return false;
    insertMenu(key, label, menuId, items,
               {defaultIndex < 0 ? engineMenu.defaultIndex : defaultIndex, engineMenu.itemCount});
    return true;
}

void CEkAppFxDesc::insertMenu(const CEkByteArray& name, const CEkString& label, int32_t menuId,
                              const char* const (*items)[2], SEkFxParamDef::MenuLimits limits)
{
    SEkFxMenuDef menu;
    menu.name = name;
    menu.label = label;
    menu.menuId = menuId;
    // Reads limits.itemCount rows, so the caller's array must have at least that many.
    for (int32_t i = 0; i < limits.itemCount; ++i)
        menu.items.emplace_back(CEkByteArray(items[i][0]), CEkString(items[i][1]));
    menu.defaultItemIndex = limits.defaultIndex;
    // An index outside the items is still stored, but defaultItemId then stays empty.
    if (menu.defaultItemIndex >= 0 && menu.defaultItemIndex < int32_t(menu.items.size()))
        menu.defaultItemId = menu.items[size_t(menu.defaultItemIndex)].first;
    m_menus.emplace(name, std::move(menu));
}

bool CEkAppFxDesc::addParam(const char* name, const SEkFxParamDef& definition)
{
    if (!name || !*name)
        return false;
    insertParam(name, SEkFxParamDefEntry{CEkString::fromLatin1(name), definition});
    return true;
}

void CEkAppFxDesc::insertParam(const char* name, SEkFxParamDefEntry entry)
{
    // The count before insertion is the new entry's index: the first parameter gets 0, the third
    // gets 2. A duplicate name is not inserted, so the indexes have no gaps and can serve as slots
    // in an instance's value array.
    entry.index = getParamCount();
    const auto inserted = m_params.emplace(CEkByteArray(name), std::move(entry));
    if (!inserted.second)
        return;
    // The view must refer to the key stored in the map, not to the caller's name, which may be
    // gone later. Elements of an unordered_map stay in place when it grows, so the views and entry
    // pointers remain valid.
    const CEkByteArray& key = inserted.first->first;
    m_paramsByName.emplace(std::string_view(key.constData(), size_t(key.size())), &*inserted.first);
}

bool CEkAppFxDesc::setFixedEngineParamVal(int32_t id, const SEkFxParamVal& value,
                                          bool descriptionFile)
{
    const SEkFxParamDef* definition = engineParamDef(id);
    if (!definition) {
        ekCritical("Invalid effect parameter id(%d) for %s", id, getName().constData());
        return false;
    }
    if (value.type != definition->type) {
        ekCritical("Parameter type mismatch for %s", getName().constData());
        return false;
    }
    if (value.type == EkFxParamArbitrary)
        return false;
    // The value is clamped to the engine's definition, and the description-file flag is kept for
    // strings only. Entries are appended without replacing an earlier one of the same id, and
    // CEkAppFxInstance uses the first match.
    m_fixedValues.push_back(SEkFxFixedParamVal{id, definition->clampValue(value),
                                               descriptionFile && value.type == EkFxParamString});
    return true;
}

const CEkAppFxDesc::Param* CEkAppFxDesc::findParam(std::string_view name) const
{
    const auto found = m_paramsByName.find(name);
    return found == m_paramsByName.end() ? nullptr : found->second;
}

const SEkFxParamDef* CEkAppFxDesc::findParamDef(const CEkByteArray& name) const
{
    const auto found = m_params.find(name);
    return found == m_params.end() ? nullptr : &found->second.definition;
}

bool CEkAppFxDesc::getParamDef(const CEkByteArray& name, SEkFxParamInfo* info) const
{
    if (name.isEmpty() || !info)
        return false;
    const auto found = m_params.find(name);
    if (found == m_params.end())
        return false;
    *info = SEkFxParamInfo{found->first.constData(), found->second.label, found->second.definition};
    return true;
}

const SEkFxMenuDef* CEkAppFxDesc::findMenu(const CEkByteArray& name) const
{
    const auto found = m_menus.find(name);
    return found == m_menus.end() ? nullptr : &found->second;
}

bool CEkAppFxDesc::getMenuInfo(const CEkByteArray& name, SEkFxMenuInfo* info) const
{
    // An empty name or a null info is turned into a null menu, so that one check covers all
    // failures.
    const SEkFxMenuDef* menu = name.isEmpty() || !info ? nullptr : findMenu(name);
    if (!menu)
        return false;
    *info = SEkFxMenuInfo{menu->name.constData(), menu->label, menu->items, menu->defaultItemId};
    return true;
}

// Appends to whatever the vector already holds, in the hash table's order, which need not be the
// order in which the parameters were added.
void CEkAppFxDesc::getAllParamsInfo(std::vector<SEkFxParamInfo>* infos) const
{
    for (const auto& entry : m_params)
        infos->push_back(
            SEkFxParamInfo{entry.first.constData(), entry.second.label, entry.second.definition});
}

CEkString CEkAppFxDesc::getEngineEffectName() const
{
    return CEkString::fromUtf8(getEngineEffectNameUtf8());
}

// The caller receives its own reference and must release it. Before init the result is null.
void CEkAppFxDesc::getEngineEffectDescriptor(IEkEffectDescriptor** descriptor) const
{
    if (!descriptor)
        return;
    if (m_engineDescriptor)
        m_engineDescriptor->AddRef();
    *descriptor = m_engineDescriptor;
}
