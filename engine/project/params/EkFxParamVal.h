#pragma once

#include "engine/core/text/EkByteArray.h"
#include "engine/core/geometry/EkColor.h"
#include "engine/core/text/EkString.h"

#include <cstddef>
#include <cstdint>

class CEkFxArbitraryData;

// Parameter type tags, the same numbers as the engine's parameter definitions.
enum EkFxParamType : int32_t {
    EkFxParamNone = -1,
    EkFxParamArbitrary = 0,
    EkFxParamInt = 1,
    EkFxParamFloat = 2,
    EkFxParamBool = 3,
    EkFxParamMenu = 4,
    EkFxParamString = 5,
    EkFxParamColor = 6,
    EkFxParamPosition2D = 7,
    EkFxParamPosition3D = 8,
};

struct SEkPosition2D {
    float x = 0.0f;
    float y = 0.0f;
};

struct SEkPosition3D {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
};

// A T read from, or written to the start of, a byte area (the rest zeroed).
template <typename T, size_t N>
T EkReadFromArea(const unsigned char (&area)[N])
{
    static_assert(sizeof(T) <= N, "value too large for the area");
    T value;
    __builtin_memcpy(&value, area, sizeof(T));
    return value;
}

template <typename T, size_t N>
void EkWriteToArea(unsigned char (&area)[N], const T& value)
{
    static_assert(sizeof(T) <= N, "value too large for the area");
    __builtin_memset(area, 0, N);
    __builtin_memcpy(area, &value, sizeof(T));
}

// Stores a counted object into a slot: the new object gains its reference
// before the old one loses its own, so assigning the held object is safe.
void EkAssignCountedPtr(CEkFxArbitraryData** slot, CEkFxArbitraryData* object);

// The bytes up to the first NUL (or all of them) as UTF-8 text.
CEkString EkByteArrayToString(const CEkByteArray& bytes);

// One parameter value: the number, colour or position sits at the start of a
// 16-byte area (the rest zero), the text and the arbitrary data beside it.
struct SEkFxParamVal {
    SEkFxParamVal() = default;
    SEkFxParamVal(const SEkFxParamVal& other);
    SEkFxParamVal& operator=(const SEkFxParamVal& other);
    ~SEkFxParamVal();

    static SEkFxParamVal fromInt(int32_t value);
    static SEkFxParamVal fromFloat(double value);
    static SEkFxParamVal fromBool(bool value);
    static SEkFxParamVal fromMenu(int32_t index);
    static SEkFxParamVal fromString(const CEkString& value);
    static SEkFxParamVal fromColor(const SEkColor& value);
    static SEkFxParamVal fromPosition2D(const SEkPosition2D& value);
    static SEkFxParamVal fromPosition3D(const SEkPosition3D& value);
    // Adds a reference to the object.
    static SEkFxParamVal fromArbitraryData(CEkFxArbitraryData* value);

    int32_t intValue() const { return read<int32_t>(); }
    double floatValue() const { return read<double>(); }
    bool boolValue() const { return area[0] != 0; }
    int32_t menuIndex() const { return read<int32_t>(); }
    SEkColor colorValue() const { return read<SEkColor>(); }
    SEkPosition2D position2DValue() const { return read<SEkPosition2D>(); }
    SEkPosition3D position3DValue() const { return read<SEkPosition3D>(); }

    template <typename T>
    T read() const
    {
        return EkReadFromArea<T>(area);
    }
    template <typename T>
    void write(const T& value)
    {
        EkWriteToArea(area, value);
    }

    alignas(8) unsigned char area[16] = {};
    CEkString string;
    CEkFxArbitraryData* arbitraryData = nullptr;
    int32_t type = EkFxParamNone;
};

// Values of different kinds differ. Ints and menu indexes compare as 32-bit
// ints, floats as doubles (a NaN equals nothing), bools by their byte, texts
// by content, colours and positions by all of their bytes; arbitrary data
// never equals anything, itself included.
bool operator==(const SEkFxParamVal& a, const SEkFxParamVal& b);
inline bool operator!=(const SEkFxParamVal& a, const SEkFxParamVal& b)
{
    return !(a == b);
}

// One parameter definition, field for field the engine's own.
struct SEkFxParamDef {
    SEkFxParamDef() = default;
    SEkFxParamDef(const SEkFxParamDef& other);
    SEkFxParamDef& operator=(const SEkFxParamDef& other);
    ~SEkFxParamDef();

    struct IntLimits {
        int32_t defaultValue, minimum, maximum;
    };
    struct FloatLimits {
        double defaultValue, minimum, maximum;
    };
    struct MenuLimits {
        int32_t defaultIndex, itemCount;
    };

    static SEkFxParamDef forInt(int32_t id, int32_t defaultValue, int32_t minimum, int32_t maximum);
    static SEkFxParamDef forFloat(int32_t id, double defaultValue, double minimum, double maximum);
    static SEkFxParamDef forBool(int32_t id, bool defaultValue);
    static SEkFxParamDef forMenu(int32_t id, int32_t defaultIndex, int32_t itemCount);
    static SEkFxParamDef forString(int32_t id, int32_t stringKind, const CEkString& defaultValue);
    static SEkFxParamDef forColor(int32_t id, const SEkColor& defaultValue);
    static SEkFxParamDef forPosition2D(int32_t id, const SEkPosition2D& defaultValue);
    static SEkFxParamDef forPosition3D(int32_t id, const SEkPosition3D& defaultValue);
    // Adds a reference to the default object, which may be null.
    static SEkFxParamDef forArbitraryData(int32_t id, CEkFxArbitraryData* defaultObject);

    // The default value, typed as the definition.
    SEkFxParamVal defaultValue() const;
    // A copy of the value clamped to the definition: ints and floats to
    // [minimum, maximum], menu indexes to the items; everything else as is.
    SEkFxParamVal clampValue(const SEkFxParamVal& value) const;

    template <typename T>
    T limitsAs() const
    {
        return EkReadFromArea<T>(limits);
    }
    template <typename T>
    void setLimits(const T& value)
    {
        EkWriteToArea(limits, value);
    }

    int32_t id = 0;
    int32_t type = EkFxParamNone;
    alignas(8) unsigned char limits[24] = {};
    CEkString defaultString;
    CEkFxArbitraryData* defaultObject = nullptr;
};
