#include "app/panels/KSTimeText.h"

QString formatTimeHMS(int64_t time)
{
    if (time < 0)
        return QStringLiteral("00:00");
    const int64_t seconds = time / 1000000;
    const auto twoDigits = [](int64_t value) { return QString::number(value).rightJustified(2, '0'); };
    return twoDigits(seconds / 3600) + ':' + twoDigits(seconds % 3600 / 60) + ':' +
           twoDigits(seconds % 60);
}
