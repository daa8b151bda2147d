/*
 * Supplies the default parameter values and guards writes to the three arrays. The default
 * functions only compute a value and write nothing, so the arrays stay zero until a setter is
 * called. The setters share one index check and leave their array untouched when it fails.
 */
#include "engine/face/detector/EkHumanDetectorParameters.h"

#include "engine/core/log/EkMessageLogger.h"

namespace {

// -1 is the callers' "no parameter"; other indices outside the array would
// write past it, so they are refused with a line in the log.
bool acceptIndex(int index, int count, const char* kind)
{
    if (index == -1)
        return false;
    if (index < 0 || index >= count) {
        ekWarning("Human detector: %s parameter index %d is out of range", kind, index);
        return false;
    }
    return true;
}

} // namespace

int CEkHumanDetectorParameters::defaultInt(int index, bool videoMode)
{
    static const int kDefaults[kIntCount] = {5, 15, 10};
    // The table's 15 holds for video mode only.
    if (index == 1 && !videoMode)
        return 1;
    return index >= 0 && index < kIntCount ? kDefaults[index] : 0;
}

float CEkHumanDetectorParameters::defaultFloat(int index)
{
    static const float kDefaults[kFloatCount] = {45.0f, 0.5f, 0.5f, 0.0f, 5.0f, 0.0f};
    return index >= 0 && index < kFloatCount ? kDefaults[index] : 0.0f;
}

bool CEkHumanDetectorParameters::defaultBool(int index, bool videoMode)
{
    static const bool kDefaults[kBoolCount] = {false, true, true, false, true, false, false, false};
    // These two ignore their table entries, so editing the table does not change them.
    if (index == 0 || index == 3)
        return videoMode;
    return index >= 0 && index < kBoolCount && kDefaults[index];
}

bool CEkHumanDetectorParameters::setInt(int index, int value)
{
    if (!acceptIndex(index, kIntCount, "int"))
        return false;
    // Zero is replaced by the same numbers as defaults 0 and 2 in defaultInt, so keep both places
    // in step. Int 1 does store 0, and negative values are stored as given.
    if (value == 0 && index == 0)
        value = 5;
    else if (value == 0 && index == 2)
        value = 10;
    m_ints[index] = value;
    return true;
}

bool CEkHumanDetectorParameters::setFloat(int index, float value)
{
    if (!acceptIndex(index, kFloatCount, "float"))
        return false;
    m_floats[index] = value;
    return true;
}

bool CEkHumanDetectorParameters::setBool(int index, bool value)
{
    if (!acceptIndex(index, kBoolCount, "bool"))
        return false;
    m_bools[index] = value;
    return true;
}
