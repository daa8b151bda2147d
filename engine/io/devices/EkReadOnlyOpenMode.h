#pragma once

#include <QIODevice>

// The open check of the image reader's read-only adapters: a mode must read
// and must not write. A refusal is warned about, named after the adapter.
inline bool EkIsReadOnlyOpenMode(QIODevice::OpenMode mode, const char* adapter)
{
    if (!(mode & QIODevice::ReadOnly)) {
        qWarning("%s::open: Buffer access not specified", adapter);
        return false;
    }
    if (mode & QIODevice::WriteOnly) {
        qWarning("%s::open: write access not permited!", adapter);
        return false;
    }
    return true;
}
