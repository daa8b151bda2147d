#pragma once

#include "engine/core/geometry/EkColor.h"
#include "engine/core/text/EkHash.h"
#include "engine/core/text/EkString.h"
#include "engine/project/params/EkFxParamVal.h"

#include <cstdint>
#include <unordered_map>
#include <vector>

// Storyboard names (types, parameters) match exactly: the hash of the UTF-16
// units and equality of the units, no case folding.
struct SEkStoryboardNameHash {
    size_t operator()(const CEkString& name) const { return EkHashString(name); }
};

// One storyboard effect type: its number, category, name and the definitions
// of its parameters by name (parameter id 0: storyboard parameters are
// addressed by name only).
struct SEkStoryboardEffectDesc {
    enum Category : int32_t {
        SceneElement2D = 0,
        SceneObject3D = 1,
        LayerGeometry3D = 2,
        Filter = 3
    };
    static constexpr int32_t PluginKind = 10000;

    SEkStoryboardEffectDesc(int32_t typeKind, int32_t typeCategory, const CEkString& typeName);

    const SEkFxParamDef* findParam(const CEkString& paramName) const;
    // Parameter names in definition order.
    const std::vector<CEkString>& paramNames() const { return paramOrder; }

    // Each define refuses what acceptsParamName refuses; a float definition
    // also needs minimum <= default <= maximum. Nothing is ever replaced.
    bool defineFloatParam(const CEkString& paramName, double defaultValue, double minimum,
                          double maximum);
    bool defineBooleanParam(const CEkString& paramName, bool defaultValue);
    bool defineColorParam(const CEkString& paramName, const SEkColor& defaultValue);
    bool defineStringParam(const CEkString& paramName, int32_t stringKind,
                           const CEkString& defaultValue);
    // False without a message for an empty name; false with a critical line
    // for a name this type already defines.
    bool acceptsParamName(const CEkString& paramName) const;

    int32_t kind;
    int32_t category;
    CEkString name;
    std::unordered_map<CEkString, SEkFxParamDef, SEkStoryboardNameHash> params;

private:
    void insert(const CEkString& paramName, SEkFxParamDef&& definition);

    std::vector<CEkString> paramOrder;
};

// A new record of a built-in type number (0 to 66), owned by the caller;
// null for 52, 53, 54 and every number outside the range.
SEkStoryboardEffectDesc* EkDefineBuiltinStoryboardEffects(int kind);
