#include "engine/effects/geometry/EkMaskRegionParams.h"

#include "engine/project/effects/EkMaskGeneratorRegionInfo.h"

void EkCreateMaskRegionInfoFor(int32_t id, int32_t regionParam, CEkFxArbitraryData** data)
{
    if (data && id == regionParam)
        *data = new CEkMaskGeneratorRegionInfo();
}
