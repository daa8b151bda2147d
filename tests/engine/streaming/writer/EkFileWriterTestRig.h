#pragma once

// The streaming file writer on the test's own thread, over an engine whose
// sources, processor and output are recording components: the test hands it
// events synchronously, GPU frames uploaded on its own render context
// (llvmpipe), and reads the engine's reports through the callback once the
// bridge has delivered them.
#include "engine/core/thread/EkSyncEvent.h"
#include "engine/effects/EkBuiltinEffects.h"
#include "engine/effects/audio/EkHostAudioSamples.h"
#include "engine/effects/framework/EkVideoFrameTransfers.h"
#include "engine/media/audio/EkAudioSampleFormat.h"
#include "engine/media/frames/EkVideoFrameRef.h"
#include "engine/render/api/XraDevice.h"
#include "engine/render/frames/EkHostVideoFrame.h"
#include "engine/render/image/EkPixelFormat.h"
#include "engine/streaming/writer/EkStreamingFileWriter.h"
#include "tests/engine/streaming/engine/EkStreamingEngineTestSupport.h"
#include "tests/support/EkEventLoopWait.h"
#include "tests/support/EkGuiApplication.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

// The engine reaches the writer through this slot; stops arrive on the
// test's thread and are handled at once.
class EkFileWriterSlot : public IEkStreamingFileWriterComponent {
public:
    CEkObject* receiver() override { return writer; }
    void setStopFlag(bool raised) override { writer->setStopFlag(raised); }
    void stop(uint32_t flags) override
    {
        CEkSyncEvent answered;
        CEkStreamingSyncRequestEvent request(CEkStreamingSyncRequestEvent::Stop, flags, &answered);
        CEkObject::notify(writer, &request);
    }
    void postStart(const SEkFileWriterStart& start) override
    {
        CEkFileWriterStartEvent event(start);
        CEkObject::notify(writer, &event);
    }

    CEkStreamingFileWriter* writer = nullptr;
};

class EkFileWriterRig {
public:
    static constexpr int kWidth = 320;
    static constexpr int kHeight = 180;
    static constexpr int kSampleRate = 48000;

    EkFileWriterRig()
        : m_source("vs", "video source", journal), m_audio("as", "audio source", journal),
          m_processor("vp", "video processor", journal), m_output("out", "output", journal),
          m_callback(journal)
    {
        EkEnsureGuiApplication();
        EkEnsureQtEventHandler();
        EkRegisterBuiltinEffectsOnce();
        SEkStreamingEngineComponents components;
        components.videoSource = &m_source;
        components.audioSource = &m_audio;
        components.videoProcessor = &m_processor;
        components.output = &m_output;
        components.fileWriter = &m_slot;
        engine = std::make_unique<CEkStreamingEngine>(0, components);
        for (EkRecordingComponent* component : {&m_source, &m_audio, &m_processor, &m_output})
            component->watch(engine->interruption());
        engine->setCallback(&m_callback);
        CXraDevice* device = CXraDevice::Create(XraDeviceOpenGL);
        writer = std::make_unique<CEkStreamingFileWriter>(engine.get(),
                                                          EkMakeGLContextParams(device, nullptr));
        device->release();
        m_slot.writer = writer.get();
        send(CEkEvent(EkComponentInitialiseEventType));
        // The compile's own state, as the state manager enters it.
        engine->setCurrentIds(1, 0);
        engine->setState(EkStreamingEngineCompiling, 0, false);
    }
    ~EkFileWriterRig()
    {
        engine.reset();
        writer.reset();
    }

    void send(CEkEvent&& event) { CEkObject::notify(writer.get(), &event); }

    // A compile of [0, end) to the path at the rig's size, 25 fps, 48 kHz
    // stereo float planar.
    static SEkFileWriterStart compile(const std::string& path, int64_t end)
    {
        SEkFileWriterStart start;
        start.path = CEkString(path.c_str());
        start.start = 0;
        start.end = end;
        start.resolution.imageWidth = kWidth;
        start.resolution.imageHeight = kHeight;
        start.frameRate = SEkRational{25, 1};
        start.audio = SEkAudioResolution{kSampleRate, EK_SAMPLE_FMT_FLTP, 2};
        return start;
    }
    void start(const SEkFileWriterStart& start) { m_slot.postStart(start); }

    // A GPU frame (RGBA8) of the size, a gradient moving with the index.
    CEkVideoFrameRef gpuFrame(int index, int width = kWidth, int height = kHeight)
    {
        SEkImagePosition size;
        size.width = width;
        size.height = height;
        CEkVideoFrameRef host;
        *host.receive() = CEkHostVideoFrame::create(EK_PIXFMT_RGBA, size, 32, SEkRational{1, 1},
                                                    SEkRational{1, 1}, 0);
        SEkImagePlanes planes;
        host->GetHostPlanes(&planes);
        for (int y = 0; y < height; ++y) {
            uint8_t* row = planes.planes[0] + y * planes.lineSizes[0];
            for (int x = 0; x < width; ++x) {
                row[4 * x] = uint8_t((x + index * 4) * 255 / (width + 100));
                row[4 * x + 1] = uint8_t(y * 255 / height);
                row[4 * x + 2] = uint8_t(index * 9);
                row[4 * x + 3] = 255;
            }
        }
        CEkVideoFrameRef frame;
        EkUploadVideoFrameToGpu(host.get(), writer->gpu().resourceManager(), frame.receive());
        return frame;
    }
    void sendVideo(int index, int64_t time, int width = kWidth, int height = kHeight)
    {
        CEkVideoFrameRef frame = gpuFrame(index, width, height);
        send(CEkFileWriterVideoFrameEvent(frame.get(), time));
    }
    // `count` samples of a 440 Hz sine from sample `first`.
    void sendAudio(int64_t first, int count)
    {
        CEkHostAudioSamples* samples =
            CEkHostAudioSamples::create(EK_SAMPLE_FMT_FLTP, kSampleRate, count, 2);
        SEkAudioSampleBuffers buffers = {};
        samples->GetSampleBuffers(&buffers);
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < count; ++i)
                reinterpret_cast<float*>(buffers.planes[c])[i] =
                    float(0.5 * std::sin(2 * M_PI * 440.0 * double(first + i) / kSampleRate));
        samples->SetActualSampleCount(count);
        send(CEkFileWriterAudioSamplesEvent(samples, first * 1000000 / kSampleRate));
        samples->Release();
    }

    // Delivers the engine's reports until the compile's end has come.
    std::string pumpUntilCompiled()
    {
        std::string compiled = "no compile end";
        EkProcessEventsUntil(
            [&] {
                for (const std::string& line : journal.lines())
                    if (line.rfind("compiled", 0) == 0) {
                        compiled = line;
                        return true;
                    }
                return false;
            },
            20000);
        return compiled;
    }
    // The values of the callback's lines beginning with the prefix.
    std::vector<double> values(const std::string& prefix) const
    {
        std::vector<double> found;
        for (const std::string& line : journal.lines())
            if (line.rfind(prefix, 0) == 0)
                found.push_back(std::stod(line.substr(line.rfind(' ') + 1)));
        return found;
    }
    // Requests the video source (1016) and the audio source (1004) received.
    size_t videoRequests() { return requestsOf(m_source, "video source event 1016"); }
    size_t audioRequests() { return requestsOf(m_audio, "audio source event 1004"); }

    EkEngineJournal journal;
    std::unique_ptr<CEkStreamingEngine> engine;
    std::unique_ptr<CEkStreamingFileWriter> writer;

private:
    size_t requestsOf(EkRecordingComponent& source, const std::string& line)
    {
        source.flush();
        const std::vector<std::string> lines = journal.lines();
        return size_t(std::count(lines.begin(), lines.end(), line));
    }

    EkRecordingComponent m_source;
    EkRecordingComponent m_audio;
    EkRecordingComponent m_processor;
    EkRecordingComponent m_output;
    EkFileWriterSlot m_slot;
    EkRecordingEngineCallback m_callback;
};
