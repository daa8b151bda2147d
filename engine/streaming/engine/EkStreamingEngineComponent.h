#pragma once

#include <cstdint>

class CEkObject;
class CEkString;
class CEkStreamingTimeline;
class CEkStreamingVideoFrameInfo;
class CEkTimeRemap;
struct IEkAudioSamples;
struct IEkVideoFrame;
struct SEkFileWriterStart;
struct SEkVideoResolution;

// What the engine and its state manager need of a streaming component: the
// object its events are posted to, the flag that makes it abandon blocking
// work while it stops (the video source's interrupt request, the audio
// source's abort flag, the processor's and the file writer's stopping flag),
// and the stop itself, which returns once the component has answered.
class IEkStreamingEngineComponent {
public:
    virtual ~IEkStreamingEngineComponent() = default;

    virtual CEkObject* receiver() = 0;
    virtual void setStopFlag(bool raised) = 0;
    virtual void stop(uint32_t stopFlags) = 0;
};

// The video source also takes seeks by a direct call from the GUI thread,
// and hears of the engine timelines made and destroyed, whose per-track
// reading state it keeps.
class IEkStreamingVideoSourceComponent : public virtual IEkStreamingEngineComponent {
public:
    virtual void seekTimeline(uint32_t timelineId, int64_t time, uint32_t targetId,
                              const SEkVideoResolution& resolution, uint32_t seekFlags) = 0;
    virtual void addEngineTimeline(uint32_t) {}
    virtual void removeEngineTimeline(uint32_t) {}
};

// The audio source keeps reading state per engine timeline; the streaming
// context adds and removes it from its own thread.
class IEkStreamingAudioSourceComponent : public virtual IEkStreamingEngineComponent {
public:
    virtual void addTimelineState(uint32_t) {}
    virtual void removeTimelineState(uint32_t) {}
};

// The output stage paces playback frames and plays the audio on threads of
// its own; it is started, stopped and fed by direct calls. Every frame and
// block handed over returns exactly one credit, presented, played or dropped.
class IEkStreamingOutputStage {
public:
    virtual ~IEkStreamingOutputStage() = default;

    virtual void start(CEkStreamingTimeline* timeline, int64_t startTime, CEkTimeRemap* timeMap,
                       bool lowLatency) = 0;
    virtual void stop() = 0;
    virtual void pushFrame(IEkVideoFrame* frame, int64_t streamTime,
                           CEkStreamingVideoFrameInfo* info) = 0;
    virtual void endOfStream() = 0;
    virtual void pushAudioSamples(IEkAudioSamples* samples, int64_t streamTime) = 0;
};

// The file writer of exports: started through a posted start event, fed
// the frames and audio buffers of an export from the components' threads.
class IEkStreamingFileWriterComponent : public virtual IEkStreamingEngineComponent {
public:
    virtual void postStart(const SEkFileWriterStart& start) = 0;
    // True when the writer took charge of the item's request; otherwise the
    // caller gives the request back to the source itself.
    virtual bool postVideoFrame(IEkVideoFrame*, int64_t) { return false; }
    virtual bool postAudioSamples(IEkAudioSamples*, int64_t) { return false; }
    // A media source failed while compiling (GUI thread); the path names the
    // file that failed, empty when no one file did.
    virtual void notifySourceFailure(const CEkString&) {}
    // A frame of the file's clip could not be made while compiling (any
    // thread).
    virtual void notifyFrameFailure(const CEkString&) {}
    // The sources deliver nothing after this stream time: the export ends
    // there (GUI thread).
    virtual void notifyInputEnd(int64_t) {}
};

// The components in the order they are stopped. The file writer exists only
// after the first export.
struct SEkStreamingEngineComponents {
    IEkStreamingVideoSourceComponent* videoSource = nullptr;
    IEkStreamingAudioSourceComponent* audioSource = nullptr;
    IEkStreamingEngineComponent* videoProcessor = nullptr;
    IEkStreamingOutputStage* output = nullptr;
    IEkStreamingFileWriterComponent* fileWriter = nullptr;
};

// Event 2000 to a component on its own thread. Stop and synchronous reclaim
// wait for the answer: 5 seconds, then a critical line naming the component
// by its object name, then without limit. An asynchronous reclaim does not
// wait.
enum class EkStreamingSyncRequestKind : int32_t { Stop = 0, Reclaim = 1 };
void EkSendStreamingSyncRequest(CEkObject* component, EkStreamingSyncRequestKind kind,
                                uint32_t flags, bool wait = true);
