#pragma once

#include <QRect>
#include <QSize>

// The aspect ratios the player offers, as the data of its combo-box entries.
enum KSRatioType : int {
    KSRatioOriginal = 0,
    KSRatio16x9 = 1,
    KSRatio4x3 = 2,
    KSRatio1x1 = 3,
    KSRatio3x4 = 4,
    KSRatio9x16 = 5,
};

// The timeline video size of a fixed ratio; 0 x 0 for "original" and any
// other number.
QSize KSFixedRatioVideoSize(int type);

// The fixed ratio whose shape the size has within 0.01, else "original".
KSRatioType KSRatioTypeOfSize(int width, int height);

// The live window's place in a panel of the size: the area above the
// 90 pixels of title and buttons, filled by the ratio's shape and centred.
QRect KSLiveWindowGeometry(int type, const QSize& panelSize);

// The timeline size that shows a picture of the size, turned by the rotation
// in quarter turns, as it is: upright, brought to a 720-pixel short side when
// larger than 1280 x 720, the width a multiple of 4 and the height even.
QSize KSOriginalVideoSize(int width, int height, int rotation);
