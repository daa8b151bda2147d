#pragma once

#include "engine/core/kernel/EkPlatformEventHandler.h"
#include "engine/effects/audio/EkBuiltinAudioEffect.h"
#include "engine/effects/framework/EkBuiltinEffectRegistry.h"
#include "engine/export/thumbnails/EkIconGetter.h"
#include "engine/export/thumbnails/EkIconImage.h"
#include "engine/export/thumbnails/EkWaveformGetter.h"
#include "tests/support/EkEventLoopWait.h"
#include "tests/support/EkGuiApplication.h"
#include "tests/support/EkTestFolders.h"
#include "tests/support/EkTestProcess.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cmath>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

// The application object, the bridge and the built-in audio effects, once
// per test program.
inline void EkPrepareThumbnailTests()
{
    EkEnsureGuiApplication();
    ASSERT_TRUE(EkEnsureQtEventHandler());
    static const bool registered = [] {
        EkRegisterBuiltinAudioEffects({EkBuiltinAudioEffectRows()});
        return true;
    }();
    (void)registered;
}

// Runs the GUI thread's event loop until the condition holds. The generous
// limit only keeps a broken engine from hanging the run.
inline bool EkSpinUntil(const std::function<bool()>& condition)
{
    return EkProcessEventsUntil(condition, 120000);
}

// A file made by a command-line tool in the running test's folder.
inline std::string EkMakeFile(const std::string& name, const std::string& command)
{
    const std::string path = EkTestFolder() + "/" + name;
    int status = 0;
    const std::string output = EkReadCommandOutput(command + " '" + path + "' 2>&1", &status);
    EXPECT_EQ(status, 0) << command << "\n" << output;
    return path;
}

inline std::string EkFfmpeg(const std::string& arguments)
{
    return "ffmpeg -nostdin -hide_banner -loglevel error -y " + arguments;
}

inline std::string EkReadFileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), {});
}

// PSNR in dB of an icon against raw RGB24 bytes of the same size (99 when equal).
inline double EkIconPsnr(const QImage& icon, const std::string& rgb)
{
    const QImage image = icon.convertToFormat(QImage::Format_RGB888);
    EXPECT_EQ(size_t(image.width()) * size_t(image.height()) * 3, rgb.size());
    if (size_t(image.width()) * size_t(image.height()) * 3 != rgb.size())
        return 0.0;
    double squares = 0.0;
    for (int y = 0; y < image.height(); ++y) {
        const uchar* row = image.constScanLine(y);
        const char* expected = rgb.data() + size_t(y) * size_t(image.width()) * 3;
        for (int x = 0; x < image.width() * 3; ++x) {
            const double d = double(row[x]) - double(uchar(expected[x]));
            squares += d * d;
        }
    }
    const double mse = squares / double(rgb.size());
    return mse == 0.0 ? 99.0 : 10.0 * std::log10(255.0 * 255.0 / mse);
}

// ffmpeg's RGB24 picture of one frame of a file, filtered.
inline std::string EkReferenceFrame(const std::string& path, const std::string& seek,
                                    const std::string& filters)
{
    return EkReadCommandOutput(EkFfmpeg(seek + " -i '" + path + "' -frames:v 1 -vf '" + filters +
                                        "' -f rawvideo -pix_fmt rgb24 -"));
}

// Records every icon delivered to it.
class EkRecordingIconGetter : public CEkIconGetter {
public:
    struct Delivery {
        int64_t taskId;
        QImage image;
        int64_t timestamp;
    };
    std::vector<Delivery> deliveries;

    void onTaskIconReady(CEkIconImage* icon, int64_t taskId) override
    {
        deliveries.push_back({taskId, QImage(*icon), icon->timestamp()});
    }
    bool delivered(int64_t taskId) const
    {
        for (const Delivery& delivery : deliveries)
            if (delivery.taskId == taskId)
                return true;
        return false;
    }
    const Delivery* find(int64_t taskId) const
    {
        for (const Delivery& delivery : deliveries)
            if (delivery.taskId == taskId)
                return &delivery;
        return nullptr;
    }
};

// Records every waveform callback.
class EkRecordingWaveformGetter : public CEkWaveformGetter {
public:
    struct Delivery {
        int64_t taskId;
        int64_t samplesPerPoint;
        int64_t startPoint;
        std::vector<float> channel0;
        std::vector<float> channel1;
        bool failed;
    };
    std::vector<Delivery> deliveries;

    void onWaveformReady(int64_t taskId, int64_t samplesPerPoint, int64_t startPoint,
                         const std::vector<float>* channel0,
                         const std::vector<float>* channel1) override
    {
        deliveries.push_back({taskId, samplesPerPoint, startPoint, *channel0, *channel1, false});
    }
    void onWaveformFailed(int64_t taskId, int64_t samplesPerPoint) override
    {
        deliveries.push_back({taskId, samplesPerPoint, 0, {}, {}, true});
    }
    const Delivery* find(int64_t taskId) const
    {
        for (const Delivery& delivery : deliveries)
            if (delivery.taskId == taskId)
                return &delivery;
        return nullptr;
    }
};

// A named pipe that holds the worker inside its open of the file: the worker
// opens it to read and waits for a writer. The test learns that the worker
// got there by opening the writing end itself, or lets every open through
// (to fail at once on an empty stream) from a thread of its own.
class EkFifoGate {
public:
    explicit EkFifoGate(const std::string& path) : m_path(path)
    {
        unlink(path.c_str());
        EXPECT_EQ(mkfifo(path.c_str(), 0600), 0) << path;
    }
    ~EkFifoGate()
    {
        m_stop = true;
        if (m_opener.joinable())
            m_opener.join();
        unlink(m_path.c_str());
    }
    const std::string& path() const { return m_path; }

    // Blocks until the worker has opened the pipe; the caller writes and closes.
    int waitForReader() { return open(m_path.c_str(), O_WRONLY); }
    // From now on every open of the pipe meets an empty stream.
    void releaseAll()
    {
        m_opener = std::thread([this] {
            while (!m_stop) {
                const int fd = open(m_path.c_str(), O_WRONLY | O_NONBLOCK);
                if (fd >= 0)
                    close(fd);
                else
                    usleep(1000);
            }
        });
    }

private:
    std::string m_path;
    std::atomic<bool> m_stop{false};
    std::thread m_opener;
};
