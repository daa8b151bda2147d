/*
 * Creates region data for the matching parameter and keeps a fetched object until the hold is
 * destroyed, when its reference is released. Pointers from data() and regions() must not outlive
 * the hold.
 */
#include "engine/effects/geometry/EkMaskRegionParams.h"

#include "engine/effects/framework/EkEffectSettings.h"
#include "engine/project/effects/EkMaskGeneratorRegionInfo.h"

void EkCreateMaskRegionInfoFor(int32_t id, int32_t regionParam, CEkFxArbitraryData** data)
{
    if (data && id == regionParam)
        *data = new CEkMaskGeneratorRegionInfo();
}

CEkMaskRegionInfoHold::CEkMaskRegionInfoHold(IEkEffectSettings* settings, int32_t regionParam)
{
    settings->GetArbDataVal(regionParam, &m_data);
}

CEkMaskRegionInfoHold::~CEkMaskRegionInfoHold()
{
    if (m_data)
        m_data->release();
}

const CEkMaskGeneratorRegionInfo* CEkMaskRegionInfoHold::regions() const
{
    // Also null when the settings gave no object.
    return dynamic_cast<const CEkMaskGeneratorRegionInfo*>(m_data);
}
