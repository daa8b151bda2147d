/*
 * Reads a text file line by line, and tests and splits lines for the format readers. One line is
 * held at a time and the search moves forward only, so a reader must look for its size line before
 * its entries and take what it needs from a line before moving on. LutOpenAtSizeLine joins the
 * suffix check, the opening and the first search.
 */
#include "tools/lutconv/LutSourceLines.h"

#include "tools/lutconv/LutTable.h"

#include <QRegularExpression>

bool LutSourceLines::open(const QString& path)
{
    m_file.setFileName(path);
    if (!m_file.open(QIODevice::ReadOnly))
        return false;
    m_stream.setDevice(&m_file);
    return true;
}

bool LutSourceLines::next()
{
    return m_file.isOpen() && m_stream.readLineInto(&m_line);
}

bool LutSourceLines::find(const std::function<bool(const QString&)>& test, bool fromCurrent)
{
    // A current line that passes is kept without reading on, so a search can begin at the very
    // line where the last one stopped.
    if (fromCurrent && test(m_line))
        return true;
    while (next()) {
        if (test(m_line))
            return true;
    }
    return false;
}

bool LutSourceLines::nextNonBlank()
{
    return find([](const QString& text) { return !text.isEmpty(); }, false);
}

qint64 LutSourceLines::remainingBytes()
{
    // The stream reads ahead of the lines it hands out, so the position is asked of the stream;
    // the file's own would already be further on.
    return m_file.isOpen() ? m_file.size() - m_stream.pos() : 0;
}

EkResult LutOpenAtSizeLine(LutSourceLines* lines, const QString& path, const char* suffix,
                           const char* keyword, int partCount, QStringList* parts)
{
    if (const EkResult suffixResult = LutCheckSuffix(path, suffix); EkFailed(suffixResult))
        return suffixResult;
    if (!lines->open(path))
        return EkErrFileOpen;
    if (!lines->find(LutHasKeyword(keyword), false))
        return EkErrUnexpected;
    *parts = LutLineParts(lines->current());
    return parts->size() == partCount ? EkOk : EkErrUnexpected;
}

std::function<bool(const QString&)> LutHasKeyword(const char* keyword)
{
    return [keyword](const QString& line) { return line.contains(QLatin1String(keyword)); };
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
    // An empty list passes, so callers have to check the number of parts as well.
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

bool LutIsFirstFloatEntry(const QString& line)
{
    const QStringList parts = LutLineParts(line);
    return parts.size() == 3 && LutAllFloats(parts);
}
