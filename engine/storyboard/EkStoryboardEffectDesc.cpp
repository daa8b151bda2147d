/*
 * Fills and searches the parameter table of one storyboard effect type. A define call checks the
 * name, then for a float the range, and only then hands a finished definition to insert, which
 * keeps the lookup map and the definition-order vector in step.
 */
#include "engine/storyboard/EkStoryboardEffectDesc.h"

#include "engine/core/log/EkDebug.h"
#include "engine/core/log/EkMessageLogger.h"

SEkStoryboardEffectDesc::SEkStoryboardEffectDesc(int32_t typeKind, int32_t typeCategory,
                                                 const CEkString& typeName)
    : kind(typeKind), category(typeCategory), name(typeName)
{
}

// The pointer aims at the map's own element, so later defines leave it valid; it ends with this
// record.
const SEkFxParamDef* SEkStoryboardEffectDesc::findParam(const CEkString& paramName) const
{
    const auto found = params.find(paramName);
    return found == params.end() ? nullptr : &found->second;
}

bool SEkStoryboardEffectDesc::acceptsParamName(const CEkString& paramName) const
{
    if (paramName.isEmpty())
        return false;
    if (params.count(paramName)) {
        ekCritical() << "Effect " << paramName << " already existed!";
        return false;
    }
    return true;
}

// Needs a name that passed acceptsParamName: for a taken one emplace would keep the old definition
// while push_back would still list the name again.
void SEkStoryboardEffectDesc::insert(const CEkString& paramName, SEkFxParamDef&& definition)
{
    params.emplace(paramName, std::move(definition));
    paramOrder.push_back(paramName);
}

bool SEkStoryboardEffectDesc::defineFloatParam(const CEkString& paramName, double defaultValue,
                                               double minimum, double maximum)
{
    if (!acceptsParamName(paramName))
        return false;
    // The negated form also refuses NaN, since a comparison with NaN is false. Limits 0 and 1 with
    // default 2 fail; three equal values pass.
    if (!(minimum <= maximum && defaultValue >= minimum && defaultValue <= maximum))
        return false;
    insert(paramName, SEkFxParamDef::forFloat(0, defaultValue, minimum, maximum));
    return true;
}

bool SEkStoryboardEffectDesc::defineBooleanParam(const CEkString& paramName, bool defaultValue)
{
    if (!acceptsParamName(paramName))
        return false;
    insert(paramName, SEkFxParamDef::forBool(0, defaultValue));
    return true;
}

bool SEkStoryboardEffectDesc::defineColorParam(const CEkString& paramName,
                                               const SEkColor& defaultValue)
{
    if (!acceptsParamName(paramName))
        return false;
    insert(paramName, SEkFxParamDef::forColor(0, defaultValue));
    return true;
}

bool SEkStoryboardEffectDesc::defineStringParam(const CEkString& paramName, int32_t stringKind,
                                                const CEkString& defaultValue)
{
    if (!acceptsParamName(paramName))
        return false;
    insert(paramName, SEkFxParamDef::forString(0, stringKind, defaultValue));
    return true;
}
