#pragma once

#include "engine/core/text/EkByteArray.h"
#include "engine/core/text/EkHash.h"
#include "engine/core/text/EkString.h"
#include "engine/project/params/EkFxParamVal.h"

#include <map>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

class CEkAppFxInstance;
struct IEkEffectDescriptor;
struct IEkEffectSettings;

// The ids of the parameters every application effect has.
enum EkAppFxCommonParamId : int32_t {
    EkFilterIntensityParamId = -100000,
    EkRegionDataParamId = -100100,
    EkEnableRegionParamId = -100200,
    EkRegionFeatherWidthParamId = -100300,
    EkIgnoreRegionBackgroundParamId = -100400,
    EkReverseRegionParamId = -100500,
    EkRegionCoordinateSystemTypeParamId = -100600,
    EkRegionStoryboardDescriptionParamId = -100700,
    EkRegionStoryboardResourceDirParamId = -100800,
};

// One published parameter; index counts the parameters in the order they
// were added.
struct SEkFxParamDefEntry {
    CEkString label;
    SEkFxParamDef definition;
    int index = 0;
};

// A parameter as getParamDef and getAllParamsInfo report it; the name points
// into the descriptor's table.
struct SEkFxParamInfo {
    const char* name = nullptr;
    CEkString label;
    SEkFxParamDef definition;
};

using EkFxMenuItems = std::vector<std::pair<CEkByteArray, CEkString>>;

// A menu parameter: its engine id and its items (id, display text).
struct SEkFxMenuDef {
    CEkByteArray name;
    CEkString label;
    int32_t menuId = 0;
    EkFxMenuItems items;
    CEkByteArray defaultItemId;
    int32_t defaultItemIndex = 0;
};

struct SEkFxMenuInfo {
    const char* name = nullptr;
    CEkString label;
    EkFxMenuItems items;
    CEkByteArray defaultItemId;
};

// A descriptor-level value of an engine parameter.
struct SEkFxFixedParamVal {
    int32_t id = 0;
    SEkFxParamVal value;
    bool descriptionFile = false;
};

// The application-level description of one effect: it wraps an engine effect
// descriptor and publishes its parameters under readable Latin-1 names. A
// concrete descriptor names its parameters in defineParams. Both tables keep
// the first entry of a name.
class CEkAppFxDesc {
public:
    struct NameHash {
        size_t operator()(const CEkByteArray& name) const { return EkHashByteArray(name); }
    };

    CEkAppFxDesc() = default;
    virtual ~CEkAppFxDesc();
    CEkAppFxDesc(const CEkAppFxDesc&) = delete;
    CEkAppFxDesc& operator=(const CEkAppFxDesc&) = delete;

    // A new instance bound to this descriptor, with one reference.
    virtual CEkAppFxInstance* createInstance();
    virtual CEkByteArray getName() const = 0;
    virtual bool isTransition() const { return false; }
    virtual bool isVideoFx() const = 0;
    virtual int getAuxiliaryFileCount() const { return 0; }
    virtual CEkString getAuxiliaryFilePath(const CEkAppFxInstance*, int) const { return {}; }
    // May fill further parameters that the instance then sets too.
    virtual void onParamChanged(const CEkByteArray&, const SEkFxParamVal&,
                                std::map<CEkByteArray, SEkFxParamVal>*)
    {
    }
    // Runs last when an instance fills engine settings.
    virtual void applyAssetPackageParams(CEkAppFxInstance*, IEkEffectSettings*) {}

    // Binds the engine descriptor, lets the concrete descriptor define its
    // parameters, then adds the common ones. False for null.
    bool init(IEkEffectDescriptor* engineDescriptor);

    bool addEngineParam(const char* name, const CEkString& label, int32_t id,
                        const SEkFxParamVal* fixedValue = nullptr);
    // items: one (id, UTF-8 display text) pair per engine menu item; a default
    // index of -1 keeps the engine's default.
    bool addMenuParam(const char* name, const CEkString& label, int32_t menuId,
                      const char* const (*items)[2], int32_t defaultIndex);
    bool addParam(const char* name, const SEkFxParamDef& definition);
    bool setFixedEngineParamVal(int32_t id, const SEkFxParamVal& value, bool descriptionFile);

    const SEkFxParamDef* findParamDef(const CEkByteArray& name) const;
    using Param = std::pair<const CEkByteArray, SEkFxParamDefEntry>;
    // The table's own name and entry of a Latin-1 name, or null; a lookup
    // that copies nothing.
    const Param* findParam(std::string_view name) const;
    int getParamCount() const { return int(m_params.size()); }
    bool getParamDef(const CEkByteArray& name, SEkFxParamInfo* info) const;
    const SEkFxMenuDef* findMenu(const CEkByteArray& name) const;
    bool getMenuInfo(const CEkByteArray& name, SEkFxMenuInfo* info) const;
    void getAllParamsInfo(std::vector<SEkFxParamInfo>* infos) const;
    const std::vector<SEkFxFixedParamVal>& getFixedEngineParamVals() const { return m_fixedValues; }

    CEkString getEngineEffectName() const;
    // The same name as the engine spells it, without a conversion: what a
    // timeline description hands the engine for every transition. Engine
    // descriptors never change, so it is read once.
    const CEkByteArray& getEngineEffectNameUtf8() const { return m_engineEffectName; }
    void getEngineEffectDescriptor(IEkEffectDescriptor** descriptor) const;

protected:
    virtual void defineParams() = 0;
    // Adds a menu record of limits.itemCount (id, UTF-8 display text) items
    // unless the name has one; its default item is the one at
    // limits.defaultIndex when that is within the items.
    void insertMenu(const CEkByteArray& name, const CEkString& label, int32_t menuId,
                    const char* const (*items)[2], SEkFxParamDef::MenuLimits limits);

private:
    void addCommonParams();
    const SEkFxParamDef* engineParamDef(int32_t id) const;

    IEkEffectDescriptor* m_engineDescriptor = nullptr;
    CEkByteArray m_engineEffectName;
    std::vector<SEkFxFixedParamVal> m_fixedValues;
    void insertParam(const char* name, SEkFxParamDefEntry entry);

    std::unordered_map<CEkByteArray, SEkFxParamDefEntry, NameHash> m_params;
    // The same entries by views of their names, for lookups without copies.
    std::unordered_map<std::string_view, const Param*> m_paramsByName;
    std::unordered_map<CEkByteArray, SEkFxMenuDef, NameHash> m_menus;
};
