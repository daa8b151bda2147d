/*
 * Works out the output height from the probed size and rotation and packs it with two fixed
 * settings.
 */
#include "app/timeline/KSReverseOptions.h"

#include "engine/media/probing/EkMediaStreamInfo.h"

#include <utility>

EkVariantMap KSReverseConversionOptions(const SEkAVFileInfo& info)
{
    int width = info.videoStreamInfo.width;
    int height = info.videoStreamInfo.height;
    const int rotation = info.videoStreamInfo.displayRotation;
    if (rotation == 1 || rotation == 3)
        std::swap(width, height);
    int outputHeight = 720;
    // Media of 1440x720 with rotation 1 becomes 720x1440 and gives 1440; a width of 0 keeps 720.
    if (width > 0 && height > width)
        outputHeight = int(float(height) / float(width) * 720.0f);

    EkVariantMap options;
    options["convert_reverse_cache_audio_stream"] = CEkVariant(true);
    options["convert_custom_frame_rate"] = CEkVariant(30);
    options["convert_custom_video_height"] = CEkVariant(outputHeight);
    return options;
}
