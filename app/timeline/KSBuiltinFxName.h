#pragma once

#include "engine/core/text/EkString.h"

#include <QString>

// Built-in effect and transition names reach the engine as Latin-1.
inline CEkString KSBuiltinFxName(const QString& name)
{
    return CEkString::fromLatin1(name.toLatin1().constData());
}
