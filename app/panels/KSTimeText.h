#pragma once

#include <QString>

#include <cstdint>

// A time in microseconds as hours:minutes:seconds of its whole seconds, each
// at least two digits ("00:01:05"); a negative time shows "00:00".
QString formatTimeHMS(int64_t time);
