/*
 * Turns one value into text in the project file's format and writes it as an attribute of the
 * element the writer has open. Calls belong after writeStartElement and before any child element
 * or text, since the start tag closes there.
 */
#pragma once

#include "app/shell/project/KSProjectValues.h"

#include <QLatin1String>
#include <QXmlStreamWriter>

#include <cstdint>

// One attribute of the project file in the format its value conventions
// give.
inline void KSWriteInt(QXmlStreamWriter& writer, const char* name, int64_t value)
{
    writer.writeAttribute(QLatin1String(name), QString::number(value));
}

inline void KSWriteReal(QXmlStreamWriter& writer, const char* name, double value)
{
    writer.writeAttribute(QLatin1String(name), KSProjectReal(value));
}

inline void KSWriteBool(QXmlStreamWriter& writer, const char* name, bool value)
{
    writer.writeAttribute(QLatin1String(name), KSProjectBool(value));
}

inline void KSWriteText(QXmlStreamWriter& writer, const char* name, const QString& value)
{
    writer.writeAttribute(QLatin1String(name), KSProjectXmlText(value));
}
