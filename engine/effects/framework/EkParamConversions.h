#pragma once

#include "engine/project/params/EkFxParamVal.h"

#include <cmath>
#include <cstdint>
#include <limits>

// A value of one of the four number kinds of parameters: int, float, bool
// and menu (EkFxParamVal's kind tags); only the field of its kind counts.
struct SEkParamNumber {
    int32_t kind = -1;
    int32_t intValue = 0;
    double floatValue = 0.0;
    bool boolValue = false;
    uint32_t menuIndex = 0;

    static SEkParamNumber ofInt(int32_t value);
    static SEkParamNumber ofFloat(double value);
    static SEkParamNumber ofBool(bool value);
    static SEkParamNumber ofMenu(uint32_t index);
};

// Kept inline: every typed setter and getter of the settings runs through
// these.

// floor(x + 0.5) saturated to the int32 range; a NaN has no value.
inline bool EkRoundToInt32(double x, int32_t* rounded)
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

inline uint32_t EkMenuIndexOf(int32_t value)
{
    return value > 0 ? uint32_t(value) : 0u;
}

inline bool EkParamNumberAsFloat(const SEkParamNumber& from, double* value)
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
inline bool EkParamNumberAsInt(const SEkParamNumber& from, int32_t* value)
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
    return EkParamNumberAsFloat(from, &real) && EkRoundToInt32(real, value);
}

inline SEkParamNumber SEkParamNumber::ofInt(int32_t value)
{
    SEkParamNumber number;
    number.kind = EkFxParamInt;
    number.intValue = value;
    return number;
}

inline SEkParamNumber SEkParamNumber::ofFloat(double value)
{
    SEkParamNumber number;
    number.kind = EkFxParamFloat;
    number.floatValue = value;
    return number;
}

inline SEkParamNumber SEkParamNumber::ofBool(bool value)
{
    SEkParamNumber number;
    number.kind = EkFxParamBool;
    number.boolValue = value;
    return number;
}

inline SEkParamNumber SEkParamNumber::ofMenu(uint32_t index)
{
    SEkParamNumber number;
    number.kind = EkFxParamMenu;
    number.menuIndex = index;
    return number;
}

// Converts a number into another number kind: floats round as
// floor(x + 0.5), saturated to the int32 range; negative values give menu
// index 0; numbers other than 0 (a NaN too) are true. False, leaving `to` as
// it is, where no rule applies: between bool and menu, a NaN into an int or
// a menu index, and kinds that are not numbers.
inline bool EkConvertParamNumber(const SEkParamNumber& from, int32_t kind, SEkParamNumber* to)
{
    int32_t integer = 0;
    double real = 0.0;
    switch (kind) {
    case EkFxParamInt:
        if (!EkParamNumberAsInt(from, &integer))
            return false;
        *to = SEkParamNumber::ofInt(integer);
        return true;
    case EkFxParamFloat:
        if (!EkParamNumberAsFloat(from, &real))
            return false;
        *to = SEkParamNumber::ofFloat(real);
        return true;
    case EkFxParamBool:
        // A NaN differs from 0 and so counts as true.
        if (from.kind == EkFxParamMenu || !EkParamNumberAsFloat(from, &real))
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
        if (!EkParamNumberAsInt(from, &integer))
            return false;
        *to = SEkParamNumber::ofMenu(EkMenuIndexOf(integer));
        return true;
    default:
        return false;
    }
}
