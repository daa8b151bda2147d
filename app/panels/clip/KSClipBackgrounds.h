#pragma once

#include "engine/core/geometry/EkColor.h"

#include <QString>
#include <QStringList>

// What the clip background page offers: the palette of solid colours, the
// four blur levels and the pictures of the background folder.

// The 65 palette colours as "#RRGGBB", in the order the page shows them
// ("#989898" is offered twice).
QStringList KSClipBackgroundPalette();

// The blur radius of level 0 to 3: 12.5, 25, 37.5, 50.
constexpr int kKSClipBackgroundBlurLevels = 4;
inline double KSClipBackgroundBlurRadius(int level)
{
    return (level + 1) * 12.5;
}

// "#RRGGBB" in upper case, alpha ignored.
QString KSClipBackgroundColorName(const SEkColor& color);
// The colour of a "#RRGGBB" name with alpha 1; fully transparent black for
// anything else.
SEkColor KSClipBackgroundColor(const QString& name);

// The folder of background pictures beside the program.
QString KSClipBackgroundFolder();
// The absolute paths of the pictures (".png", ".jpg", ".jpeg") that exist
// in the folder, sorted by file name; empty when the folder is missing.
QStringList KSClipBackgroundPictures(const QString& folder);
