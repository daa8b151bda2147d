/*
 * Supplies the base behaviour: a stepped choice between two objects, and a copy that logs a
 * warning and fails.
 */
#include "engine/project/params/EkFxArbitraryData.h"

#include "engine/core/log/EkMessageLogger.h"

void CEkFxArbitraryData::interpolate(CEkFxArbitraryData* other, float t, CEkFxArbitraryData** out)
{
    if (!out)
        return;
    // A null other is passed on as a null result from 1 on.
    CEkFxArbitraryData* chosen = t < 1.0f ? this : other;
    if (chosen)
        chosen->addRef();
    *out = chosen;
}

bool CEkFxArbitraryData::CopyTo(CEkFxArbitraryData*)
{
    ekWarning("CEkFxArbitraryData::CopyTo() not implemented!");
    return false;
}
