#pragma once

#include "tests/support/EkTestPaths.h"
#include "tests/support/EkTestProcess.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <unistd.h>

// Small media files made with ffmpeg once per test process, in a folder of
// the process's own that goes away when the process ends.
class EkProjTestMedia {
public:
    static const EkProjTestMedia& instance()
    {
        static EkProjTestMedia media;
        return media;
    }

    // 10 s of testsrc2 video with a sine sound track.
    std::string video() const { return path("video10s.mp4"); }
    // Video with sound of exactly 4 s and 5 s.
    std::string video4s() const { return path("video4s.mp4"); }
    std::string video5s() const { return path("video5s.mp4"); }
    // 3 s of a sine tone, no picture.
    std::string audio() const { return path("sine3s.wav"); }
    std::string image() const { return path("still.png"); }

private:
    EkProjTestMedia()
        : m_folder(std::filesystem::path(EkTestBinaryDir()) /
                   ("project-media-" + std::to_string(getpid())))
    {
        std::filesystem::create_directories(m_folder);
        const std::string ffmpeg = "ffmpeg -v error -y ";
        const auto videoOf = [&](int seconds, const std::string& name) {
            const std::string d = std::to_string(seconds);
            make(ffmpeg + "-f lavfi -i testsrc2=size=64x48:rate=25:duration=" + d +
                 " -f lavfi -i sine=frequency=440:sample_rate=48000:duration=" + d +
                 " -c:v libx264 -preset ultrafast -c:a aac -shortest " + path(name));
        };
        videoOf(10, "video10s.mp4");
        videoOf(4, "video4s.mp4");
        videoOf(5, "video5s.mp4");
        make(ffmpeg + "-f lavfi -i sine=frequency=440:sample_rate=48000:duration=3 " +
             path("sine3s.wav"));
        make(ffmpeg + "-f lavfi -i testsrc2=size=64x48 -frames:v 1 " + path("still.png"));
    }
    ~EkProjTestMedia()
    {
        std::error_code ignored;
        std::filesystem::remove_all(m_folder, ignored);
    }

    static void make(const std::string& command)
    {
        int status = 0;
        EkReadCommandOutput(command + " 2>&1", &status);
        if (status != 0)
            ADD_FAILURE() << "could not make test media: " << command;
    }
    std::string path(const std::string& name) const { return (m_folder / name).string(); }

    std::filesystem::path m_folder;
};
