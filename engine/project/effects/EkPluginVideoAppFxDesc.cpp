/*
 * Publishes a menu in two steps: the parameter itself is added first, and its items follow only
 * when that succeeded.
 */
#include "engine/project/effects/EkPluginVideoAppFxDesc.h"

bool CEkPluginVideoAppFxDesc::addMenuParam(const char* name, const SEkFxParamDef* definition,
                                           const char* const (*items)[2])
{
    if (!name || !*name || !definition || !items || !addParam(name, *definition))
        return false;
    insertMenu(CEkByteArray(name), CEkString::fromLatin1(name), definition->id, items,
               definition->limitsAs<SEkFxParamDef::MenuLimits>());
    return true;
}
