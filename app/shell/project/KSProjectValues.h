#pragma once

#include <QString>
#include <QStringRef>

#include <cstdint>

struct SEkColor;

// The value conventions of the project file, shared by its writer and its
// reader: reals in 6 significant digits, booleans as "true"/"false", colours
// as four comma-joined reals, and numbers that read 0 when they are no
// numbers.

// General format, 6 significant digits: 1, 0.5, -0.333333, 1e+06.
QString KSProjectReal(double value);
QString KSProjectBool(bool value);
// Red, green, blue and alpha joined by ",".
QString KSProjectColor(const SEkColor& color);
// The text without the characters XML 1.0 does not allow (control
// characters other than tab, line feed and carriage return, lone surrogates,
// U+FFFE and U+FFFF), which would make everything after them unreadable.
QString KSProjectXmlText(const QString& text);
// Whether the text can stand as an attribute name.
bool KSIsXmlName(const QString& text);

// Base 10; 0 for anything else.
int64_t KSProjectInt(const QStringRef& text);
// C locale; 0 for anything else.
double KSProjectDouble(const QStringRef& text);
// A real truncated toward zero, so that "2.5" and "2" both read 2.
int32_t KSProjectTruncatedInt(const QStringRef& text);
// Four parts or nothing: false leaves the colour as it was.
bool KSProjectReadColor(const QStringRef& text, SEkColor* color);
