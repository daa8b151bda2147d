#pragma once

#include <cstdint>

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

// Converts a number into another number kind: floats round as
// floor(x + 0.5), saturated to the int32 range; negative values give menu
// index 0; numbers other than 0 (a NaN too) are true. False, leaving `to` as
// it is, where no rule applies: between bool and menu, a NaN into an int or
// a menu index, and kinds that are not numbers.
bool EkConvertParamNumber(const SEkParamNumber& from, int32_t kind, SEkParamNumber* to);
