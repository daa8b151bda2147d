#pragma once

#include "engine/core/geometry/EkRational.h"
#include "engine/media/capture/EkVideoCaptureDeviceCallback.h"
#include "engine/media/readers/EkVideoFileReader.h"
#include "engine/project/EkTimelineSettings.h"
#include "engine/project/EkVideoResolution.h"
#include "engine/streaming/engine/EkStreamingComponent.h"
#include "engine/streaming/source/EkTimelineChangeQueue.h"
#include "engine/streaming/source/EkVideoReaderPool.h"
#include "engine/streaming/source/EkVideoSourceCaptureEvents.h"
#include "engine/streaming/source/EkVideoSourceRecordingAudio.h"
#include "engine/streaming/source/EkVideoTrackReaderState.h"

#include <atomic>
#include <climits>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

class CEkEngineTimeline;
class CEkSourceVideoFrameDesc;
class CEkStreamingCaptureFxDesc;
class CEkStreamingClip;
class CEkStreamingTimeline;
class CEkThreadPool;
class CEkTimeRemap;
class CEkVideoSourceCaptureControlEvent;
class CEkVideoSourceImages;
class CEkVideoSourcePreloader;
class CEkVideoSourceStartPlaybackEvent;
struct IEkVideoCaptureDevice;
struct IEkVideoCaptureDeviceFactory;
struct IEkVideoEffect;
struct SEkAVFileInfo;

// Modes of the video source.
enum EkVideoSourceMode : int32_t {
    EkVideoSourceCapture = 0,
    EkVideoSourcePlayback = 1,
    EkVideoSourceSeek = 2,
};

// Request flags the source reads (playback and seek requests).
enum EkVideoSourceRequestFlags : int32_t {
    EkSeekForFrameGrab = 0x1,
    EkSeekExact = 0x8,
    EkSeekPrefetchNextSlice = 0x20,
    // No preloader calls; in a seek also a fast read.
    EkRequestNoPreload = 0x40,
    EkSeekHostFrames = 0x100,
    EkPlaybackCueAhead = 0x200,
    EkPlaybackFastRead = 0x400,
    EkPlaybackHostFrames = 0x800,
};

// A clip whose file ran out of pictures: its file, its place in the
// timeline and the stream time it ends at.
struct SEkCutClip {
    CEkString path;
    int64_t sequenceIn = 0;
    int64_t end = 0;
};

// A queued seek.
struct SEkVideoSeekRequest {
    uint32_t timelineId = 0;
    int64_t time = 0;
    uint32_t targetId = 0;
    SEkVideoResolution resolution;
    uint32_t flags = 0;
};

// The video source on "Video Source Thread": for every output frame of a
// playback or a seek, with a video credit, it finds the clips in force,
// reads each clip's frame through a pooled reader, an image reader or a
// nested timeline, and hands the frames with their descriptions through the
// engine to the video processor. In capture mode it shows a capture device's
// picture instead, through a pseudo timeline of its own (EkVideoSourceCapture.cpp).
class CEkStreamingVideoSource : public CEkStreamingGpuComponent,
                                public IEkStreamingVideoSourceComponent,
                                public IEkVideoCaptureDeviceCallback,
                                public IEkVideoFileReaderCallback {
public:
    CEkStreamingVideoSource(CEkStreamingEngine* engine, EkGLContextParamsPtr glParams);
    ~CEkStreamingVideoSource() override;

    // The interrupt request: raised while the state manager stops the source.
    void setFlag(bool interrupt) { setStopFlag(interrupt); }
    bool isInterrupted() override { return stopFlag(); }

    // Any thread: queues the seek, keeping at most the newest two.
    void seekTimeline(uint32_t timelineId, int64_t time, uint32_t targetId,
                      const SEkVideoResolution& resolution, uint32_t seekFlags) override;
    // Any thread: the per-timeline track states are made and dropped on the
    // source thread, after what it is doing.
    void addEngineTimeline(uint32_t timelineId) override;
    void removeEngineTimeline(uint32_t timelineId) override;

    // Source thread: what the image side and the preloader use.
    int32_t mode() const { return m_mode; }
    uint32_t requestFlags() const { return m_flags; }
    const SEkVideoResolution& requestResolution() const { return m_resolution; }
    CEkStreamingTimeline* currentTimeline() const { return m_timeline; }
    CEkStreamingEngine* engine() const { return m_engine; }
    CEkVideoReaderPool& softwarePool() { return m_softwarePool; }
    CEkVideoReaderPool& webPool() { return m_webPool; }
    // The pool serving a path: the web pool for playlists.
    CEkVideoReaderPool& poolForPath(const CEkString& path);
    // Makes the reader factories on first use; false without the FFmpeg one.
    bool ensureReaderFactories();
    // The track state of a timeline's track; null when there is none.
    SEkVideoTrackReaderState* trackState(uint32_t timelineId, int32_t trackIndex);
    CEkVideoSourceImages* images() const { return m_images.get(); }
    // A status report (event 2002) to the application.
    void reportStatus(int32_t status, int64_t value, const CEkString& text);
    // A source file no reader can open: a playback exception naming it, and
    // a streaming error, which ends an export instead of encoding black in
    // place of its pictures.
    void reportUnopenableSource(const CEkString& path);
    // The engine's gain from standard to high dynamic range; 1 without one.
    float sdrToHdrGain() const;

    // Fast clips.
    double fastSpeedThreshold(int64_t width, int64_t height) const;
    bool isFastClip(const CEkStreamingClip* clip, int64_t width, int64_t height) const;
    // Position and keyframe mark pairs of the clip's reads ahead, `count`
    // output frames from *streamTime; false, nothing done, without them.
    bool buildCueFrames(const CEkStreamingClip* clip, IEkAVFileExtraInfo* extraInfo,
                        const SEkVideoStreamInfo* streamInfo, int64_t* streamTime,
                        int64_t* position, int32_t count, std::vector<int64_t>* cues) const;

    // Reader pool operations (source thread).
    IEkVideoFileReader* openVideoReader(const CEkStreamingClip* clip, bool hostFrames);
    IEkVideoFileReader* acquireVideoReader(const CEkStreamingClip* clip, CEkVideoReaderPool& pool,
                                           const SEkAVFileInfo* info, bool hostFrames);
    void releaseVideoReader(IEkVideoFileReader* reader);
    void releaseIdleReaders();

    // The open capture device with a reference for the caller, or null: how
    // the feeder of a buffer capture reaches the device. Any thread.
    IEkVideoCaptureDevice* acquireCaptureDevice();

    // IEkVideoCaptureDeviceCallback, on the thread the device delivers on.
    void onVideoFrameCaptured(IEkVideoFrame* frame, int32_t deviceIndex) override;
    void onAudioSamplesCaptured(IEkAudioSamples* samples, int32_t deviceIndex) override;
    void onCaptureError(EkResult error, int32_t deviceIndex) override;
    void onRecordingError(EkResult error, int32_t deviceIndex) override;
    void onAutoFocusComplete(bool success, int32_t deviceIndex) override;
    void onRecordingDuration(int32_t deviceIndex, int64_t first, int64_t second) override;
    bool canAcceptVideoFrame() override;
    void onVideoFrameDropped() override;
    bool canAcceptAudioSamples() override;
    void onAudioSamplesDropped() override;
    void onCapturedFrameGrabbed(IEkVideoFrame* frame, int64_t timestamp) override;

protected:
    void initialise() override;
    void stopWork(uint32_t flags) override;
    void reclaim(uint32_t flags) override;
    void componentEvent(CEkEvent* event) override;

private:
    // A nested timeline met while decoding a timeline frame, rendered after
    // it as an operation of its own; holds a reference to the timeline.
    struct NestedRequest {
        CEkStreamingTimeline* timeline;
        int64_t time;
        int32_t trackIndex;
    };
    class ClipRunnable;

    bool gpuReady() const { return isInitialised(); }
    void stopRunning();
    void returnCredit();
    SEkRational outputFrameRate() const;
    int64_t frameDuration() const;
    // The time of an output frame of the running playback, and the index of
    // the first frame at or after a time.
    int64_t outputFrameTime(int64_t frameIndex) const;
    int64_t outputFrameIndex(int64_t time) const;

    // Timelines and their track states.
    void applyTimelineChanges();
    SEkVideoSourceTimelineState& timelineState(uint32_t timelineId,
                                               const CEkStreamingTimeline* timeline);
    void resizeTrackStates();
    void resetTrackState(SEkVideoTrackReaderState& state);
    void resetAllTrackStates();

    // Playback and seek (EkVideoSourcePlayback.cpp). The steps that make an
    // output frame answer false when it was interrupted.
    void startPlayback(const CEkVideoSourceStartPlaybackEvent& start);
    void playbackStep();
    void advanceOutputTime();
    void skipForOutputDelay(int64_t delay, int64_t outputTime);
    void processSeek();
    bool produceOutputFrame(bool seek);
    bool runStreamingOperation(CEkStreamingTimeline* timeline, int64_t time, bool seek,
                               int64_t streamingNumber, int64_t* sequence, int64_t parentSequence,
                               int32_t parentTrack);
    bool decodeTimelineFrame(CEkStreamingTimeline* timeline, int64_t time, int64_t streamingNumber,
                             int64_t sequence, std::vector<NestedRequest>* nested);
    bool produceClipFrame(SEkVideoTrackReaderState& state, const CEkStreamingClip* clip,
                          int32_t trackIndex, int64_t time, int64_t streamingNumber,
                          int64_t sequence, std::vector<NestedRequest>* nested);

    // Binding clips (EkVideoSourceClipReading.cpp).
    void prepareTrackStates(SEkVideoSourceTimelineState& tracks,
                            const std::vector<CEkStreamingClip*>& clips, int64_t time, bool seeking,
                            bool hostFrames);
    bool clipNeedsHostFrames(const CEkStreamingClip* clip) const;
    bool openClipReader(SEkVideoTrackReaderState& state, bool seeking, bool hostFrames);
    int64_t playbackStartPosition(const SEkVideoTrackReaderState& state, int64_t time) const;
    // Positions the reader for sequential reads; failures are reported.
    EkResult startClipPlayback(SEkVideoTrackReaderState& state, int64_t position,
                               const char* interruptedMessage);
    void refreshClipProperties(SEkVideoTrackReaderState& state);
    void describeClipFrame(const SEkVideoTrackReaderState& state, int64_t time,
                           CEkSourceVideoFrameDesc* description) const;
    int64_t readPosition(const SEkVideoTrackReaderState& state, int64_t time) const;
    SEkVideoResolution readSize(const SEkVideoTrackReaderState& state,
                                const CEkSourceVideoFrameDesc& description) const;

    // Reading frames (EkVideoSourceFrameReads.cpp).
    CEkVideoFrameRef getClipFrame(SEkVideoTrackReaderState& state, const CEkStreamingClip* clip,
                                  int64_t time, bool seeking, CEkSourceVideoFrameDesc* description,
                                  std::vector<NestedRequest>* nested);
    CEkVideoFrameRef readClipFrame(SEkVideoTrackReaderState& state, const CEkStreamingClip* clip,
                                   int64_t time, bool seeking, CEkSourceVideoFrameDesc* description,
                                   std::vector<NestedRequest>* nested);
    CEkVideoFrameRef readPositionedFrame(SEkVideoTrackReaderState& state, int64_t target,
                                         bool seeking, const SEkVideoResolution& size,
                                         const SEkVideoReadRequest& request);
    CEkVideoFrameRef readNextFrames(SEkVideoTrackReaderState& state, int64_t target,
                                    const SEkVideoResolution& size,
                                    const SEkVideoReadRequest& request);
    // Files that run out of pictures early (EkVideoSourceShortfall.cpp).
    // At the end of the reads: whether the file's pictures fell short. A
    // clip that got no picture at all is reported as a file that cannot be
    // read.
    void notePicturesEnd(SEkVideoTrackReaderState& state, int64_t target, bool failed);
    // On the source thread after a frame's reads: a warning for each clip
    // newly cut short and, while exporting, the export's end moved to where
    // the timeline's content now ends.
    void reportShortfalls(CEkStreamingTimeline* timeline, SEkVideoSourceTimelineState& tracks);
    // Slowed clips with blending on mix their neighbouring frames, which
    // takes the GPU: they are read on the source thread.
    static bool blendsSlowMotion(const CEkStreamingClip* clip);
    CEkVideoFrameRef blendSlowMotionFrame(SEkVideoTrackReaderState& state, int64_t position);

    // Fast clips (EkVideoSourceFastClips.cpp).
    int64_t nextCueTime(int64_t time, int64_t* frameIndex) const;
    // EkErrNotReady: give up this read and show the current frame.
    EkResult adjustForFastPlayback(SEkVideoTrackReaderState& state, int64_t time, int64_t* target);

    // Capture (EkVideoSourceCapture.cpp) and recording
    // (EkVideoSourceRecording.cpp).
    void reportCaptureStatus(int32_t status, int32_t deviceIndex, int64_t value);
    void startCapture(const CEkVideoSourceStartCaptureEvent& start);
    void startBufferCapture(const CEkVideoSourceStartBufferCaptureEvent& start);
    // Takes the device, which the capture lock publishes.
    void setCaptureDevice(IEkVideoCaptureDevice* device);
    bool startCapturePreview(int32_t deviceIndex, int32_t resolutionGrade, uint32_t captureFlags,
                             CEkStreamingCaptureFxDesc* desc, const SEkRational* aspectRatio);
    void changeCaptureFxDesc(CEkStreamingCaptureFxDesc* desc);
    bool ensureCaptureTimeline(int64_t time);
    CEkStreamingTimeline* buildCaptureTimeline(CEkStreamingCaptureFxDesc* desc, int64_t time);
    std::unique_ptr<CEkEngineTimeline> newCaptureTimelineDesc(CEkStreamingCaptureFxDesc* desc);
    void dropCaptureTimeline();
    void resetCaptureTrackStates();
    void decodeCaptureOverlayClips(int64_t time, int64_t streamingNumber);
    void applyCaptureOrientationVariants();
    // Camera controls and capabilities (EkStreamingVideoSourceCaptureControls.cpp).
    void applyCaptureControl(const CEkVideoSourceCaptureControlEvent& control);
    void postCaptureCaps(int32_t deviceIndex);
    void startRecording(const CEkVideoSourceStartRecordingEvent& start);
    // False without the engine's file writer.
    bool startEngineRecording(const CEkVideoSourceStartRecordingEvent& start, int32_t rotation,
                              uint32_t flags);
    // The source's own stop ends a recording too, always waiting for the file.
    void stopRecording(bool sourceStopping, bool waitForFile);
    void stopEngineRecording(bool waitForFile);
    // Engine-side recording: the captured sound through the capture
    // description's audio effects to the file writer.
    void processRecordingAudio(IEkAudioSamples* samples);
    void stopCapture();

    // The current request.
    int32_t m_mode = EkVideoSourcePlayback;
    bool m_stopped = true;
    bool m_paused = false;
    SEkVideoResolution m_resolution;
    SEkRational m_frameRate{30, 1};
    uint32_t m_timelineId = 0;
    CEkStreamingTimeline* m_timeline = nullptr;
    uint32_t m_targetId = 0;
    int64_t m_startTime = 0;
    int64_t m_nextTime = 0;
    int64_t m_frameIndex = 0;
    int64_t m_endTime = 0;
    // The clips of the current run cut short, with the stream time each ends.
    std::vector<SEkCutClip> m_cutClips;
    CEkTimeRemap* m_timeMap = nullptr;
    uint32_t m_flags = 0;
    int64_t m_streamingCounter = 0;

    std::map<uint32_t, SEkVideoSourceTimelineState> m_timelineStates;
    CEkTimelineChangeQueue m_timelineChanges;

    CEkVideoReaderPool m_softwarePool;
    CEkVideoReaderPool m_webPool;
    bool m_factoriesTried = false;

    std::unique_ptr<CEkThreadPool> m_decodePool;
    IEkVideoEffect* m_fadeEffect = nullptr;
    double m_fastSpeedBase = -1.0;

    std::mutex m_seekMutex;
    std::deque<SEkVideoSeekRequest> m_seeks;

    std::unique_ptr<CEkVideoSourceImages> m_images;
    std::unique_ptr<CEkVideoSourcePreloader> m_preloader;

    // Capture state.
    IEkVideoCaptureDeviceFactory* m_captureFactory = nullptr;
    // Swapped under the lock: the devices call back from their threads.
    std::mutex m_captureMutex;
    IEkVideoCaptureDevice* m_captureDevice = nullptr;
    int32_t m_captureIndex = -1;
    bool m_firstFrameNeedsFx = false;
    SEkRational m_captureFrameRate{25, 1};
    SEkAudioResolution m_captureAudio;
    bool m_captureSelfScheduled = false;
    bool m_recording = false;
    std::atomic<bool> m_recordingOnDevice{false};
    // The engine records, in its sub-state 3 (or 1).
    std::atomic<bool> m_engineRecordingInSubState3{false};
    // Read by the device's threads.
    std::atomic<bool> m_engineRecording{false};
    CEkVideoSourceRecordingAudio m_recordingAudio;
    int64_t m_lastCaptureTimestamp = INT64_MIN;
    // Set on the source thread, applied by the delivering thread.
    CEkStreamingCaptureFxDesc* m_captureDesc = nullptr;
    bool m_captureDescChanged = false;
    CEkStreamingTimeline* m_captureTimeline = nullptr;
    int32_t m_captureTrackIndex = 0;
    SEkVideoSourceTimelineState m_captureTracks;
    std::vector<SEkCaptureAssetRecord> m_captureAssets;
};
