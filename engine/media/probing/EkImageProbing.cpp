/*
 * Describes a still image as a media record with one video stream, using the image file query
 * instead of FFmpeg.
 */
#include "engine/media/probing/EkMediaProbing.h"

#include "engine/core/log/EkMessageLogger.h"
#include "engine/io/image/EkImageDecoding.h"
#include "engine/media/readers/EkVideoFileReader.h"

#include <cstring>

bool EkDetectImageInfoWithQImageReader(const CEkString& path, SEkAVFileInfo* info, CEkString*)
{
    *info = SEkAVFileInfo();
    const CEkString prefix("file://");
    const CEkString local = path.startsWith(prefix) ? path.mid(prefix.size()) : path;
    SEkImageFileInfo image;
    if (!EkQueryImageFileInfo(local, &image) || image.width <= 0 || image.height <= 0) {
        ekCritical("EkDetectImageInfoWithQImageReader() failed for image file %s",
                   local.toUtf8().constData());
        return false;
    }
    // Only fields that differ from the reset record are set from here on, so duration and audio
    // stay zero.
    info->mediaType = EkAVFileTypeImage;
    info->videoStreamCount = 1;
    SEkVideoStreamInfo& video = info->videoStreamInfo;
    video.width = image.width;
    video.height = image.height;
    video.pixelAspectRatio = {1, 1};
    video.frameRate = {0, 0};
    video.displayRotation = EkNormalizeRotation(image.rotation);
    return true;
}
