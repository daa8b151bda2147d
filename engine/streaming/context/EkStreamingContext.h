#pragma once

#include "engine/core/geometry/EkRational.h"
#include "engine/core/kernel/EkVariantMap.h"
#include "engine/project/EkProjectContext.h"
#include "engine/project/EkTimelineSettings.h"
#include "engine/streaming/output/EkLiveWindowIdMap.h"
#include "engine/streaming/processor/EkStreamingCapturedVideoFrameGrabberCallback.h"
#include "engine/streaming/engine/EkStreamingEngineCallback.h"
#include "engine/streaming/processor/EkVideoFrameSynchronizer.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_map>

class CEkIconEngine;
class CEkIconGetter;
class CEkIconImage;
class CEkLiveWindowContainer;
class CEkLiveWindowWidget;
class CEkProjObject;
class CEkProjTimeline;
class CEkAssetPackageManager;
class CEkStreamingContextPrivate;
class CEkStreamingEngine;
class CEkString;
class CEkWaveformEngine;
class CEkWaveformGetter;
class IEkStreamingContextCallback;
struct IEkAVFileExtraInfo;
struct SEkAVFileInfo;
class QImage;

// The engine flags of the context flags, bit by bit.
uint32_t EkEngineFlagsFromContextFlags(uint32_t contextFlags);

// The one object per process through which the application reaches the
// engine. Created with init, fetched with getInstance and destroyed with
// close, all on the GUI thread; the singleton has no lock. The engine
// reports to it, and it passes the reports on to the application's callback
// with the project timeline in place of the engine timeline id.
class CEkStreamingContext : public IEkStreamingEngineCallback,
                            public IEkStreamingCapturedVideoFrameGrabberCallback {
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
    // New captions take the fading default description, or the one without
    // fades; the cached description is read again.
    void setDefaultCaptionFade(bool fade);
    // The one asset package manager, kept by the private part.
    CEkAssetPackageManager* getAssetPackageManager();
    void notifyProjectObjectDetached(CEkProjObject* object);

    // True when the engine exists or was created now.
    bool EnsureStreamingEngine();
    // Null until EnsureStreamingEngine.
    CEkStreamingEngine* engine() const { return m_engine.get(); }
    // The application's callback, not owned; null drops every report.
    void setCallback(IEkStreamingContextCallback* callback) { m_callback = callback; }
    // The live windows by id, read by the threads that deliver frames.
    CEkLiveWindowIdMap& liveWindowIdMap() { return m_liveWindowIds; }
    // Null until EnsureStreamingEngine.
    CEkVideoFrameSynchronizerXRAA* frameSynchronizer() const
    {
        return m_liveWindowHandler.synchronizer();
    }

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
    // 10 seconds while the engine renders it. The image keeps the timeline's
    // alpha (QImage::Format_RGBA8888_Premultiplied: colour premultiplied by
    // it, transparent where nothing covers the frame) where the live window
    // shows the same picture over black: an application that saves it as an
    // opaque picture draws it over its background first.
    QImage grabImageFromTimeline(CEkProjTimeline* timeline, int64_t time, int32_t proxyNum,
                                 int32_t proxyDen, uint32_t seekFlags);
    // Drops the engine timeline and keeps the table entry.
    void destroyEngineTimeline(CEkProjTimeline* timeline);
    // The table's engine timeline id of the timeline: 0 for none, -1 when the
    // timeline is not in the table.
    int32_t engineTimelineId(CEkProjTimeline* timeline) const;

    // Shows the timeline in the widget through a new live window container,
    // after making sure the engine exists. A widget shows one timeline and a
    // timeline one widget: older connections of either go. A null widget
    // disconnects the timeline. False for a timeline not in the table or
    // without an engine.
    bool connectTimelineWithLiveWindow(CEkProjTimeline* timeline, CEkLiveWindowWidget* widget);
    // Deletes the widget's container and forgets its timeline connection.
    void removeLiveWindow(CEkLiveWindowWidget* widget);
    void disconnectLiveWindow(CEkLiveWindowWidget* widget) { removeLiveWindow(widget); }

    // Proxy modes of playback and seek: the timeline's full size, or the
    // size that fits its live window.
    enum ProxyMode : int32_t { ProxyModeFull = 0, ProxyModeFitLiveWindow = 1 };
    // Seek flag: the frame goes to no live window.
    static constexpr uint32_t kSeekWithoutLiveWindow = 0x80;
    // Plays [start, end) of the timeline in its live window; a negative end
    // is the timeline's duration. The preload and playback flags go to the
    // engine unchanged. False when refused.
    bool playbackTimeline(CEkProjTimeline* timeline, int64_t start, int64_t end, int32_t proxyMode,
                          uint32_t preload, uint32_t playbackFlags);
    bool seekTimeline(CEkProjTimeline* timeline, int64_t time, int32_t proxyMode,
                      uint32_t seekFlags);
    // Stops the engine, if any, keeping only the caller's flags 0x1, 0x2 and
    // 0x4 and adding 0x8.
    void stop(uint32_t flags);
    // The engine's state, 0 without an engine.
    uint32_t getStreamingEngineState() const;

    // Exports [start, end) of the timeline to the file at the height of the
    // resolution grade (1 480, 2 720, 3 1080, 4 2160, 256 the custom height,
    // else 360). The configuration goes to the file writer with the bitrate
    // grade and multiplier added where it has none. True when the engine
    // accepted the request.
    bool compileTimeline(CEkProjTimeline* timeline, int64_t start, int64_t end,
                         const CEkString& path, uint32_t resolutionGrade, int32_t bitrateGrade,
                         float bitrateMultiplier, const EkVariantMap& configuration,
                         uint32_t compileFlags);
    // The height of grade 256; compiles raise it to at least 144 (32 for GIF).
    void setCustomCompileVideoHeight(uint32_t height) { m_customCompileHeight = height; }
    uint32_t customCompileVideoHeight() const { return m_customCompileHeight; }
    void computeCompileVideoSize(uint32_t grade, const SEkVideoResolution& timeline, bool alignTo16,
                                 uint32_t* width, uint32_t* height) const;

    // IEkStreamingEngineCallback. onLiveWindowFrame runs on engine threads
    // and takes only the read lock of the live-window-id map; every other
    // report arrives on the GUI thread.
    void onLiveWindowFrame(IEkVideoFrame* frame, int64_t streamTime, uint32_t liveWindowId,
                           CEkStreamingVideoFrameInfo* info) override;
    void onPlaybackPreloadingCompletion(uint32_t timelineId) override;
    void onFirstVideoFramePresented(uint32_t timelineId) override;
    void onPlaybackTimelinePosition(uint32_t timelineId, int64_t position) override;
    void onPlaybackStopped(uint32_t timelineId) override;
    void onPlaybackEOF(uint32_t timelineId) override;
    void onCompileProgress(uint32_t timelineId, int32_t progress) override;
    void onCompileFloatProgress(uint32_t timelineId, float progress) override;
    void onCompileCompleted(uint32_t timelineId, bool flag, int32_t resultCode,
                            const CEkString& errorText, int32_t value) override;
    void onStreamingEngineStateChanged(uint32_t state) override;
    void onPlaybackException(uint32_t timelineId, int32_t code, const CEkString& text) override;
    void onStreamingError(int32_t type, const CEkString& path) override;
    void onSourceShortfall(uint32_t timelineId, const CEkString& path, int64_t reached) override;
    void onPlaybackDelayed(uint32_t timelineId, int64_t milliseconds, bool video) override;
    void onSeekingTimelinePosition(uint32_t timelineId, int64_t streamTime) override;
    void onWebWaitingStatus(int32_t kind, bool waiting) override;
    void onAudioOutputLevels(uint32_t timelineId, double leftLevel, double rightLevel,
                             int64_t streamTime) override;
    void onCaptureDeviceCapsReady(int32_t deviceIndex, const SEkCaptureDeviceCaps& caps) override;
    void onCaptureDeviceAutoFocusComplete(bool succeeded, int32_t deviceIndex) override;
    void onCaptureDeviceNotice(int32_t deviceIndex) override;
    void onCaptureRecordingDuration(int32_t deviceIndex, int64_t duration,
                                    int64_t startTime) override;
    void onCaptureRecordingFinished(int32_t deviceIndex) override;
    void onCaptureRecordingError(int32_t deviceIndex) override;
    // IEkStreamingCapturedVideoFrameGrabberCallback, on the capture grabber's thread.
    void onCapturedVideoFrameGrabbed(IEkVideoFrame* frame, int64_t timestamp) override;

    // Media information through the private part's cache: probe flags 0
    // answer from the cache, others probe again; the error text, when asked
    // for, names the reason of a failure.
    bool getAVFileInfo(const CEkString& path, SEkAVFileInfo* info, int32_t probeFlags,
                       CEkString* error);
    // The out pointer receives one reference; a refresh detects again when
    // the cached result lacks keyframe times.
    bool DetectVideoFileKeyframeInterval(const CEkString& path, bool refresh,
                                         IEkAVFileExtraInfo** info);
    // 0 on failure.
    int32_t getVideoFileKeyframeInterval(const CEkString& path);

    // Thumbnails, through the icon engine made on first request with the
    // icon size of "EK_ICON_SIZE" (160 when unset, not a number or below 1).
    int64_t getIcon(CEkIconGetter* getter, const CEkString& path, int64_t time, uint32_t flags);
    // False, with *icon null, until an icon engine exists.
    bool getIconFromCache(const CEkString& path, int64_t time, CEkIconImage** icon, uint32_t flags);
    // Both do nothing until an icon engine exists.
    void cancelIconTask(int64_t taskId);
    void cancelIconTasksOfGetter(CEkIconGetter* getter);
    // The icon engine once a request has made it, else null.
    CEkIconEngine* iconEngine() const { return m_iconEngine.get(); }
    // Waveforms, through the waveform engine made on first request.
    int64_t getWaveform(CEkWaveformGetter* getter, const CEkString& path, int64_t samplesPerPoint,
                        int64_t startPoint, int64_t pointCount);
    // The waveform engine once a request has made it, else null.
    CEkWaveformEngine* waveformEngine() const { return m_waveformEngine.get(); }

private:
    struct TimelineEntry {
        int32_t engineTimelineId = 0;
        // The live window showing the timeline, or null.
        CEkLiveWindowContainer* container = nullptr;
        int64_t cachedPosition = 0;
    };

    CEkStreamingContext(DetachHook hook, uint32_t flags);
    ~CEkStreamingContext() override;
    CEkStreamingContext(const CEkStreamingContext&) = delete;
    CEkStreamingContext& operator=(const CEkStreamingContext&) = delete;

    TimelineEntry* findEntry(CEkProjTimeline* timeline);
    // The timeline of the table whose engine timeline has the id, or null.
    CEkProjTimeline* findTimelineOfEngineId(uint32_t timelineId) const;
    // The timeline of the id when there is a callback to hear of it, else
    // null.
    CEkProjTimeline* reportedTimeline(uint32_t timelineId) const;
    bool connectTimelineWithLiveWindowInternal(CEkProjTimeline* timeline,
                                               CEkLiveWindowWidget* widget);
    // The playback or seek size by proxy mode; false, with its critical
    // message, when the mode needs a live window the timeline has not.
    bool computeProxyVideoResolution(CEkProjTimeline* timeline, const TimelineEntry& entry,
                                     int32_t proxyMode, SEkVideoResolution* resolution);
    // The checks playback and seek share: the timeline's entry, its size by
    // proxy mode and the engine; null when one fails.
    TimelineEntry* prepareRequest(CEkProjTimeline* timeline, int32_t proxyMode,
                                  SEkVideoResolution* resolution);
    // Destroys every timeline still in the table, naming their count.
    void destroyRemainingTimelines();

    DetachHook m_detachHook;
    uint32_t m_flags;
    std::unique_ptr<CEkStreamingEngine> m_engine;
    CEkLiveWindowIdMap m_liveWindowIds;
    CEkLiveWindowHandler m_liveWindowHandler;
    std::unique_ptr<CEkStreamingContextPrivate> m_private;
    IEkStreamingContextCallback* m_callback = nullptr;
    uint32_t m_customCompileHeight = 0;
    // Owns the containers.
    std::unordered_map<CEkLiveWindowWidget*, CEkLiveWindowContainer*> m_widgetContainers;
    // Each entry holds one reference to its timeline.
    std::unordered_map<CEkProjTimeline*, TimelineEntry> m_timelines;
    std::unique_ptr<CEkIconEngine> m_iconEngine;
    std::unique_ptr<CEkWaveformEngine> m_waveformEngine;
};
