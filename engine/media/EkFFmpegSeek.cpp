#include "engine/media/EkFFmpegSeek.h"
#include "engine/media/EkFFmpegErrors.h"

#include "engine/core/EkMessageLogger.h"

extern "C" {
#include <libavformat/avformat.h>
}

bool EkSeekFrameWithRetry(AVFormatContext* context, int streamIndex, int64_t target,
                          const char* path)
{
    int sought = av_seek_frame(context, streamIndex, target, AVSEEK_FLAG_BACKWARD);
    if (sought >= 0)
        return true;
    ekCritical("av_seek_frame() failed for %s due to %s", path, EkAVErrorText(sought).c_str());
    sought = av_seek_frame(context, streamIndex, target, 0);
    if (sought >= 0)
        return true;
    ekCritical("av_seek_frame() failed again without AVSEEK_FLAG_BACKWARD flag for %s due to %s",
               path, EkAVErrorText(sought).c_str());
    return false;
}
