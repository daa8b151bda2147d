#pragma once

// A video processor living on the test's own thread, over an engine whose
// other components are recording ones: tests hand it events synchronously
// and read what it delivers through a host frame callback and the credits.
#include "engine/core/text/EkByteArray.h"
#include "engine/core/thread/EkSyncEvent.h"
#include "engine/effects/EkBuiltinEffects.h"
#include "engine/effects/framework/EkVideoFrameTransfers.h"
#include "engine/media/frames/EkSourceVideoFrameDesc.h"
#include "engine/media/frames/EkVideoFrameRef.h"
#include "engine/render/api/XraDevice.h"
#include "engine/render/image/EkPixelFormat.h"
#include "engine/streaming/timeline/EkEngineTimeline.h"
#include "engine/streaming/engine/EkStreamingComponentEvents.h"
#include "engine/streaming/engine/EkStreamingEngine.h"
#include "engine/streaming/engine/EkStreamingEngineEvents.h"
#include "engine/streaming/engine/EkStreamingOperation.h"
#include "engine/streaming/timeline/EkStreamingTimeline.h"
#include "engine/streaming/processor/EkStreamingVideoFrameGrabberCallback.h"
#include "engine/streaming/processor/EkStreamingVideoProcessor.h"
#include "engine/streaming/processor/EkStreamingVideoProcessorEvents.h"
#include "tests/engine/streaming/engine/EkStreamingEngineTestSupport.h"
#include "tests/engine/streaming/EkStreamingTestFakes.h"
#include "tests/support/EkGuiApplication.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

// The engine reaches the processor through this slot, filled once the
// processor (which needs the engine) exists. Stops arrive on the test's
// thread and are answered at once.
class EkProcessorSlot : public IEkStreamingEngineComponent {
public:
    CEkObject* receiver() override { return processor; }
    void setStopFlag(bool raised) override { processor->setStopFlag(raised); }
    void stop(uint32_t flags) override
    {
        CEkSyncEvent answered;
        CEkStreamingSyncRequestEvent request(CEkStreamingSyncRequestEvent::Stop, flags, &answered);
        CEkObject::notify(processor, &request);
    }

    CEkStreamingVideoProcessor* processor = nullptr;
};

// Keeps every frame the processor hands to the host frame callback.
class EkRecordingGrabber : public IEkStreamingVideoFrameGrabberCallback {
public:
    int32_t grabbedPixelFormat() override { return format; }
    void onVideoFrameGrabbed(IEkVideoFrame* frame, int64_t time) override
    {
        if (frame)
            frame->AddRef();
        CEkVideoFrameRef held;
        *held.receive() = frame;
        frames.push_back(held);
        times.push_back(time);
    }

    int32_t format = EK_PIXFMT_RGBA;
    std::vector<CEkVideoFrameRef> frames;
    std::vector<int64_t> times;
};

// The first pixel of a host RGBA frame as four bytes.
inline std::vector<int> EkRgbaPixel(IEkVideoFrame* frame, int x, int y)
{
    SEkImagePlanes planes;
    frame->GetHostPlanes(&planes);
    const uint8_t* pixel = planes.planes[0] + y * planes.lineSizes[0] + x * 4;
    return {pixel[0], pixel[1], pixel[2], pixel[3]};
}

class EkVideoProcessorRig {
public:
    // The video source, when given, replaces the recording one.
    explicit EkVideoProcessorRig(uint32_t engineFlags = 0,
                                 IEkStreamingVideoSourceComponent* videoSource = nullptr)
        : m_source("vs", "video source", m_journal), m_audio("as", "audio source", m_journal),
          m_output("out", "output", m_journal)
    {
        EkEnsureGuiApplication();
        EkRegisterBuiltinEffectsOnce();
        SEkStreamingEngineComponents components;
        components.videoSource = videoSource ? videoSource : &m_source;
        components.audioSource = &m_audio;
        components.videoProcessor = &m_slot;
        components.output = &m_output;
        engine = std::make_unique<CEkStreamingEngine>(engineFlags, components);
        for (EkRecordingComponent* component : {&m_source, &m_audio, &m_output})
            component->watch(engine->interruption());
        CXraDevice* device = CXraDevice::Create(XraDeviceOpenGL);
        processor = std::make_unique<CEkStreamingVideoProcessor>(
            engine.get(), EkMakeGLContextParams(device, nullptr));
        device->release();
        m_slot.processor = processor.get();
        send(CEkEvent(EkComponentInitialiseEventType));
        send(CEkEvent(EkVideoProcessorStartEventType));
        engine->setHostFrameCallback(&grabber);
    }
    ~EkVideoProcessorRig()
    {
        if (engine)
            engine->setHostFrameCallback(nullptr);
        engine.reset();
        processor.reset();
    }

    void send(CEkEvent&& event) { CEkObject::notify(processor.get(), &event); }
    void send(CEkEvent& event) { CEkObject::notify(processor.get(), &event); }

    // A request to render the timeline at the time for output frame
    // `number`; the processor takes it.
    void request(CEkStreamingTimeline* timeline, int64_t number, int64_t sequence, bool top,
                 int64_t time, bool seek = true, int32_t flags = EkRequestUnpaced)
    {
        auto* operation = new SEkStreamingOperation;
        operation->setTimeline(timeline);
        operation->topLevel = top;
        operation->streamingNumber = number;
        operation->sequenceNumber = sequence;
        operation->streamTime = time;
        operation->resolution = timeline->videoResolution();
        operation->seek = seek;
        operation->requestFlags = flags;
        CEkVideoProcessorStreamingOperationEvent event(operation);
        send(event);
    }

    // One clip frame of a track for output frame `number`.
    void frame(IEkVideoFrame* picture, int64_t number, int32_t track, int64_t sequence,
               int64_t time, bool seek = true)
    {
        auto* description = new CEkSourceVideoFrameDesc(false, seek, track, sequence);
        CEkVideoProcessorNotifyFrameEvent event(picture, number, time, time, description);
        description->release();
        send(event);
    }

    void link(int64_t number, int64_t parent, int64_t child, int32_t track)
    {
        send(CEkVideoProcessorNotifyTimelineEvent(number, parent, child, track));
    }

    // A host RGBA frame filled with one colour; the caller owns it.
    IEkVideoFrame* solidFrame(int width, int height, uint8_t r, uint8_t g, uint8_t b)
    {
        IEkVideoFrame* picture = nullptr;
        processor->gpu().hostAllocator()->AllocateVideoFrame(EK_PIXFMT_RGBA, {width, height, 0, 0},
                                                             {1, 1}, {1, 1}, 0, &picture);
        SEkImagePlanes planes;
        picture->GetHostPlanes(&planes);
        for (int y = 0; y < height; ++y) {
            uint8_t* row = planes.planes[0] + y * planes.lineSizes[0];
            for (int x = 0; x < width; ++x) {
                const uint8_t pixel[4] = {r, g, b, 255};
                std::memcpy(row + x * 4, pixel, 4);
            }
        }
        return picture;
    }
    // A host frame as a GPU frame of the processor's; the caller owns it.
    IEkVideoFrame* upload(IEkVideoFrame* host)
    {
        IEkVideoFrame* onGpu = nullptr;
        EXPECT_EQ(EkUploadVideoFrameToGpu(host, processor->gpu().resourceManager(), &onGpu), EkOk);
        return onGpu;
    }
    // A GPU frame read back as host RGBA.
    CEkVideoFrameRef readBack(IEkVideoFrame* frame)
    {
        CEkVideoFrameRef host;
        EXPECT_EQ(EkConvertVideoFrame(frame, processor->gpu().resourceManager(), EK_PIXFMT_RGBA,
                                      host.receive()),
                  EkOk);
        return host;
    }

    EkEngineJournal m_journal;
    EkRecordingComponent m_source;
    EkRecordingComponent m_audio;
    EkRecordingComponent m_output;
    EkProcessorSlot m_slot;
    EkRecordingGrabber grabber;
    std::unique_ptr<CEkStreamingEngine> engine;
    std::unique_ptr<CEkStreamingVideoProcessor> processor;
};

// A timeline of `tracks` video tracks described on the test's thread; clips
// are added through the description, then it is compiled.
class EkProcessorTestTimeline {
public:
    // Without a timeline callback of the caller's, a fake one without
    // filters.
    explicit EkProcessorTestTimeline(uint32_t tracks, uint32_t width = 64, uint32_t height = 36,
                                     SEkTimelineCallback* callback = nullptr)
    {
        SEkVideoResolution video;
        video.imageWidth = width;
        video.imageHeight = height;
        description = std::make_unique<CEkEngineTimeline>(video, SEkRational{25, 1}, 1, 48000, 2,
                                                          callback ? callback : &timelineCallback);
        trackCallbacks.resize(tracks);
        for (uint32_t i = 0; i < tracks; ++i)
            description->appendVideoTrack(&trackCallbacks[i], false);
    }
    ~EkProcessorTestTimeline()
    {
        if (compiled)
            compiled->release();
    }

    CFakeClipCallback* addClip(uint32_t track, int64_t in, int64_t out)
    {
        clips.push_back(std::make_unique<CFakeClipCallback>());
        description->addVideoClip(track, CEkString("a.mp4"), in, out, 0, out - in, false,
                                  clips.back().get(), 0);
        return clips.back().get();
    }
    void addNested(uint32_t track, int32_t nestedId, int64_t in, int64_t out)
    {
        clips.push_back(std::make_unique<CFakeClipCallback>());
        description->addTimelineClipToVideoTrack(track, nestedId, in, out, 0, out - in, false,
                                                 clips.back().get(), 0);
    }
    // A transition from the clip that starts at `sourceIn` to the next one.
    bool addTransition(uint32_t track, int64_t sourceIn, int64_t in, int64_t out, const char* name)
    {
        return description->addVideoTransition(track, sourceIn, in, out, CEkByteArray(name),
                                               &transitionCallback, {});
    }
    CEkStreamingTimeline* compile()
    {
        compiled = CEkStreamingTimeline::create(description.get());
        return compiled;
    }

    CFakeTimelineCallback timelineCallback;
    CFakeTransitionCallback transitionCallback;
    std::deque<CFakeTrackCallback> trackCallbacks;
    std::vector<std::unique_ptr<CFakeClipCallback>> clips;
    std::unique_ptr<CEkEngineTimeline> description;
    CEkStreamingTimeline* compiled = nullptr;
};
