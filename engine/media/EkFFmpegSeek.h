#pragma once

#include <cstdint>

struct AVFormatContext;

// av_seek_frame to target (in the stream's ticks, microseconds for stream -1)
// backwards first, then without flags; each failure is logged with the path.
bool EkSeekFrameWithRetry(AVFormatContext* context, int streamIndex, int64_t target,
                          const char* path);
