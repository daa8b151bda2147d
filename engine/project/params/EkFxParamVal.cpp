/*
 * Builds, copies, compares and clamps tagged parameter values and the definitions that describe
 * them. Numbers, colours and positions travel as raw bytes in a fixed area, and the type tag alone
 * decides how those bytes are read back. A definition keeps its default at the very start of its
 * limits, so defaultValue can turn it into a value by copying leading bytes. Counted objects in
 * both structs go through EkAssignCountedPtr, and the destructors give back the reference held.
 */
#include "engine/project/params/EkFxParamVal.h"

#include "engine/project/params/EkFxArbitraryData.h"

#include <algorithm>

// Passing null empties the slot. The slot must already hold null or a counted object, because
// whatever it contains is released.
void EkAssignCountedPtr(CEkFxArbitraryData** slot, CEkFxArbitraryData* object)
{
    if (object)
        object->addRef();
    if (*slot)
        (*slot)->release();
    *slot = object;
}

CEkString EkByteArrayToString(const CEkByteArray& bytes)
{
    const char* data = bytes.constData();
    int length = 0;
    // The size is tested before the byte is read, so an array without a NUL is not overrun. The
    // bytes 'a', 'b', 0, 'c' give "ab".
    while (length < bytes.size() && data[length] != '\0')
        ++length;
    return CEkString::fromUtf8(data, length);
}

SEkFxParamVal::SEkFxParamVal(const SEkFxParamVal& other) : string(other.string), type(other.type)
{
    __builtin_memcpy(area, other.area, sizeof(area));
    // The member initialiser has already set arbitraryData to null here, so this only adds a
    // reference and releases nothing.
    EkAssignCountedPtr(&arbitraryData, other.arbitraryData);
}

SEkFxParamVal& SEkFxParamVal::operator=(const SEkFxParamVal& other)
{
    // Self-assignment reaches this line unchecked: memmove allows source and target to be the
    // same, and the counted pointer gains a reference before it loses one.
    __builtin_memmove(area, other.area, sizeof(area));
    string = other.string;
    EkAssignCountedPtr(&arbitraryData, other.arbitraryData);
    type = other.type;
    return *this;
}

SEkFxParamVal::~SEkFxParamVal()
{
    if (arbitraryData)
        arbitraryData->release();
}

namespace {

// Writes first and tags afterwards; write zeroes the rest of the area, and a T larger than 16
// bytes fails to compile.
template <typename T>
SEkFxParamVal typedValue(int32_t type, const T& value)
{
    SEkFxParamVal result;
    result.write(value);
    result.type = type;
    return result;
}

} // namespace

SEkFxParamVal SEkFxParamVal::fromInt(int32_t value)
{
    return typedValue(EkFxParamInt, value);
}

SEkFxParamVal SEkFxParamVal::fromFloat(double value)
{
    return typedValue(EkFxParamFloat, value);
}

SEkFxParamVal SEkFxParamVal::fromBool(bool value)
{
    // Stored as a single byte of 0 or 1, since boolValue and the comparison look only at area[0].
    return typedValue(EkFxParamBool, uint8_t(value ? 1 : 0));
}

SEkFxParamVal SEkFxParamVal::fromMenu(int32_t index)
{
    return typedValue(EkFxParamMenu, index);
}

SEkFxParamVal SEkFxParamVal::fromString(const CEkString& value)
{
    SEkFxParamVal result;
    result.string = value;
    result.type = EkFxParamString;
    return result;
}

SEkFxParamVal SEkFxParamVal::fromColor(const SEkColor& value)
{
    return typedValue(EkFxParamColor, value);
}

SEkFxParamVal SEkFxParamVal::fromPosition2D(const SEkPosition2D& value)
{
    return typedValue(EkFxParamPosition2D, value);
}

SEkFxParamVal SEkFxParamVal::fromPosition3D(const SEkPosition3D& value)
{
    return typedValue(EkFxParamPosition3D, value);
}

// A null object is accepted and still yields a value tagged as arbitrary data.
SEkFxParamVal SEkFxParamVal::fromArbitraryData(CEkFxArbitraryData* value)
{
    SEkFxParamVal result;
    EkAssignCountedPtr(&result.arbitraryData, value);
    result.type = EkFxParamArbitrary;
    return result;
}

bool operator==(const SEkFxParamVal& a, const SEkFxParamVal& b)
{
    if (a.type != b.type)
        return false;
    switch (a.type) {
    case EkFxParamInt:
    case EkFxParamMenu:
        return a.intValue() == b.intValue();
    case EkFxParamFloat:
        return a.floatValue() == b.floatValue();
    case EkFxParamBool:
        return a.area[0] == b.area[0];
    case EkFxParamString:
        return a.string == b.string;
    case EkFxParamColor:
        return __builtin_memcmp(a.area, b.area, sizeof(SEkColor)) == 0;
    case EkFxParamPosition2D:
        // Comparing bytes makes 0.0f and -0.0f different here, whereas the float case above treats
        // 0.0 and -0.0 as equal.
        return __builtin_memcmp(a.area, b.area, sizeof(SEkPosition2D)) == 0;
    case EkFxParamPosition3D:
        return __builtin_memcmp(a.area, b.area, sizeof(SEkPosition3D)) == 0;
    // Untyped values also end here, so two default-constructed values are unequal.
    default:
        return false;
    }
}

SEkFxParamDef::SEkFxParamDef(const SEkFxParamDef& other)
    : id(other.id), type(other.type), defaultString(other.defaultString)
{
    __builtin_memcpy(limits, other.limits, sizeof(limits));
    EkAssignCountedPtr(&defaultObject, other.defaultObject);
}

SEkFxParamDef& SEkFxParamDef::operator=(const SEkFxParamDef& other)
{
    id = other.id;
    type = other.type;
    __builtin_memmove(limits, other.limits, sizeof(limits));
    defaultString = other.defaultString;
    EkAssignCountedPtr(&defaultObject, other.defaultObject);
    return *this;
}

SEkFxParamDef::~SEkFxParamDef()
{
    if (defaultObject)
        defaultObject->release();
}

namespace {

// Every limits type passed in must begin with the default, because defaultValue copies from offset
// 0.
template <typename T>
SEkFxParamDef typedDef(int32_t id, int32_t type, const T& limits)
{
    SEkFxParamDef def;
    def.id = id;
    def.type = type;
    def.setLimits(limits);
    return def;
}

} // namespace

SEkFxParamDef SEkFxParamDef::forInt(int32_t id, int32_t defaultValue, int32_t minimum,
                                    int32_t maximum)
{
    return typedDef(id, EkFxParamInt, IntLimits{defaultValue, minimum, maximum});
}

SEkFxParamDef SEkFxParamDef::forFloat(int32_t id, double defaultValue, double minimum,
                                      double maximum)
{
    return typedDef(id, EkFxParamFloat, FloatLimits{defaultValue, minimum, maximum});
}

SEkFxParamDef SEkFxParamDef::forBool(int32_t id, bool defaultValue)
{
    return typedDef(id, EkFxParamBool, uint8_t(defaultValue ? 1 : 0));
}

SEkFxParamDef SEkFxParamDef::forMenu(int32_t id, int32_t defaultIndex, int32_t itemCount)
{
    return typedDef(id, EkFxParamMenu, MenuLimits{defaultIndex, itemCount});
}

SEkFxParamDef SEkFxParamDef::forString(int32_t id, int32_t stringKind,
                                       const CEkString& defaultValue)
{
    // The limits of a string definition hold its kind, not its default; the text is kept beside
    // them.
    SEkFxParamDef def = typedDef(id, EkFxParamString, stringKind);
    def.defaultString = defaultValue;
    return def;
}

SEkFxParamDef SEkFxParamDef::forColor(int32_t id, const SEkColor& defaultValue)
{
    return typedDef(id, EkFxParamColor, defaultValue);
}

SEkFxParamDef SEkFxParamDef::forPosition2D(int32_t id, const SEkPosition2D& defaultValue)
{
    return typedDef(id, EkFxParamPosition2D, defaultValue);
}

SEkFxParamDef SEkFxParamDef::forPosition3D(int32_t id, const SEkPosition3D& defaultValue)
{
    return typedDef(id, EkFxParamPosition3D, defaultValue);
}

SEkFxParamDef SEkFxParamDef::forArbitraryData(int32_t id, CEkFxArbitraryData* defaultObject)
{
    SEkFxParamDef def;
    def.id = id;
    def.type = EkFxParamArbitrary;
    EkAssignCountedPtr(&def.defaultObject, defaultObject);
    return def;
}

// For forInt(7, 10, 0, 100) the limits hold 10, 0, 100. Only the first 4 bytes are copied, so the
// value reads 10 and the range stays behind.
SEkFxParamVal SEkFxParamDef::defaultValue() const
{
    SEkFxParamVal value;
    value.type = type;
    // How many leading bytes of the limits area make the default.
    size_t size = 0;
    switch (type) {
    case EkFxParamArbitrary:
        EkAssignCountedPtr(&value.arbitraryData, defaultObject);
        break;
    case EkFxParamFloat:
    case EkFxParamPosition2D:
        size = 8;
        break;
    case EkFxParamBool:
        size = 1;
        break;
    // The size stays 0, which keeps the string kind out of the value's area.
    case EkFxParamString:
        value.string = defaultString;
        break;
    case EkFxParamColor:
        size = 16;
        break;
    case EkFxParamPosition3D:
        size = 12;
        break;
    case EkFxParamInt:
    case EkFxParamMenu:
        size = 4;
        break;
    default:
        break;
    }
    // The largest size above is 16, exactly the value's area; the limits are longer, so size must
    // not grow past that.
    __builtin_memcpy(value.area, limits, size);
    return value;
}

// The definition's type, not the value's, selects how the area is read, so callers should pass a
// value of the matching type. The copy keeps the value's own tag.
SEkFxParamVal SEkFxParamDef::clampValue(const SEkFxParamVal& value) const
{
    SEkFxParamVal clamped = value;
    switch (type) {
    case EkFxParamInt: {
        const IntLimits range = limitsAs<IntLimits>();
        const int32_t v = value.intValue();
        // With a range of 0 to 100, -5 becomes 0 and 250 becomes 100. The minimum is tested first.
        clamped.write(v < range.minimum ? range.minimum : std::min(v, range.maximum));
        break;
    }
    case EkFxParamFloat: {
        const FloatLimits range = limitsAs<FloatLimits>();
        const double v = value.floatValue();
        // A NaN fails both comparisons and is kept as it is.
        clamped.write(v < range.minimum ? range.minimum : v > range.maximum ? range.maximum : v);
        break;
    }
    case EkFxParamMenu: {
        const int32_t count = limitsAs<MenuLimits>().itemCount;
        const int32_t index = value.menuIndex();
        // The last valid index is count - 1: with 3 items, 7 becomes 2 and -1 becomes 0.
        clamped.write(index < 0 ? 0 : index >= count ? count - 1 : index);
        break;
    }
    default:
        break;
    }
    return clamped;
}
