#pragma once

#include "engine/core/EkRational.h"
#include "engine/project/EkProjectContext.h"
#include "engine/project/EkTimelineSettings.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_map>

class CEkIconEngine;
class CEkIconGetter;
class CEkIconImage;
class CEkProjObject;
class CEkProjTimeline;
class CEkStreamingContextPrivate;
class CEkStreamingEngine;
class CEkString;
class CEkWaveformEngine;
class CEkWaveformGetter;
class QImage;

// The engine flags of the context flags, bit by bit.
uint32_t EkEngineFlagsFromContextFlags(uint32_t contextFlags);

// The one object per process through which the application reaches the
// engine. Created with init, fetched with getInstance and destroyed with
// close, all on the GUI thread; the singleton has no lock.
class CEkStreamingContext {
public:
    // Called with a project object when it detaches itself from the context.
    using DetachHook = std::function<void(CEkProjObject*)>;

    // The existing context, unchanged (the hook is dropped, the flags are
    // ignored), or a new one. 0x80 implies 0x4 and 0x4 implies 0x1; 0x40
    // creates the streaming engine at once.
    static CEkStreamingContext* init(DetachHook hook, uint32_t flags);
    static CEkStreamingContext* getInstance();
    // Destroys the context, if any.
    static void close();

    uint32_t flags() const { return m_flags; }
    // The private part, created on first need.
    CEkStreamingContextPrivate* getPrivate();
    void notifyProjectObjectDetached(CEkProjObject* object);

    // True when the engine exists or was created now.
    bool EnsureStreamingEngine();
    // Null until EnsureStreamingEngine.
    CEkStreamingEngine* engine() const { return m_engine.get(); }

    // Checks the settings and creates a timeline kept in the timeline table;
    // the out pointer, when given, receives it with one reference for the
    // caller (null on refusal).
    bool createTimeline(const SEkVideoResolution& video, const SEkRational& frameRate,
                        const SEkAudioResolution& audio, CEkProjTimeline** timeline,
                        int32_t timelineFlags);
    // Stops the engine and destroys the timeline unless another timeline
    // plays it, which keeps it alive; false when it is not in the table.
    bool removeTimeline(CEkProjTimeline* timeline);
    // The stream time of its engine timeline, or the position cached when
    // that was destroyed; 0 on failure.
    int64_t getTimelineCurrentPosition(CEkProjTimeline* timeline);
    // The engine timeline id, compiling the timeline (and those it plays
    // first) when it has none; -1 on failure.
    int32_t ensureEngineTimeline(CEkProjTimeline* timeline);
    int32_t createEngineTimeline(CEkProjTimeline* timeline, const EkEngineTimelineIds& ids);
    // One frame of the timeline at the stream time, at a proxy scale of its
    // size; a null image on failure. Blocks the GUI thread for at most
    // 10 seconds while the engine renders it.
    QImage grabImageFromTimeline(CEkProjTimeline* timeline, int64_t time, int32_t proxyNum,
                                 int32_t proxyDen, uint32_t seekFlags);
    // Drops the engine timeline and keeps the table entry.
    void destroyEngineTimeline(CEkProjTimeline* timeline);
    // The table's engine timeline id of the timeline: 0 for none, -1 when the
    // timeline is not in the table.
    int32_t engineTimelineId(CEkProjTimeline* timeline) const;

    // Thumbnails, through the icon engine made on first request with the
    // icon size of "EK_ICON_SIZE" (160 when unset, not a number or below 1).
    int64_t getIcon(CEkIconGetter* getter, const CEkString& path, int64_t time, uint32_t flags);
    // False, with *icon null, until an icon engine exists.
    bool getIconFromCache(const CEkString& path, int64_t time, CEkIconImage** icon, uint32_t flags);
    // Both do nothing until an icon engine exists.
    void cancelIconTask(int64_t taskId);
    void cancelIconTasksOfGetter(CEkIconGetter* getter);
    // Waveforms, through the waveform engine made on first request.
    int64_t getWaveform(CEkWaveformGetter* getter, const CEkString& path, int64_t samplesPerPoint,
                        int64_t startPoint, int64_t pointCount);

private:
    struct TimelineEntry {
        int32_t engineTimelineId = 0;
        int64_t cachedPosition = 0;
    };

    CEkStreamingContext(DetachHook hook, uint32_t flags);
    ~CEkStreamingContext();
    CEkStreamingContext(const CEkStreamingContext&) = delete;
    CEkStreamingContext& operator=(const CEkStreamingContext&) = delete;

    TimelineEntry* findEntry(CEkProjTimeline* timeline);
    // Destroys every timeline still in the table, naming their count.
    void destroyRemainingTimelines();

    DetachHook m_detachHook;
    uint32_t m_flags;
    std::unique_ptr<CEkStreamingEngine> m_engine;
    std::unique_ptr<CEkStreamingContextPrivate> m_private;
    // Each entry holds one reference to its timeline.
    std::unordered_map<CEkProjTimeline*, TimelineEntry> m_timelines;
    std::unique_ptr<CEkIconEngine> m_iconEngine;
    std::unique_ptr<CEkWaveformEngine> m_waveformEngine;
};
