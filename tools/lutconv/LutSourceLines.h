#pragma once

#include <QFile>
#include <QString>
#include <QStringList>
#include <QTextStream>

#include <functional>

// The lines of a source LUT file, read one by one with their terminators
// removed. A blank line has length 0; a line of blanks is not blank.
class LutSourceLines {
public:
    explicit LutSourceLines(const QString& path);
    bool isOpen() const { return m_file.isOpen(); }

    bool next(QString* line);
    // The first line that passes test, starting with *line itself when
    // fromCurrent is set; false when the file ends first.
    bool find(QString* line, const std::function<bool(const QString&)>& test, bool fromCurrent);
    // The next non-blank line; false at the end.
    bool nextNonBlank(QString* line);

private:
    QFile m_file;
    QTextStream m_stream;
};

// The line split at every run of whitespace, empty parts kept: a line that
// begins or ends with whitespace has an empty first or last part.
QStringList LutLineParts(const QString& line);
QStringList LutNonEmptyParts(const QString& line);

// Whether every part converts with Qt's decimal conversions.
bool LutAllFloats(const QStringList& parts);
bool LutAllIntegers(const QStringList& parts);
bool LutAllUnsigned(const QStringList& parts);
