/*
 * Turns microsecond times into clock text, with a small allowance for durations that arrive
 * rounded down.
 */
#include "app/panels/KSTimeText.h"

namespace {

constexpr int64_t kMicrosecondsPerSecond = 1000000;
constexpr int64_t kHalfHundredth = 5000;

} // namespace

QString formatTimeHMS(int64_t time)
{
    if (time < 0)
        return QStringLiteral("00:00");
    const int64_t seconds = time / kMicrosecondsPerSecond;
    const auto twoDigits = [](int64_t value) { return QString::number(value).rightJustified(2, '0'); };
    return twoDigits(seconds / 3600) + ':' + twoDigits(seconds % 3600 / 60) + ':' +
           twoDigits(seconds % 60);
}

int64_t displayedDurationSeconds(int64_t duration)
{
    // 3,999,000 plus 5,000 gives 4 s, while 3,990,000 plus 5,000 still gives 3.
    return duration < 0 ? duration / kMicrosecondsPerSecond
                        : (duration + kHalfHundredth) / kMicrosecondsPerSecond;
}

QString formatDurationHMS(int64_t duration)
{
    // Passed on unchanged, because -500000 cut to whole seconds would be 0 and show "00:00:00".
    if (duration < 0)
        return formatTimeHMS(duration);
    return formatTimeHMS(displayedDurationSeconds(duration) * kMicrosecondsPerSecond);
}
