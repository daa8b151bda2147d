/*
 * Converts between numbers and their text form. Integers are written backwards into a stack buffer
 * by writeDigits and then copied into the array; integer parsing goes through the two EkStrTo
 * functions, and the narrower member parsers check the range of the wider result. Floating-point
 * values go through the C library under a fixed C locale. The member parsers first get terminated
 * bytes from nulTerminated, and they succeed only when the text up to the zero byte is a number
 * with optional white space around it.
 */
#include "engine/core/text/EkByteArray.h"

#include <cerrno>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <locale.h>

namespace {

// Numbers are written and read with '.' whatever the process locale says.
locale_t cLocale()
{
    // Made on the first call and kept for the rest of the process; the static initialisation runs
    // once even with several threads.
    static const locale_t locale = newlocale(LC_ALL_MASK, "C", locale_t(nullptr));
    return locale;
}

bool isNumberSpace(unsigned char c)
{
    return c == ' ' || (c >= '\t' && c <= '\r') || c == 0x85 || c == 0xA0;
}

const char* skipSpace(const char* text)
{
    while (isNumberSpace(static_cast<unsigned char>(*text)))
        ++text;
    return text;
}

// Only white space may follow a number.
bool onlySpaceLeft(const char* text)
{
    return *skipSpace(text) == 0;
}

template <typename T>
T failed(bool* ok)
{
    if (ok)
        *ok = false;
    return T(0);
}

template <typename T>
T succeeded(bool* ok, T value)
{
    if (ok)
        *ok = true;
    return value;
}

// Writes the digits backwards ending at `end`; returns the first digit. A
// base outside 2 to 36 (which cannot be written) is taken as 10.
char* writeDigits(unsigned long long value, int base, char* end)
{
    static const char kDigits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
    const unsigned radix = (base >= 2 && base <= 36) ? unsigned(base) : 10u;
    // The loop runs at least once, so 0 gives "0". For 255 in base 16 it writes f, then another f
    // before it.
    do {
        *--end = kDigits[value % radix];
        value /= radix;
    } while (value);
    return end;
}

// The C library leaves the end pointer unset for other bases.
bool parsableBase(int base)
{
    return base == 0 || (base >= 2 && base <= 36);
}

} // namespace

long long EkStrToLongLong(const char* text, bool* ok, int base)
{
    if (!text || !parsableBase(base))
        return failed<long long>(ok);
    const char* start = skipSpace(text);
    char* end = nullptr;
    // strtoll sets errno on a range error but never clears it, so an older value would look like a
    // failure.
    errno = 0;
    const long long value = std::strtoll(start, &end, base);
    // Nothing converted gives 0; a range error gives the largest or smallest value.
    if (end == start || errno == ERANGE || !onlySpaceLeft(end))
        return failed<long long>(ok);
    return succeeded(ok, value);
}

unsigned long long EkStrToULongLong(const char* text, bool* ok, int base)
{
    if (!text || !parsableBase(base))
        return failed<unsigned long long>(ok);
    const char* start = skipSpace(text);
    // strtoull accepts a minus sign and negates in unsigned arithmetic, so "-1" would come out as
    // the largest value without an error.
    if (*start == '-')
        return failed<unsigned long long>(ok);
    char* end = nullptr;
    errno = 0;
    const unsigned long long value = std::strtoull(start, &end, base);
    if (end == start || errno == ERANGE || !onlySpaceLeft(end))
        return failed<unsigned long long>(ok);
    return succeeded(ok, value);
}

CEkByteArray& CEkByteArray::setNum(long long value, int base)
{
    // Base 2 needs up to 64 digits; a sign and the terminator still fit.
    char text[72];
    char* end = text + sizeof(text) - 1;
    *end = 0;
    if (base == 10 && value < 0) {
        // The magnitude of the smallest value does not fit in a signed number.
        char* start = writeDigits(0ULL - static_cast<unsigned long long>(value), 10, end);
        *--start = '-';
        return *this = start;
    }
    return *this = writeDigits(static_cast<unsigned long long>(value), base, end);
}

CEkByteArray& CEkByteArray::setNum(unsigned long long value, int base)
{
    char text[72];
    char* end = text + sizeof(text) - 1;
    *end = 0;
    return *this = writeDigits(value, base, end);
}

CEkByteArray CEkByteArray::number(int value, int base)
{
    CEkByteArray result;
    // Other bases go through unsigned first, so that -1 in base 16 shows its 32 bits, ffffffff,
    // and not the 64 bits of the widened value.
    if (base == 10)
        result.setNum(static_cast<long long>(value), base);
    else
        result.setNum(static_cast<unsigned long long>(static_cast<unsigned>(value)), base);
    return result;
}

CEkByteArray CEkByteArray::number(unsigned value, int base)
{
    return number(static_cast<unsigned long long>(value), base);
}

CEkByteArray CEkByteArray::number(long long value, int base)
{
    CEkByteArray result;
    result.setNum(value, base);
    return result;
}

CEkByteArray CEkByteArray::number(unsigned long long value, int base)
{
    CEkByteArray result;
    result.setNum(value, base);
    return result;
}

CEkByteArray CEkByteArray::number(double value, char format, int precision)
{
    // Only the floating-point conversions: any other letter would make
    // snprintf read an argument that was never passed.
    static const char kFloatFormats[] = "eEfFgGaA";
    // strchr also finds the terminating zero of the list, so a zero format is refused on its own.
    if (!format || !std::strchr(kFloatFormats, format))
        return CEkByteArray();
    char spec[32];
    if (precision < 0)
        std::snprintf(spec, sizeof(spec), "%%%c", format);
    else
        std::snprintf(spec, sizeof(spec), "%%.%d%c", precision, format);
    char text[128];
    // uselocale changes the calling thread only, and the former locale is put back before the
    // result is looked at.
    const locale_t previous = uselocale(cLocale());
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
    const int n = std::snprintf(text, sizeof(text), spec, value);
#pragma GCC diagnostic pop
    uselocale(previous);
    if (n <= 0)
        return CEkByteArray();
    // snprintf returns the length the full text would have, which can exceed the buffer, so at
    // most the 127 bytes before the terminator are taken.
    return CEkByteArray(text, n < 127 ? n : 127);
}

int CEkByteArray::toInt(bool* ok, int base) const
{
    bool parsed = false;
    const long long value = EkStrToLongLong(nulTerminated().constData(), &parsed, base);
    // The value is parsed in the wider type and then narrowed: 2147483648 parses but is refused
    // here.
    if (!parsed || value < INT_MIN || value > INT_MAX)
        return failed<int>(ok);
    return succeeded(ok, int(value));
}

unsigned CEkByteArray::toUInt(bool* ok, int base) const
{
    bool parsed = false;
    const unsigned long long value = EkStrToULongLong(nulTerminated().constData(), &parsed, base);
    if (!parsed || value > UINT_MAX)
        return failed<unsigned>(ok);
    return succeeded(ok, unsigned(value));
}

long long CEkByteArray::toLongLong(bool* ok, int base) const
{
    return EkStrToLongLong(nulTerminated().constData(), ok, base);
}

unsigned long long CEkByteArray::toULongLong(bool* ok, int base) const
{
    return EkStrToULongLong(nulTerminated().constData(), ok, base);
}

double CEkByteArray::toDouble(bool* ok) const
{
    // The named array keeps the bytes alive for start and end, which point into them through the
    // rest of the method.
    const CEkByteArray text = nulTerminated();
    const char* start = skipSpace(text.constData());
    if (!*start)
        return failed<double>(ok);
    char* end = nullptr;
    errno = 0;
    // 1e999 and 1e-400 set ERANGE and fail below, while a subnormal such as 1e-310 is kept even if
    // the library reports it.
    const double value = strtod_l(start, &end, cLocale());
    if (end == start || !onlySpaceLeft(end))
        return failed<double>(ok);
    // Out of range: only a subnormal result is a number.
    if (errno == ERANGE && std::fpclassify(value) != FP_SUBNORMAL)
        return failed<double>(ok);
    return succeeded(ok, value);
}

float CEkByteArray::toFloat(bool* ok) const
{
    bool parsed = false;
    const double value = toDouble(&parsed);
    // 1e39 is a valid double but over FLT_MAX, so it fails; the isfinite test lets a parsed
    // infinity through.
    if (!parsed || (std::isfinite(value) && std::fabs(value) > double(FLT_MAX)))
        return failed<float>(ok);
    return succeeded(ok, float(value));
}
