/*
 * Holds one value under a type tag: scalars and pointers lie directly in the payload, while
 * strings, byte arrays, matrices and rectangles live in a heap box that the variant owns. The tag
 * alone says which payload member may be read, so every access starts from it. Copies duplicate
 * the box and moves hand it over. The numeric conversions share toNumber, which widens the stored
 * value to 64 integer bits or a double and leaves the narrowing to small functions supplied by
 * each caller.
 */
#include "engine/core/kernel/EkVariant.h"

#include "engine/core/geometry/EkMatrix4x4.h"
#include "engine/core/text/EkNumberConversion.h"

#include <cmath>
#include <cstring>

namespace {

// Halves go towards positive infinity, not away from zero: 2.5 gives 3 and -2.5 gives -2.
double roundHalfUp(double x)
{
    return std::floor(x + 0.5);
}

// Expects text already in lower case; "0.0" and "no" are not false.
bool isFalseText(const CEkString& lowered)
{
    return lowered == CEkLatin1String("0") || lowered == CEkLatin1String("false");
}

struct RectWords {
    int32_t words[4];
};

void setOk(bool* ok, bool value)
{
    if (ok)
        *ok = value;
}

} // namespace

CEkVariant::CEkVariant(bool value) : m_type(EkVariantBool)
{
    m_payload.b = value;
}
CEkVariant::CEkVariant(int value) : m_type(EkVariantInt)
{
    m_payload.i = value;
}
CEkVariant::CEkVariant(unsigned value) : m_type(EkVariantUInt)
{
    m_payload.u = value;
}
CEkVariant::CEkVariant(long long value) : m_type(EkVariantInt64)
{
    m_payload.ll = value;
}
CEkVariant::CEkVariant(unsigned long long value) : m_type(EkVariantUInt64)
{
    m_payload.ull = value;
}
CEkVariant::CEkVariant(float value) : m_type(EkVariantFloat)
{
    m_payload.f = value;
}
CEkVariant::CEkVariant(double value) : m_type(EkVariantDouble)
{
    m_payload.d = value;
}
CEkVariant::CEkVariant(void* value) : m_type(EkVariantPointer)
{
    m_payload.pointer = value;
}
CEkVariant::CEkVariant(const CEkString& value) : m_type(EkVariantString)
{
    m_payload.box = new CEkString(value);
}
CEkVariant::CEkVariant(const CEkByteArray& value) : m_type(EkVariantByteArray)
{
    m_payload.box = new CEkByteArray(value);
}
CEkVariant::CEkVariant(RectF value) : m_type(EkVariantRectF)
{
    m_payload.box = new RectF(value);
}

CEkVariant::CEkVariant(const CEkVariant& other)
{
    copy_helper(other);
}

CEkVariant::CEkVariant(CEkVariant&& other) noexcept
    : m_type(other.m_type), m_payload(other.m_payload)
{
    // The box now belongs to this variant, so the source must forget it or both would delete it. A
    // source holding a scalar keeps its value.
    if (other.isBoxed())
        other.m_type = EkVariantInvalid;
}

CEkVariant& CEkVariant::operator=(const CEkVariant& other)
{
    // On self-assignment clear() would delete the very box that is to be copied.
    if (this != &other) {
        clear();
        copy_helper(other);
    }
    return *this;
}

CEkVariant& CEkVariant::operator=(CEkVariant&& other) noexcept
{
    if (this != &other) {
        clear();
        m_type = other.m_type;
        m_payload = other.m_payload;
        if (other.isBoxed())
            other.m_type = EkVariantInvalid;
    }
    return *this;
}

// Overwrites type and payload without freeing anything, so a variant that owns a box must be
// cleared first. A boxed type needs its own case both here and in clear(): the default branch
// copies the bare pointer, which would leave two variants sharing one box.
void CEkVariant::copy_helper(const CEkVariant& other)
{
    m_type = other.m_type;
    switch (other.m_type) {
    case EkVariantString:
        m_payload.box = new CEkString(other.string());
        break;
    case EkVariantByteArray:
        m_payload.box = new CEkByteArray(other.bytes());
        break;
    case EkVariantMatrix4x4:
        m_payload.box = new CEkMatrix4x4(*static_cast<const CEkMatrix4x4*>(other.m_payload.box));
        break;
    case EkVariantRect:
        m_payload.box = new RectWords(*static_cast<const RectWords*>(other.m_payload.box));
        break;
    case EkVariantRectF:
        m_payload.box = new RectF(*static_cast<const RectF*>(other.m_payload.box));
        break;
    default:
        m_payload = other.m_payload;
        break;
    }
}

// The box is deleted as the type it was created with. The payload keeps its old bits; only the
// invalid tag marks them as meaningless.
void CEkVariant::clear()
{
    switch (m_type) {
    case EkVariantString:
        delete static_cast<CEkString*>(m_payload.box);
        break;
    case EkVariantByteArray:
        delete static_cast<CEkByteArray*>(m_payload.box);
        break;
    case EkVariantMatrix4x4:
        delete static_cast<CEkMatrix4x4*>(m_payload.box);
        break;
    case EkVariantRect:
        delete static_cast<RectWords*>(m_payload.box);
        break;
    case EkVariantRectF:
        delete static_cast<RectF*>(m_payload.box);
        break;
    default:
        break;
    }
    m_type = EkVariantInvalid;
}

// Meaningful only for the four integer types. An int is sign-extended, so -1 becomes 64 one bits,
// while an unsigned is zero-extended. Callers that need the sign back must know which kind it was.
uint64_t CEkVariant::integerBits() const
{
    switch (m_type) {
    case EkVariantInt:
        return uint64_t(int64_t(m_payload.i));
    case EkVariantUInt:
        return m_payload.u;
    default:
        return m_payload.ull;
    }
}

// Meaningful only for float and double; any other type would have its payload read as a double.
double CEkVariant::floating() const
{
    return m_type == EkVariantFloat ? double(m_payload.f) : m_payload.d;
}

bool CEkVariant::toBool() const
{
    switch (m_type) {
    case EkVariantBool:
        return m_payload.b;
    case EkVariantInt:
    case EkVariantUInt:
    case EkVariantInt64:
    case EkVariantUInt64:
        return integerBits() != 0;
    case EkVariantFloat:
    case EkVariantDouble:
        return floating() != 0.0; // NaN counts as true
    case EkVariantString:
        // Empty text, "0" and "false" in any letter case are false; all other text is true,
        // including "0.0".
        return !string().isEmpty() && !isFalseText(string().toLower());
    case EkVariantByteArray: {
        if (bytes().isEmpty())
            return false;
        const CEkByteArray lowered = bytes().toLower();
        return !(lowered == "0" || lowered == "false");
    }
    // This covers pointers too: even a non-null one converts to false.
    default:
        return false;
    }
}

// The flag given to fromInteger says whether the bits came from a signed type. `ok` may be null.
// It starts out true and is then changed only by the text parser or by a type that has no numeric
// form, which yields 0; an integer that loses bits in the narrowing still reports true.
template <typename T, typename FromInteger, typename FromFloating, typename Parse>
T CEkVariant::toNumber(bool* ok, FromInteger fromInteger, FromFloating fromFloating,
                       Parse parse) const
{
    setOk(ok, true);
    switch (m_type) {
    case EkVariantBool:
        return fromInteger(m_payload.b ? 1u : 0u, false);
    case EkVariantInt:
    case EkVariantInt64:
        return fromInteger(integerBits(), true);
    case EkVariantUInt:
    case EkVariantUInt64:
        return fromInteger(integerBits(), false);
    case EkVariantFloat:
    case EkVariantDouble:
        return fromFloating(floating());
    case EkVariantString:
        return parse(string(), ok);
    case EkVariantByteArray:
        return parse(bytes(), ok);
    default:
        setOk(ok, false);
        return T(0);
    }
}

// Wider integers keep their low 32 bits, so 4294967297 gives 1 with `ok` true. Floating values are
// rounded, not truncated: 2.5 gives 3.
int CEkVariant::toInt(bool* ok) const
{
    return toNumber<int>(
        ok, [](uint64_t bits, bool) { return int32_t(uint32_t(bits)); },
        [](double x) { return EkDoubleToInt32(roundHalfUp(x)); },
        [](const auto& text, bool* parsed) { return text.toInt(parsed, 10); });
}

unsigned CEkVariant::toUInt(bool* ok) const
{
    // A floating value passes through a signed 64-bit integer so that negatives wrap as integers
    // do: both -1 and -1.0 give 4294967295.
    return toNumber<unsigned>(
        ok, [](uint64_t bits, bool) { return uint32_t(bits); },
        [](double x) { return uint32_t(uint64_t(EkDoubleToInt64(roundHalfUp(x)))); },
        [](const auto& text, bool* parsed) { return text.toUInt(parsed, 10); });
}

long long CEkVariant::toLongLong(bool* ok) const
{
    return toNumber<long long>(
        ok, [](uint64_t bits, bool) { return int64_t(bits); },
        [](double x) { return EkDoubleToInt64(roundHalfUp(x)); },
        [](const auto& text, bool* parsed) { return text.toLongLong(parsed, 10); });
}

unsigned long long CEkVariant::toULongLong(bool* ok) const
{
    // A negative integer wraps: the int -1 gives 18446744073709551615.
    return toNumber<unsigned long long>(
        ok, [](uint64_t bits, bool) { return bits; },
        [](double x) { return EkDoubleToUInt64(roundHalfUp(x)); },
        [](const auto& text, bool* parsed) { return text.toULongLong(parsed, 10); });
}

double CEkVariant::toDouble(bool* ok) const
{
    return toNumber<double>(
        ok,
        [](uint64_t bits, bool isSigned) {
            // Without the flag the int -1 would come out as about 1.8e19, since its bits equal the
            // largest unsigned value.
            return isSigned ? double(int64_t(bits)) : double(bits);
        },
        [](double x) { return x; },
        [](const auto& text, bool* parsed) { return text.toDouble(parsed); });
}

float CEkVariant::toFloat(bool* ok) const
{
    return toNumber<float>(
        ok,
        [](uint64_t bits, bool isSigned) { return isSigned ? float(int64_t(bits)) : float(bits); },
        [](double x) { return float(x); },
        [](const auto& text, bool* parsed) { return text.toFloat(parsed); });
}

CEkString CEkVariant::toString() const
{
    switch (m_type) {
    case EkVariantBool:
        return CEkString(CEkLatin1String(m_payload.b ? "true" : "false"));
    case EkVariantInt:
        return CEkString::number(m_payload.i);
    case EkVariantUInt:
        return CEkString::number(m_payload.u);
    case EkVariantInt64:
        return CEkString::number(static_cast<long long>(m_payload.ll));
    case EkVariantUInt64:
        return CEkString::number(static_cast<unsigned long long>(m_payload.ull));
    case EkVariantFloat:
    case EkVariantDouble:
        // Six significant digits, so text does not carry a double's full precision: 0.12345678
        // becomes 0.123457.
        return CEkString::number(floating(), 'g', 6);
    case EkVariantString:
        return string();
    case EkVariantByteArray: {
        const char* data = bytes().constData();
        // Text ends at the first zero byte: the bytes a, b, 0, c give "ab". Without a zero byte
        // the whole array is decoded. toByteArray, by contrast, returns all four bytes.
        const void* zero = std::memchr(data, 0, size_t(bytes().size()));
        const int size = zero ? int(static_cast<const char*>(zero) - data) : bytes().size();
        return CEkString::fromUtf8(data, size);
    }
    default:
        return CEkString();
    }
}

CEkByteArray CEkVariant::toByteArray() const
{
    switch (m_type) {
    case EkVariantBool:
        return CEkByteArray(m_payload.b ? "true" : "false");
    case EkVariantInt:
        return CEkByteArray::number(m_payload.i);
    case EkVariantUInt:
        return CEkByteArray::number(m_payload.u);
    case EkVariantInt64:
        return CEkByteArray::number(static_cast<long long>(m_payload.ll));
    case EkVariantUInt64:
        return CEkByteArray::number(static_cast<unsigned long long>(m_payload.ull));
    case EkVariantFloat:
    case EkVariantDouble:
        return CEkByteArray::number(floating(), 'g', 6);
    case EkVariantString:
        return string().toUtf8();
    case EkVariantByteArray:
        return bytes();
    // Pointers, matrices, rectangles and the invalid variant have no byte form and give an empty
    // array, as toString gives an empty string.
    default:
        return CEkByteArray();
    }
}

// Null can mean a stored null pointer or another type; the result does not tell them apart.
void* CEkVariant::toPointer() const
{
    return m_type == EkVariantPointer ? m_payload.pointer : nullptr;
}

// A variant that holds no rectangle gives a default-constructed RectF.
CEkVariant::RectF CEkVariant::toRect() const
{
    RectF rect;
    if (m_type == EkVariantRect || m_type == EkVariantRectF)
        std::memcpy(&rect, m_payload.box, sizeof rect);
    return rect;
}
