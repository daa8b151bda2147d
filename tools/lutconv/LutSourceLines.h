#pragma once

#include "engine/core/kernel/EkResult.h"

#include <QFile>
#include <QString>
#include <QStringList>
#include <QTextStream>

#include <functional>

// The lines of a source LUT file, read one by one with their terminators
// removed. A blank line has length 0; a line of blanks is not blank.
class LutSourceLines {
public:
    bool open(const QString& path);

    // The line read last.
    const QString& current() const { return m_line; }
    bool next();
    // Moves to the first line that passes test, starting with the current
    // line when fromCurrent is set; false when the file ends first.
    bool find(const std::function<bool(const QString&)>& test, bool fromCurrent);
    // Moves to the next non-blank line; false at the end.
    bool nextNonBlank();
    // The bytes of the file after the line read last.
    qint64 remainingBytes();

private:
    QFile m_file;
    QTextStream m_stream;
    QString m_line;
};

// Opens a source of the given suffix and moves to its size line, the first
// line holding keyword, which must have partCount parts (*parts). Results:
// EkErrUnsupportedFileType for another suffix, EkErrFileOpen when the file
// cannot be opened, EkErrUnexpected when there is no such size line.
EkResult LutOpenAtSizeLine(LutSourceLines* lines, const QString& path, const char* suffix,
                           const char* keyword, int partCount, QStringList* parts);

// A test for LutSourceLines::find: the line holds keyword (case-sensitive).
std::function<bool(const QString&)> LutHasKeyword(const char* keyword);

// The line split at every run of whitespace, empty parts kept: a line that
// begins or ends with whitespace has an empty first or last part.
QStringList LutLineParts(const QString& line);
QStringList LutNonEmptyParts(const QString& line);

// Whether every part converts with Qt's decimal conversions.
bool LutAllFloats(const QStringList& parts);
bool LutAllIntegers(const QStringList& parts);
bool LutAllUnsigned(const QStringList& parts);

// A test for LutSourceLines::find: the first line of 3D entries, exactly
// three parts that all convert as floats.
bool LutIsFirstFloatEntry(const QString& line);
