/*
 * Reads a colour setting and replaces NaN or infinite components with 0; finite ones pass
 * unchanged, even outside 0 to 1.
 */
#include "engine/face/effects/EkFiniteColorParam.h"

#include "engine/effects/framework/EkEffectSettings.h"

#include <cmath>

SEkColor EkFiniteColorParam(IEkEffectSettings* settings, int32_t id)
{
    SEkColor color;
    settings->GetColorVal(id, &color);
    for (float* component : {&color.red, &color.green, &color.blue, &color.alpha})
        if (!std::isfinite(*component))
            *component = 0.0f;
    return color;
}
