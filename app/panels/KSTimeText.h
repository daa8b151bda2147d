#pragma once

#include <QString>

#include <cstdint>

// A time in microseconds as hours:minutes:seconds of its whole seconds, each
// at least two digits ("00:01:05"); a negative time shows "00:00".
QString formatTimeHMS(int64_t time);

// The whole seconds a duration in microseconds shows. Durations reach the
// display already rounded down (a probed file to a grain of 30 microseconds,
// a clip's points to milliseconds), so a clip of exactly 4 s arrives as
// 3.999 s; counted from the nearest hundredth of a second it keeps its last
// whole second, while a real fraction of one still counts down.
int64_t displayedDurationSeconds(int64_t duration);

// formatTimeHMS of a duration, in the seconds displayedDurationSeconds gives.
QString formatDurationHMS(int64_t duration);
