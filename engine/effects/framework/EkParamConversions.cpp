#include "engine/effects/framework/EkParamConversions.h"

#include "engine/project/effects/EkFxParamVal.h"

#include <cmath>
#include <limits>

namespace {

// floor(x + 0.5) saturated to the int32 range; a NaN has no value.
bool roundToInt32(double x, int32_t* rounded)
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

uint32_t menuIndexOf(int32_t value)
{
    return value > 0 ? uint32_t(value) : 0u;
}

bool asFloat(const SEkParamNumber& from, double* value)
{
    switch (from.kind) {
    case EkFxParamInt:
        *value = double(from.intValue);
        return true;
    case EkFxParamFloat:
        *value = from.floatValue;
        return true;
    case EkFxParamBool:
        *value = from.boolValue ? 1.0 : 0.0;
        return true;
    case EkFxParamMenu:
        *value = double(from.menuIndex);
        return true;
    default:
        return false;
    }
}

// The number as an int, where it has one.
bool asInt(const SEkParamNumber& from, int32_t* value)
{
    if (from.kind == EkFxParamInt) {
        *value = from.intValue;
        return true;
    }
    if (from.kind == EkFxParamMenu) {
        *value = int32_t(from.menuIndex);
        return true;
    }
    double real = 0.0;
    return asFloat(from, &real) && roundToInt32(real, value);
}

} // namespace

SEkParamNumber SEkParamNumber::ofInt(int32_t value)
{
    SEkParamNumber number;
    number.kind = EkFxParamInt;
    number.intValue = value;
    return number;
}

SEkParamNumber SEkParamNumber::ofFloat(double value)
{
    SEkParamNumber number;
    number.kind = EkFxParamFloat;
    number.floatValue = value;
    return number;
}

SEkParamNumber SEkParamNumber::ofBool(bool value)
{
    SEkParamNumber number;
    number.kind = EkFxParamBool;
    number.boolValue = value;
    return number;
}

SEkParamNumber SEkParamNumber::ofMenu(uint32_t index)
{
    SEkParamNumber number;
    number.kind = EkFxParamMenu;
    number.menuIndex = index;
    return number;
}

bool EkConvertParamNumber(const SEkParamNumber& from, int32_t kind, SEkParamNumber* to)
{
    int32_t integer = 0;
    double real = 0.0;
    switch (kind) {
    case EkFxParamInt:
        if (!asInt(from, &integer))
            return false;
        *to = SEkParamNumber::ofInt(integer);
        return true;
    case EkFxParamFloat:
        if (!asFloat(from, &real))
            return false;
        *to = SEkParamNumber::ofFloat(real);
        return true;
    case EkFxParamBool:
        // A NaN differs from 0 and so counts as true.
        if (from.kind == EkFxParamMenu || !asFloat(from, &real))
            return false;
        *to = SEkParamNumber::ofBool(real != 0.0);
        return true;
    case EkFxParamMenu:
        if (from.kind == EkFxParamBool)
            return false;
        if (from.kind == EkFxParamMenu) {
            *to = from;
            return true;
        }
        if (!asInt(from, &integer))
            return false;
        *to = SEkParamNumber::ofMenu(menuIndexOf(integer));
        return true;
    default:
        return false;
    }
}
