/*
 * Runs a CEkStreamingEngine over components that do no media work and turns what reaches them into
 * text lines a test can compare. Direct calls are written on the caller's thread, while events and
 * stop or reclaim requests are written on the component's own thread. The engine's reports go
 * through the callback into the same journal, so one list shows how calls, requests and reports
 * interleave. Events are handled later than they are posted, so a test flushes before it reads
 * their lines. The gate and requestArrived let a test hold a component in the middle of a request
 * and look at the engine meanwhile.
 */
#pragma once

#include "engine/core/kernel/EkObject.h"
#include "engine/core/text/EkString.h"
#include "engine/core/thread/EkSyncEvent.h"
#include "engine/core/thread/EkThread.h"
#include "engine/media/readers/EkInterruptionRefObject.h"
#include "engine/streaming/engine/EkStreamingComponentEvents.h"
#include "engine/streaming/engine/EkStreamingEngine.h"
#include "engine/streaming/engine/EkStreamingEngineCallback.h"
#include "engine/streaming/engine/EkStreamingEngineComponent.h"
#include "engine/streaming/engine/EkStreamingEngineEvents.h"
#include "engine/streaming/timeline/EkStreamingTimeline.h"

#include <QCoreApplication>

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// One ordered record of what the components and the callback saw, written
// from every thread.
class EkEngineJournal {
public:
    void add(const std::string& line)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_lines.push_back(line);
    }
    // Returns a copy made under the lock, so a test can walk the result while component threads
    // keep adding lines.
    std::vector<std::string> lines() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_lines;
    }
    // Drops only what has been written so far. An event still queued at a component adds its line
    // afterwards, so flush first when a clean start matters.
    void clear()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_lines.clear();
    }

private:
    mutable std::mutex m_mutex;
    std::vector<std::string> m_lines;
};

// A component named like the engine's (the tag) on a real engine thread of
// its own. It answers event 2000 after recording it, records every other
// event it receives and every direct call the engine makes. A gate, when
// closed, holds the answers until opened.
class EkRecordingComponent : public CEkObject,
                             public IEkStreamingVideoSourceComponent,
                             public IEkStreamingAudioSourceComponent,
                             public IEkStreamingFileWriterComponent,
                             public IEkStreamingOutputStage {
public:
    // The thread starts in the body, when all members are already built, and the object then moves
    // to it so that customEvent runs there.
    EkRecordingComponent(const char* threadName, const char* tag, EkEngineJournal& journal)
        : m_tag(tag), m_journal(journal)
    {
        setObjectName(CEkString(tag));
        m_thread.setObjectName(CEkString(threadName));
        m_thread.start();
        moveToThread(&m_thread);
    }
    ~EkRecordingComponent() override
    {
        // The thread has to end before the members go, since customEvent uses the gate, the
        // journal and the interruption flag. A request still held by a closed gate keeps wait()
        // from returning, so open the gate before destruction.
        m_thread.quit();
        m_thread.wait();
        if (m_interruption)
            m_interruption.load()->release();
    }

    CEkObject* receiver() override { return this; }
    void setStopFlag(bool raised) override
    {
        // Names the calling thread, not the component's. A caller without a thread name leaves the
        // end empty, as in "video source+ on ", while the asynchronous stop gives "video source+
        // on Stopper".
        m_journal.add(m_tag + (raised ? "+" : "-") + " on " +
                      CEkThread::currentThread()->objectName().toQString().toStdString());
    }
    void stop(uint32_t stopFlags) override
    {
        // Goes through the component's own event queue and returns after customEvent has replied.
        // The journal line therefore exists when the call returns, and a closed gate blocks the
        // caller here.
        EkSendStreamingSyncRequest(this, EkStreamingSyncRequestKind::Stop, stopFlags);
    }
    // The output stage's stop carries no flags.
    void stop() override { stop(0); }
    void start(CEkStreamingTimeline* timeline, int64_t startTime, CEkTimeRemap* timeMap,
               bool lowLatency) override
    {
        // Reads the id from the timeline, which must not be null. Timeline 3 at time 40 with no
        // map and low latency gives the tag followed by " start 3 40 low latency".
        m_journal.add(m_tag + " start " + std::to_string(timeline->engineTimelineId()) + " " +
                      std::to_string(startTime) + (timeMap ? " map" : "") +
                      (lowLatency ? " low latency" : ""));
    }
    void pushFrame(IEkVideoFrame*, int64_t streamTime, CEkStreamingVideoFrameInfo*) override
    {
        // The frame is neither read nor kept, so no reference is taken and a null frame is
        // recorded like any other.
        m_journal.add(m_tag + " frame " + std::to_string(streamTime));
    }
    void endOfStream() override { m_journal.add(m_tag + " end of stream"); }
    void pushAudioSamples(IEkAudioSamples*, int64_t streamTime) override
    {
        m_journal.add(m_tag + " samples " + std::to_string(streamTime));
    }
    void seekTimeline(uint32_t timelineId, int64_t time, uint32_t targetId,
                      const SEkVideoResolution& resolution, uint32_t seekFlags) override
    {
        // Of the resolution only the width is written, so two seeks that differ only in height
        // give equal lines.
        m_journal.add(m_tag + " seek " + std::to_string(timelineId) + " " + std::to_string(time) +
                      " " + std::to_string(targetId) + " " + std::to_string(resolution.imageWidth) +
                      " " + std::to_string(seekFlags));
    }
    void postStart(const SEkFileWriterStart& start) override
    {
        m_journal.add(m_tag + " start " + start.path.toQString().toStdString() + " " +
                      std::to_string(start.start) + " " + std::to_string(start.end) + " " +
                      std::to_string(start.audio.sampleRate) + " " + std::to_string(start.flags));
    }

    // The engine's flag, read when a stop request arrives; held, since a
    // reclaim may arrive after the engine is gone.
    void watch(CEkInterruptionRefObject* interruption)
    {
        // Takes the reference before publishing the pointer. Call this once per component, since
        // the destructor releases only the pointer stored last, and before the first stop or
        // reclaim, because the handler reads the flag without a null check.
        interruption->addRef();
        m_interruption = interruption;
    }
    // Holds the next answers until openGate.
    void closeGate() { m_gate.reset(); }
    void openGate() { m_gate.set(); }
    // Signalled when a stop request has arrived.
    CEkSyncEvent requestArrived{true, false};
    // Returns once everything posted to the component before has been
    // handled; records nothing.
    void flush()
    {
        // The event lives on this stack frame, which is valid because the function does not return
        // before the reply. Don't call it from the component's own thread, which would wait for
        // itself, or while a closed gate holds a request.
        CEkSyncEvent handled;
        postEvent(this, new CEkReplyEvent(kFlushEventType, &handled));
        handled.wait();
    }

protected:
    void customEvent(CEkEvent* event) override
    {
        // Checked first so that a flush leaves no line in the journal.
        if (event->type() == kFlushEventType) {
            static_cast<CEkReplyEvent*>(event)->reply();
            return;
        }
        if (event->type() != EkStreamingSyncRequestEventType) {
            recordEvent(event);
            return;
        }
        auto* request = static_cast<CEkStreamingSyncRequestEvent*>(event);
        const bool stop = request->kind == int32_t(EkStreamingSyncRequestKind::Stop);
        // The line, with the interruption flag as it stands on arrival, is written before the
        // gate. A test that has waited for requestArrived already finds the held stop in the
        // journal. A request of a kind other than Stop is written as a reclaim.
        m_journal.add(m_tag + (stop ? " stop " : " reclaim ") + std::to_string(request->flags) +
                      (m_interruption.load()->interrupted ? " interrupted" : ""));
        requestArrived.set();
        m_gate.wait();
        // Releases the waiting sender, so it comes after the gate: until then the stop or reclaim
        // counts as unanswered.
        request->reply();
    }

private:
    static constexpr uint16_t kFlushEventType = 60000;

    void recordEvent(CEkEvent* event)
    {
        // An event of an unlisted class gives just its type, as in "video source event 1016". A
        // playback start adds timeline id, start, end and flags, and the video source's variant
        // also its frame rate numerator: 1, 0, 400, 0 at 25/1 ends in " 1 0 400 0 fps 25".
        std::string line = m_tag + " event " + std::to_string(event->type());
        if (auto* start = dynamic_cast<CEkPlaybackStartEvent*>(event)) {
            const SEkPlaybackStart& s = start->start;
            line += " " + std::to_string(s.timelineId) + " " + std::to_string(s.start) + " " +
                    std::to_string(s.end) + " " + std::to_string(s.flags);
            if (auto* source = dynamic_cast<CEkVideoSourceStartPlaybackEvent*>(event))
                line += " fps " + std::to_string(source->frameRate.num);
        }
        else if (auto* audio = dynamic_cast<CEkAudioSourceStartPlaybackEvent*>(event)) {
            line += " " + std::to_string(audio->timelineId) + " " + std::to_string(audio->start) +
                    " " + std::to_string(audio->end);
        }
        m_journal.add(line);
    }

    const std::string m_tag;
    // Not owned; the journal must outlive the component and its thread.
    EkEngineJournal& m_journal;
    // Atomic because watch stores it from the test's thread while the component's thread is
    // already running.
    std::atomic<CEkInterruptionRefObject*> m_interruption{nullptr};
    CEkThread m_thread;
    // Starts open, so requests are answered at once unless a test calls closeGate.
    CEkSyncEvent m_gate{true, true};
};

// Records each engine report as one line.
class EkRecordingEngineCallback : public IEkStreamingEngineCallback {
public:
    explicit EkRecordingEngineCallback(EkEngineJournal& journal) : m_journal(journal) {}

    void onLiveWindowFrame(IEkVideoFrame*, int64_t time, uint32_t liveWindowId,
                           CEkStreamingVideoFrameInfo*) override
    {
        add("live window frame", liveWindowId, time);
    }
    void onPlaybackPreloadingCompletion(uint32_t id) override { add("preloaded", id); }
    void onFirstVideoFramePresented(uint32_t id) override { add("first frame", id); }
    void onPlaybackTimelinePosition(uint32_t id, int64_t position) override
    {
        add("position", id, position);
    }
    void onPlaybackStopped(uint32_t id) override { add("stopped", id); }
    void onPlaybackEOF(uint32_t id) override { add("eof", id); }
    void onCompileProgress(uint32_t id, int32_t progress) override
    {
        add("progress", id, progress);
    }
    void onCompileFloatProgress(uint32_t id, float progress) override
    {
        // Bypasses add, which takes integers and would cut off the fraction. std::to_string writes
        // six decimals, so 0.5 becomes "0.500000".
        m_journal.add("float progress " + std::to_string(id) + " " + std::to_string(progress));
    }
    void onCompileCompleted(uint32_t id, bool flag, int32_t code, const CEkString& text,
                            int32_t value) override
    {
        add("compiled", id, flag, code, value, text);
    }
    void onStreamingEngineStateChanged(uint32_t state) override { add("state", state); }
    void onPlaybackException(uint32_t id, int32_t code, const CEkString& text) override
    {
        add("exception", id, code, 0, 0, text);
    }
    void onStreamingError(int32_t type, const CEkString& path) override
    {
        add("error", type, 0, 0, 0, path);
    }
    void onPlaybackDelayed(uint32_t id, int64_t milliseconds, bool video) override
    {
        add(video ? "video delayed" : "audio delayed", id, milliseconds);
    }
    void onSeekingTimelinePosition(uint32_t id, int64_t time) override { add("seeking", id, time); }
    void onWebWaitingStatus(int32_t kind, bool waiting) override
    {
        add("web waiting", kind, waiting);
    }
    void onAudioOutputLevels(uint32_t id, double, double, int64_t time) override
    {
        add("audio levels", id, time);
    }
    void onCaptureDeviceCapsReady(int32_t index, const SEkCaptureDeviceCaps&) override
    {
        add("capture caps", index);
    }
    void onCaptureDeviceAutoFocusComplete(bool succeeded, int32_t index) override
    {
        // The index goes first because add keeps a zero only there: device 0 gives "auto focus 0
        // 1" on success and "auto focus 0" on failure.
        add("auto focus", index, succeeded);
    }
    void onCaptureDeviceNotice(int32_t index) override { add("recording started", index); }
    void onCaptureRecordingDuration(int32_t index, int64_t duration, int64_t startTime) override
    {
        add("recording duration", index, duration, startTime);
    }
    void onCaptureRecordingFinished(int32_t index) override { add("recording finished", index); }
    void onCaptureRecordingError(int32_t index) override { add("recording error", index); }

private:
    void add(const char* what, int64_t a, int64_t b = 0, int64_t c = 0, int64_t d = 0,
             const CEkString& text = CEkString())
    {
        std::string line = std::string(what) + " " + std::to_string(a);
        // Zeros after the first value are left out, so expected lines must omit them too. Id 9
        // with flag true, code 0, value 2 and text "done" gives "compiled 9 1 2 done". Positions
        // are therefore not fixed: "compiled 9 1" can stand for a true flag or for a code of 1.
        for (int64_t value : {b, c, d})
            if (value)
                line += " " + std::to_string(value);
        if (!text.isEmpty())
            line += " " + text.toQString().toStdString();
        m_journal.add(line);
    }

    EkEngineJournal& m_journal;
};

// An engine over five recording components, each on its own thread.
class EkRecordingEngine {
public:
    explicit EkRecordingEngine(uint32_t flags)
        : videoSource("Video Source Thread", "video source", journal),
          audioSource("Audio Source Thread", "audio source", journal),
          videoProcessor("Video Processor Thread", "video processor", journal),
          output("Output Thread", "output", journal),
          fileWriter("File Writer Thread", "file writer", journal), callback(journal)
    {
        // The components come first, as the engine receives their addresses, and watch follows
        // because the interruption flag belongs to the engine.
        engine = std::make_unique<CEkStreamingEngine>(
            flags, SEkStreamingEngineComponents{&videoSource, &audioSource, &videoProcessor,
                                                &output, &fileWriter});
        for (EkRecordingComponent* component :
             {&videoSource, &audioSource, &videoProcessor, &output, &fileWriter})
            component->watch(engine->interruption());
        engine->setCallback(&callback);
    }
    // Every component has handled what was posted to it.
    void flush()
    {
        for (EkRecordingComponent* component :
             {&videoSource, &audioSource, &videoProcessor, &output, &fileWriter})
            component->flush();
    }
    // The journal's lines that begin with the prefix, after a flush.
    std::vector<std::string> linesOf(const std::string& prefix)
    {
        flush();
        std::vector<std::string> lines;
        // Matches from the start of the line, so "video" would collect the video source, the video
        // processor and "video delayed" reports alike. A line shorter than the prefix does not
        // match.
        for (const std::string& line : journal.lines())
            if (line.compare(0, prefix.size(), prefix) == 0)
                lines.push_back(line);
        return lines;
    }

    // The order of these members matters. They are destroyed from the bottom up, so the engine
    // goes first and can still stop the components and report to the callback, and the journal
    // goes last, after the threads that write to it have ended.
    EkEngineJournal journal;
    EkRecordingComponent videoSource;
    EkRecordingComponent audioSource;
    EkRecordingComponent videoProcessor;
    EkRecordingComponent output;
    EkRecordingComponent fileWriter;
    EkRecordingEngineCallback callback;
    std::unique_ptr<CEkStreamingEngine> engine;
};
