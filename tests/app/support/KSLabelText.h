#pragma once

#include <QImage>
#include <QLabel>

#include <algorithm>

// A name that reads as markup: a label taking its text for rich text draws
// it as a bold "Hi".
inline const QString kKSMarkupName = QStringLiteral("<b>Hi");

// Whether a label draws its text as written: the ink of "<b>Hi" spans its
// five characters, that of a bold "Hi" less than half of them.
inline bool KSLabelShowsTextAsWritten(QLabel& label)
{
    const QImage picture = label.grab().toImage();
    if (picture.isNull())
        return false;
    const QRgb background = picture.pixel(0, 0);
    int left = picture.width(), right = -1;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            if (picture.pixel(x, y) != background) {
                left = std::min(left, x);
                right = std::max(right, x);
            }
    return right - left + 1 >= label.fontMetrics().horizontalAdvance(label.text()) * 3 / 4;
}
