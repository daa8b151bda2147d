#pragma once

#include <QString>

// A test of LutSourceLines::find: the line holds keyword anywhere
// (case-sensitive).
inline auto LutHasKeyword(const char* keyword)
{
    return [keyword](const QString& line) { return line.contains(QLatin1String(keyword)); };
}

// A test of LutSourceLines::find: the first line of 3D entries, exactly three
// parts that all convert as floats.
bool LutIsFirstFloatEntry(const QString& line);
