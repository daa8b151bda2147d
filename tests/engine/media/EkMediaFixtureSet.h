/*
 * Encodes three groups of small test videos and returns their paths in table order. Each function
 * passes a size, a length in seconds, a frame rate and a table of file names with output options
 * to EkMakeVideos, which runs ffmpeg once for the whole table. One exit status covers the group,
 * so a single failing encoder fails it all. Nothing is cached: a second call in the same test
 * encodes again and overwrites the files.
 */
#pragma once

#include "tests/engine/media/EkMediaTestSupport.h"

#include <string>
#include <vector>

// Short, small files for probing and decoding, each group made by one ffmpeg
// run from one test pattern.
namespace EkFixtures {

// H.264 with several key-frame spacings and B-frames in every common container.
inline std::vector<std::string> containers()
{
    // 2.2 seconds at 25 frames per second make 55 frames: -g 12 puts several key frames in the
    // file, -g 50 a second one at frame 50, and -g 250 is longer than the clip, leaving the first
    // frame as the one to seek back to.
    return EkMakeVideos(
        "64x48", 2.2, 25,
        {{"gop12.mp4", "-c:v libx264 -preset ultrafast -g 12 -bf 0"},
         {"gop50.mov", "-c:v libx264 -preset ultrafast -g 50 -bf 0"},
         {"gop250.mkv", "-c:v libx264 -preset ultrafast -g 250 -bf 0"},
         {"bframes.mp4", "-c:v libx264 -preset veryfast -g 12 -bf 3 -b-pyramid none"},
         {"bframes.ts", "-c:v libx264 -preset veryfast -g 12 -bf 2"},
         {"h264.flv", "-c:v libx264 -preset ultrafast -g 12"}});
}

inline std::vector<std::string> codecs()
{
    // A table entry's own options can override the common size and length, as pal.mp4 does with
    // 720x576 and five frames.
    return EkMakeVideos(
        "64x64", 1, 25,
        {{"hevc8.mp4", "-c:v libx265 -preset ultrafast -x265-params log-level=none:keyint=12"},
         {"vp8.webm", "-c:v libvpx -deadline realtime -cpu-used 8 -g 12"},
         {"vp9.webm", "-c:v libvpx-vp9 -deadline realtime -cpu-used 8 -g 12"},
         {"av1.mkv", "-c:v librav1e -speed 10 -g 12"},
         {"mpeg4.mp4", "-c:v mpeg4 -g 12 -bf 2"},
         {"msmpeg4v3.avi", "-c:v msmpeg4 -g 12"},
         {"wmv2.wmv", "-c:v wmv2 -g 12"},
         {"mpeg2.ts", "-c:v mpeg2video -g 12 -bf 2"},
         {"mjpeg.avi", "-c:v mjpeg -pix_fmt yuvj420p"},
         {"prores.mov", "-c:v prores_ks -profile:v 0"},
         {"ffv1.mkv", "-c:v ffv1"},
         {"pal.mp4", "-vf scale=720:576 -frames:v 5 -c:v libx264 -preset ultrafast"}});
}

// Pixel formats and odd sizes.
inline std::vector<std::string> pictures()
{
    // Ten frames each unless -frames:v cuts them. 321x241 goes with 4:4:4 because 4:2:0 in libx264
    // needs even sides; 322x182 is even, but its chroma planes are 161x91.
    return EkMakeVideos(
        "64x48", 0.4, 25,
        {{"yuv422.mkv", "-c:v ffv1 -pix_fmt yuv422p"},
         {"yuv444.mp4", "-vf scale=321:241 -c:v libx264 -preset ultrafast -pix_fmt yuv444p"},
         {"yuv420p10.mkv", "-c:v ffv1 -pix_fmt yuv420p10le"},
         {"nv12.nut", "-c:v rawvideo -pix_fmt nv12"},
         {"gray.nut", "-c:v rawvideo -pix_fmt gray"},
         {"rgb565.nut", "-c:v rawvideo -pix_fmt rgb565le"},
         {"yuv411.nut", "-c:v rawvideo -pix_fmt yuv411p"},
         {"rgba.mov", "-c:v qtrle -pix_fmt argb"},
         {"odd.mp4", "-vf scale=322:182 -c:v libx264 -preset ultrafast"},
         {"tiny.mp4", "-vf scale=16:16 -c:v libx264 -preset ultrafast"},
         {"portrait.mp4", "-vf scale=1080:1920 -frames:v 3 -c:v libx264 -preset ultrafast"}});
}

} // namespace EkFixtures
