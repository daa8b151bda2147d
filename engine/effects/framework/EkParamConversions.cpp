#include "engine/effects/framework/EkParamConversions.h"

#include <cmath>
#include <limits>

bool EkRoundToInt32(double x, int32_t* rounded)
{
    if (std::isnan(x))
        return false;
    const double r = std::floor(x + 0.5);
    if (r >= double(std::numeric_limits<int32_t>::max()))
        *rounded = std::numeric_limits<int32_t>::max();
    else if (r <= double(std::numeric_limits<int32_t>::min()))
        *rounded = std::numeric_limits<int32_t>::min();
    else
        *rounded = int32_t(r);
    return true;
}

int32_t EkRoundedOrZero(double x)
{
    int32_t rounded = 0;
    return EkRoundToInt32(x, &rounded) ? rounded : 0;
}

uint32_t EkMenuIndexOf(int32_t value)
{
    return value > 0 ? uint32_t(value) : 0u;
}
