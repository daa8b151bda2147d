/*
 * Formats FFmpeg error codes as text, with a generic message for unknown ones.
 */
#include "engine/media/ffmpeg/EkFFmpegErrors.h"

extern "C" {
#include <libavutil/error.h>
}

std::string EkAVErrorText(int error)
{
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(error, text, sizeof text);
    return text;
}
