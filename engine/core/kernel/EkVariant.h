#pragma once

#include "engine/core/text/EkByteArray.h"
#include "engine/core/geometry/EkRect.h"
#include "engine/core/text/EkString.h"

#include <cstdint>

enum EkVariantType : int32_t {
    EkVariantInvalid = -1,
    EkVariantBool = 0,
    EkVariantInt = 1,
    EkVariantUInt = 2,
    EkVariantInt64 = 3,
    EkVariantUInt64 = 4,
    EkVariantFloat = 5,
    EkVariantDouble = 6,
    EkVariantPointer = 7,
    EkVariantString = 8,
    EkVariantByteArray = 9,
    EkVariantMatrix4x4 = 10,
    EkVariantRect = 11,
    EkVariantRectF = 12,
};

// The engine's tagged value: a boolean, an integer of four kinds, a float or
// double, an untyped pointer (not owned), or a boxed string, byte array, 4x4
// matrix or rectangle. It converts between its kinds by fixed rules, so that
// a value stored as text can be read as a number and the other way round.
class CEkVariant {
public:
    using RectF = SEkRect;

    CEkVariant() = default;
    CEkVariant(bool value);
    CEkVariant(int value);
    CEkVariant(unsigned value);
    CEkVariant(long long value);
    CEkVariant(unsigned long long value);
    CEkVariant(float value);
    CEkVariant(double value);
    CEkVariant(void* value);
    CEkVariant(const CEkString& value);
    CEkVariant(const CEkByteArray& value);
    CEkVariant(RectF value);
    CEkVariant(const CEkVariant& other);
    // A boxed value moves with its box and leaves the source invalid; a
    // scalar source keeps its value.
    CEkVariant(CEkVariant&& other) noexcept;
    CEkVariant& operator=(const CEkVariant& other);
    CEkVariant& operator=(CEkVariant&& other) noexcept;
    ~CEkVariant() { clear(); }

    void clear();
    bool isValid() const { return m_type != EkVariantInvalid; }
    EkVariantType type() const { return m_type; }

    // Numbers: ok is set true first; text is parsed in base 10 and sets ok by
    // the parser's outcome; pointers, matrices, rectangles and the invalid
    // value give 0 with ok false. Floating values round half up.
    bool toBool() const;
    int toInt(bool* ok = nullptr) const;
    unsigned toUInt(bool* ok = nullptr) const;
    long long toLongLong(bool* ok = nullptr) const;
    unsigned long long toULongLong(bool* ok = nullptr) const;
    double toDouble(bool* ok = nullptr) const;
    float toFloat(bool* ok = nullptr) const;
    CEkString toString() const;
    CEkByteArray toByteArray() const;
    void* toPointer() const;
    // The four stored words of a rectangle; all zero for every other kind.
    RectF toRect() const;

private:
    void copy_helper(const CEkVariant& other);
    bool isBoxed() const { return m_type >= EkVariantString; }
    const CEkString& string() const { return *static_cast<const CEkString*>(m_payload.box); }
    const CEkByteArray& bytes() const { return *static_cast<const CEkByteArray*>(m_payload.box); }
    // The stored integer of tags 1..4 as a 64-bit value.
    uint64_t integerBits() const;
    double floating() const;
    // The conversion of every kind to a number, by kind: integers (as their
    // 64 bits and whether they are signed), floating values, and text.
    template <typename T, typename FromInteger, typename FromFloating, typename Parse>
    T toNumber(bool* ok, FromInteger fromInteger, FromFloating fromFloating, Parse parse) const;

    EkVariantType m_type = EkVariantInvalid;
    union {
        bool b;
        int32_t i;
        uint32_t u;
        int64_t ll;
        uint64_t ull;
        float f;
        double d;
        void* pointer;
        void* box;
    } m_payload = {};
};
