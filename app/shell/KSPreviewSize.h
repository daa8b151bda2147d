#pragma once

#include "engine/core/geometry/EkRational.h"

#include <QSize>

// The width at which a picture stored that wide is shown: non-square pixels
// (anamorphic DVD and DV) widen or narrow it. An unknown pixel shape keeps
// the stored width.
int KSShownWidth(int width, const SEkRational& pixelAspectRatio);

// The size at which the editor previews a picture of the size, turned by the
// rotation in quarter turns: upright, then scaled to a 720-pixel short side
// when larger than 1280 x 720. Sizes that are not positive pass unchanged.
QSize KSPreviewSize(int width, int height, int rotation);
