/*
 * Converts values to the text stored in the project document and back. The writing half formats
 * numbers, booleans and colours and strips characters from strings; the reading half falls back to
 * a default instead of reporting an error, apart from the colour reader, which can refuse its
 * input. Colours and truncated integers are built on the functions for reals, so a change to those
 * reaches them too.
 */
#include "app/shell/project/KSProjectValues.h"

#include "app/shell/KSEngineManager.h"
#include "engine/core/geometry/EkColor.h"

#include <QVector>

#include <cmath>
#include <limits>

QString KSProjectReal(double value)
{
    return QString::number(value, 'g', 6);
}

QString KSProjectBool(bool value)
{
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

QString KSProjectColor(const SEkColor& color)
{
    return KSProjectReal(color.red) + QLatin1Char(',') + KSProjectReal(color.green)
        + QLatin1Char(',') + KSProjectReal(color.blue) + QLatin1Char(',')
        + KSProjectReal(color.alpha);
}

namespace {

bool allowedInXml(ushort unit)
{
    if (unit < 0x20)
        return unit == '\t' || unit == '\n' || unit == '\r';
    return unit != 0xFFFE && unit != 0xFFFF;
}

} // namespace

QString KSProjectXmlText(const QString& text)
{
    QString kept;
    kept.reserve(text.size());
    const int size = text.size();
    for (int i = 0; i < size; ++i) {
        const QChar unit = text.at(i);
        if (unit.isHighSurrogate()) {
            // A pair is kept whole: for U+1F600 both D83D and DE00 are appended, and ++i steps
            // past the second. A high half without its partner is dropped.
            if (i + 1 < size && text.at(i + 1).isLowSurrogate()) {
                kept.append(unit);
                kept.append(text.at(++i));
            }
            continue;
        }
        if (unit.isLowSurrogate() || !allowedInXml(unit.unicode()))
            continue;
        kept.append(unit);
    }
    return kept;
}

bool KSIsXmlName(const QString& text)
{
    if (text.isEmpty())
        return false;
    const auto startChar = [](QChar c) {
        return c == QLatin1Char('_') || c == QLatin1Char(':') || c.isLetter();
    };
    if (!startChar(text.at(0)))
        return false;
    for (const QChar c : text)
        if (!startChar(c) && !c.isDigit() && c != QLatin1Char('-') && c != QLatin1Char('.'))
            return false;
    return true;
}

int64_t KSProjectInt(const QStringRef& text)
{
    bool ok = false;
    const qlonglong value = text.toLongLong(&ok, 10);
    return ok ? value : 0;
}

double KSProjectDouble(const QStringRef& text)
{
    bool ok = false;
    const double value = text.toDouble(&ok);
    return ok && std::isfinite(value) ? value : 0.0;
}

int32_t KSProjectTruncatedInt(const QStringRef& text)
{
    const double value = std::trunc(KSProjectDouble(text));
    // Clamped before the cast, because converting an out-of-range double to int32_t is undefined:
    // "3e9" gives 2147483647, while "-2.9" gives -2.
    if (value >= double(std::numeric_limits<int32_t>::max()))
        return std::numeric_limits<int32_t>::max();
    if (value <= double(std::numeric_limits<int32_t>::min()))
        return std::numeric_limits<int32_t>::min();
    return int32_t(value);
}

bool KSProjectReadColor(const QStringRef& text, SEkColor* color)
{
    const QVector<QStringRef> parts = text.split(QLatin1Char(','));
    if (parts.size() != 4)
        return false;
    // Only the number of parts is checked; a part that is no number counts as 0, so "1,x,0,1"
    // gives green 0 and still returns true.
    color->red = float(KSProjectDouble(parts[0]));
    color->green = float(KSProjectDouble(parts[1]));
    color->blue = float(KSProjectDouble(parts[2]));
    color->alpha = float(KSProjectDouble(parts[3]));
    return true;
}

bool CKSEngineManager::readBoolText(const QStringRef& text)
{
    if (text.isEmpty())
        return false;
    bool isInteger = false;
    const qlonglong value = text.toLongLong(&isInteger, 10);
    // An integer decides first: "2" and "-1" are true, "0" is false. Other text is true only as
    // "true" or "yes" in any letter case, so "1.5" is false.
    if (isInteger)
        return value != 0;
    return text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0
        || text.compare(QLatin1String("yes"), Qt::CaseInsensitive) == 0;
}
