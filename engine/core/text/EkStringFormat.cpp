/*
 * Fills numbered escapes such as %1 in a format string, and converts numbers to strings and back.
 * Each arg() first scans the whole format for the lowest escape number, then builds the result in
 * a second pass, so chained calls fill %1, then %2 and so on. Numbers go through CEkByteArray in
 * both directions: number() turns its Latin-1 text into a string, and the parsers narrow UTF-16 to
 * Latin-1 first. The toInt() and toUInt() parsers read a 64-bit value and then check its range.
 */
#include "engine/core/log/EkDebug.h"
#include "engine/core/log/EkMessageLogger.h"
#include "engine/core/text/EkString.h"
#include "engine/core/text/EkTextCodec.h"

#include <algorithm>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdlib>

namespace {

// The escapes with the lowest number in a format string.
struct ArgEscapes {
    int lowest = INT_MAX;
    int occurrences = 0;
    int totalLength = 0;
};

bool isAsciiDigit(CEkChar ch)
{
    return ch.unicode() >= u'0' && ch.unicode() <= u'9';
}

// A '%' followed by one or two ASCII digits is an escape; returns its length
// (0 for plain text) and its number. "%L" is plain text.
int escapeAt(const CEkChar* units, int size, int i, int* number)
{
    // The bound on i + 1 keeps a '%' at the very end plain. In "%%1" the first '%' is plain too,
    // as no digit follows it, and the second one starts an escape.
    if (units[i] != CEkChar(u'%') || i + 1 >= size || !isAsciiDigit(units[i + 1]))
        return 0;
    *number = units[i + 1].unicode() - u'0';
    // A third digit stays text: "%123" is escape 12 followed by a plain '3'.
    if (i + 2 < size && isAsciiDigit(units[i + 2])) {
        *number = *number * 10 + (units[i + 2].unicode() - u'0');
        return 3;
    }
    return 2;
}

ArgEscapes findArgEscapes(const CEkString& format)
{
    ArgEscapes found;
    const CEkChar* units = format.constData();
    for (int i = 0; i < format.size();) {
        int number = 0;
        const int length = escapeAt(units, format.size(), i, &number);
        if (!length) {
            ++i;
            continue;
        }
        // A lower number makes the counts so far useless, so they start again. For "%2 %1 %01" the
        // scan counts one escape 2, resets, and ends with lowest 1, two occurrences and a total
        // length of 2 + 3 = 5.
        if (number < found.lowest) {
            found = ArgEscapes();
            found.lowest = number;
        }
        if (number == found.lowest) {
            ++found.occurrences;
            found.totalLength += length;
        }
        i += length;
    }
    return found;
}

// Replaces every escape with the lowest number by the argument padded to the
// field width. A negative number with zero padding keeps its '-' in front.
CEkString replaceArgEscapes(const CEkString& format, const ArgEscapes& escapes, int fieldWidth,
                            const CEkString& argument, CEkChar fill, bool zeroPadAfterSign)
{
    // INT_MIN has no positive counterpart: it pads on the right like -INT_MAX.
    const int width = std::abs(std::max(fieldWidth, -INT_MAX));
    const int textSize = argument.size();
    const int padding = width > textSize ? width - textSize : 0;
    // Summed in long long so that the limit test sees the true size before it is narrowed to int.
    // With "a%1b%1", the argument "xyz" and width 5, padding is 2 and the total is (3 + 2) * 2 + 6
    // - 4 = 12.
    const long long total =
        (long long)(textSize + padding) * escapes.occurrences + format.size() - escapes.totalLength;
    if (total > INT_MAX)
        EkArrayAllocationFailure("CEkString::arg");
    // The buffer starts uninitialized, so the loop below must write exactly the counted units.
    // Both passes find escapes with escapeAt() and therefore agree on them.
    CEkString result(int(total), CEkString::Uninitialized);
    CEkChar* out = result.writableData();
    const CEkChar* text = argument.constData();
    // textSize is tested before text[0], so no unit of an empty argument is read. "-5" with width
    // 5 and fill '0' becomes "-0005".
    const bool signFirst =
        zeroPadAfterSign && fieldWidth > 0 && fill == CEkChar(u'0') && textSize && text[0] == '-';
    const CEkChar* units = format.constData();
    for (int i = 0; i < format.size();) {
        int number = 0;
        const int length = escapeAt(units, format.size(), i, &number);
        if (!length || number != escapes.lowest) {
            // An escape with a higher number is copied whole, so that a later arg() call still
            // finds it.
            const int copied = length ? length : 1;
            for (int k = 0; k < copied; ++k)
                *out++ = units[i + k];
            i += copied;
            continue;
        }
        const CEkChar* rest = text;
        if (signFirst) {
            *out++ = *rest++;
        }
        if (fieldWidth > 0) {
            for (int k = 0; k < padding; ++k)
                *out++ = fill;
        }
        for (const CEkChar* p = rest; p != text + textSize; ++p)
            *out++ = *p;
        if (fieldWidth < 0) {
            for (int k = 0; k < padding; ++k)
                *out++ = fill;
        }
        i += length;
    }
    return result;
}

} // namespace

// Text is padded as it is, without moving a leading '-': "-5" with width 5 and fill '0' gives
// "000-5". A format without escapes is logged and returned unchanged.
CEkString CEkString::arg(const CEkString& a, int fieldWidth, CEkChar fill) const
{
    const ArgEscapes escapes = findArgEscapes(*this);
    if (!escapes.occurrences) {
        ekWarning("CEkString::arg: Argument missing: %s, %s", toLocal8Bit().constData(),
                  a.toLocal8Bit().constData());
        return *this;
    }
    return replaceArgEscapes(*this, escapes, fieldWidth, a, fill, false);
}

CEkString CEkString::arg(double a, int fieldWidth, char format, int precision, CEkChar fill) const
{
    const ArgEscapes escapes = findArgEscapes(*this);
    if (!escapes.occurrences) {
        ekWarning("CEkString::arg: Argument missing: %s, %g", toLocal8Bit().constData(), a);
        return *this;
    }
    return replaceArgEscapes(*this, escapes, fieldWidth, number(a, format, precision), fill, true);
}

CEkString CEkString::arg(long long a, int fieldWidth, int base, CEkChar fill) const
{
    const ArgEscapes escapes = findArgEscapes(*this);
    if (!escapes.occurrences) {
        CEkMessageLogger().warning() << "CEkString::arg: Argument missing:" << *this << ',' << a;
        return *this;
    }
    return replaceArgEscapes(*this, escapes, fieldWidth, number(a, base), fill, true);
}

CEkString CEkString::arg(unsigned long long a, int fieldWidth, int base, CEkChar fill) const
{
    const ArgEscapes escapes = findArgEscapes(*this);
    if (!escapes.occurrences) {
        CEkMessageLogger().warning() << "CEkString::arg: Argument missing:" << *this << ',' << a;
        return *this;
    }
    // An unsigned value has no sign to keep ahead of the zeros.
    return replaceArgEscapes(*this, escapes, fieldWidth, number(a, base), fill, false);
}

CEkString CEkString::number(int value, int base)
{
    return number(static_cast<long long>(value), base);
}

CEkString CEkString::number(unsigned value, int base)
{
    return number(static_cast<unsigned long long>(value), base);
}

CEkString CEkString::number(long value, int base)
{
    return number(static_cast<long long>(value), base);
}

// Going through unsigned long long keeps values above LLONG_MAX positive where long is 64 bits
// wide.
CEkString CEkString::number(unsigned long value, int base)
{
    return number(static_cast<unsigned long long>(value), base);
}

CEkString CEkString::number(long long value, int base)
{
    return fromLatin1(CEkByteArray::number(value, base));
}

CEkString CEkString::number(unsigned long long value, int base)
{
    return fromLatin1(CEkByteArray::number(value, base));
}

CEkString CEkString::number(double value, char format, int precision)
{
    return fromLatin1(CEkByteArray::number(value, format, precision));
}

namespace {

// Number text is Latin-1: units above U+00FF become '?' and so can never be
// part of a number.
CEkByteArray narrowed(const CEkChar* units, int size)
{
    CEkByteArray latin1(size, CEkByteArray::Uninitialized);
    EkToLatin1(latin1.data(), units, size_t(size));
    return latin1;
}

} // namespace

long long CEkString::toIntegral_helper(const CEkChar* unicode, int size, bool* ok, int base)
{
    return narrowed(unicode, size).toLongLong(ok, base);
}

// The type of size alone picks the overload: an int parses as signed, an unsigned as unsigned.
// Callers cast the size to choose, so dropping a cast changes the parser.
unsigned long long CEkString::toIntegral_helper(const CEkChar* unicode, unsigned size, bool* ok,
                                                int base)
{
    return narrowed(unicode, int(size)).toULongLong(ok, base);
}

int CEkString::toInt(bool* ok, int base) const
{
    return CEkStringRef(this).toInt(ok, base);
}

unsigned CEkString::toUInt(bool* ok, int base) const
{
    return CEkStringRef(this).toUInt(ok, base);
}

long long CEkString::toLongLong(bool* ok, int base) const
{
    return toIntegral_helper(units(), d->size, ok, base);
}

unsigned long long CEkString::toULongLong(bool* ok, int base) const
{
    return toIntegral_helper(units(), unsigned(d->size), ok, base);
}

double CEkString::toDouble(bool* ok) const
{
    return CEkStringRef(this).toDouble(ok);
}

float CEkString::toFloat(bool* ok) const
{
    return narrowed(units(), d->size).toFloat(ok);
}

int CEkStringRef::toInt(bool* ok, int base) const
{
    const long long value = CEkString::toIntegral_helper(unicode(), m_size, ok, base);
    // The helper reported on the 64-bit value, so a result outside int must overwrite ok.
    // "3000000000" fits long long but exceeds 2147483647, which gives 0 with ok false.
    if (value < INT_MIN || value > INT_MAX) {
        if (ok)
            *ok = false;
        return 0;
    }
    return int(value);
}

unsigned CEkStringRef::toUInt(bool* ok, int base) const
{
    const unsigned long long value =
        CEkString::toIntegral_helper(unicode(), unsigned(m_size), ok, base);
    if (value > UINT_MAX) {
        if (ok)
            *ok = false;
        return 0;
    }
    return unsigned(value);
}

double CEkStringRef::toDouble(bool* ok) const
{
    return narrowed(unicode(), m_size).toDouble(ok);
}

float CEkStringRef::toFloat(bool* ok) const
{
    bool parsed = false;
    const double value = toDouble(&parsed);
    // Only finite values are range-checked, so an infinity or NaN from the double parser passes
    // through. "1e39" is a valid double but lies above FLT_MAX, about 3.4e38, and gives 0 with ok
    // false.
    if (!parsed || (std::isfinite(value) && std::fabs(value) > double(FLT_MAX))) {
        if (ok)
            *ok = false;
        return 0.0f;
    }
    if (ok)
        *ok = true;
    return float(value);
}
