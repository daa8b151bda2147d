#pragma once

#include "tests/support/EkSharedTestMedia.h"

#include <string>

// Small media files made with ffmpeg once for the whole test program; tests
// read them and never change them.
class EkProjTestMedia {
public:
    static const EkProjTestMedia& instance()
    {
        static EkProjTestMedia media;
        return media;
    }

    // 10 s of testsrc2 video with a sine sound track.
    std::string video() const { return videoOf(10); }
    // Video with sound of exactly 4 s and 5 s.
    std::string video4s() const { return videoOf(4); }
    std::string video5s() const { return videoOf(5); }
    // 3 s of a sine tone, no picture.
    std::string audio() const
    {
        return EkSharedFfmpegMedia("sine3s.wav", "-f lavfi -i sine=frequency=440:sample_rate=48000:duration=3");
    }
    // 4 s of video with two sine sound tracks.
    std::string videoWithTwoAudioStreams() const
    {
        return EkSharedFfmpegMedia("twoaudio.mp4", "-f lavfi -i testsrc2=size=32x32:rate=5:duration=4 -f lavfi "
                                    "-i sine=frequency=440:duration=4 -f lavfi -i "
                                    "sine=frequency=660:duration=4 -map 0 -map 1 -map 2 -c:v "
                                    "libx264 -preset ultrafast -c:a aac -shortest");
    }
    // 3 s at 10 frames a second with a keyframe every 7 frames.
    std::string videoWithKeyframesEvery7() const
    {
        return EkSharedFfmpegMedia("keyint7.mp4", "-f lavfi -i testsrc2=size=32x32:rate=10:duration=3 -c:v "
                                   "libx264 -preset ultrafast -x264-params "
                                   "keyint=7:min-keyint=7:scenecut=0");
    }
    // A still image of the size.
    std::string imageOf(int width, int height) const
    {
        const std::string size = std::to_string(width) + "x" + std::to_string(height);
        return EkSharedFfmpegMedia("still" + size + ".png", "-f lavfi -i color=c=red:s=" + size + " -frames:v 1");
    }
    std::string image() const
    {
        return EkSharedFfmpegMedia("still.png", "-f lavfi -i testsrc2=size=64x48 -frames:v 1");
    }

private:
    std::string videoOf(int seconds) const
    {
        const std::string d = std::to_string(seconds);
        return EkSharedFfmpegMedia("video" + d + "s.mp4",
                    "-f lavfi -i testsrc2=size=32x32:rate=5:duration=" + d +
                        " -f lavfi -i sine=frequency=440:sample_rate=48000:duration=" + d +
                        " -c:v libx264 -preset ultrafast -c:a aac -shortest");
    }
};
