#pragma once

// Media of the thumbnail and envelope tests, made by ffmpeg and ImageMagick
// into the test's own folder.

#include "tests/app/support/KSAppTestSupport.h"

#include <QString>

#include <cstdlib>
#include <string>

// How long a test waits for the engine's workers, generous for sanitizer
// builds on a busy machine.
constexpr int kEngineWaitMs = 60000;

// testsrc2 at 320 x 240 for the seconds; with `stereo` a 440 Hz left and
// 880 Hz right sine at 48 kHz as PCM, so that the sample count is exact.
inline QString KSMakeThumbnailClip(const std::string& folder, const std::string& name, int seconds,
                                   bool stereo)
{
    const std::string path = folder + "/" + name;
    const std::string d = std::to_string(seconds);
    std::string arguments = "-f lavfi -i testsrc2=s=320x240:r=25:d=" + d;
    if (stereo)
        arguments += " -f lavfi -i sine=f=440:r=48000:d=" + d +
                     " -f lavfi -i sine=f=880:r=48000:d=" + d +
                     " -filter_complex '[1:a][2:a]amerge=inputs=2[a]' -map 0:v -map '[a]'" +
                     " -c:a pcm_s16le";
    else
        arguments += " -an";
    EXPECT_TRUE(EkCopySharedFfmpegMedia(path, arguments +
                                                  " -c:v libx264 -preset ultrafast -pix_fmt yuv420p"));
    return QString::fromStdString(path);
}

// A picture of one colour made by ImageMagick.
inline QString KSMakePicture(const std::string& folder, const std::string& name, const char* size,
                             const char* colour)
{
    const std::string path = folder + "/" + name;
    const std::string command = std::string("convert -size ") + size + " xc:'" + colour + "' '" +
                                path + "' >/dev/null 2>&1";
    EXPECT_EQ(std::system(command.c_str()), 0);
    return QString::fromStdString(path);
}
