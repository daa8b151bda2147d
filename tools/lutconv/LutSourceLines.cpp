#include "tools/lutconv/LutSourceLines.h"

#include <QRegularExpression>

LutSourceLines::LutSourceLines(const QString& path) : m_file(path)
{
    if (m_file.open(QIODevice::ReadOnly))
        m_stream.setDevice(&m_file);
}

bool LutSourceLines::next(QString* line)
{
    return isOpen() && m_stream.readLineInto(line);
}

bool LutSourceLines::find(QString* line, const std::function<bool(const QString&)>& test,
                          bool fromCurrent)
{
    if (fromCurrent && test(*line))
        return true;
    while (next(line)) {
        if (test(*line))
            return true;
    }
    return false;
}

bool LutSourceLines::nextNonBlank(QString* line)
{
    return find(
        line, [](const QString& text) { return !text.isEmpty(); }, false);
}

QStringList LutLineParts(const QString& line)
{
    static const QRegularExpression whitespace("\\s+");
    return line.split(whitespace);
}

QStringList LutNonEmptyParts(const QString& line)
{
    QStringList parts = LutLineParts(line);
    parts.removeAll(QString());
    return parts;
}

namespace {

template <typename Convert>
bool allConvert(const QStringList& parts, Convert convert)
{
    for (const QString& part : parts) {
        bool ok = false;
        convert(part, &ok);
        if (!ok)
            return false;
    }
    return true;
}

} // namespace

bool LutAllFloats(const QStringList& parts)
{
    return allConvert(parts, [](const QString& part, bool* ok) { part.toFloat(ok); });
}

bool LutAllIntegers(const QStringList& parts)
{
    return allConvert(parts, [](const QString& part, bool* ok) { part.toInt(ok); });
}

bool LutAllUnsigned(const QStringList& parts)
{
    return allConvert(parts, [](const QString& part, bool* ok) { part.toUInt(ok); });
}
