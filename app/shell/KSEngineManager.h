#pragma once

#include "app/browser/KSAssetItemInfo.h"
#include "engine/core/kernel/EkResult.h"
#include "engine/core/kernel/EkVariantMap.h"
#include "engine/export/thumbnails/EkCountedPtr.h"
#include "engine/project/EkTimelineSettings.h"

#include <QImage>
#include <QObject>
#include <QSharedPointer>
#include <QString>

#include <cstdint>

class CEkLiveWindowWidget;
class CEkMediaFileConvertor;
class CEkStreamingContext;
class CKSTimeline;
class IEkStreamingContextCallback;

// The one object through which the application reaches the engine. It
// initialises the process's streaming context when it is created and closes
// it when it is destroyed, and owns the four application timelines: the
// current editing timeline and the throw-away preview, crop and
// audio-preview timelines. Every operation is null-safe: a missing context
// or timeline gives false, 0, null, an empty string or an empty image. GUI
// thread only; times in microseconds.
class CKSEngineManager : public QObject {
public:
    // The instance, created on first use.
    static CKSEngineManager* getInstance();
    // Removes the four timelines, closes the streaming context and forgets
    // the instance, so that the next getInstance starts afresh.
    ~CKSEngineManager() override;

    // A timeline model over a new engine timeline; null when the engine
    // refuses the settings.
    QSharedPointer<CKSTimeline> createTimeline(const SEkVideoResolution& video,
                                               const SEkRational& frameRate,
                                               const SEkAudioResolution& audio, int flags);
    // A new current timeline of the editor's settings (1280 x 720, 25/1,
    // 48000 Hz stereo) whose video track 0 holds the black background clip.
    CKSTimeline* createDefaultTimeline();
    // Unregisters the timeline from the context; the model then has no
    // engine timeline.
    bool removeTimeline(CKSTimeline* timeline);

    bool connectTimelineWithLiveWindow(CKSTimeline* timeline, CEkLiveWindowWidget* widget);
    void disconnectLiveWindow(CEkLiveWindowWidget* widget);
    bool seekTimeline(CKSTimeline* timeline, int64_t time, int proxyMode, int flags);
    // Stops a running playback first.
    bool playbackTimeline(CKSTimeline* timeline, int64_t start, int64_t end, int proxyMode,
                          int preload, int flags);
    void stop(int flags);
    int getStreamingEngineState() const;
    int64_t getTimelineCurrentPosition(CKSTimeline* timeline) const;
    // Exports [start, end) at the output height.
    bool compileTimeline(CKSTimeline* timeline, int64_t start, int64_t end, const QString& path,
                         int height, const EkVariantMap& configuration, int flags);
    QImage grabImageFromTimeline(CKSTimeline* timeline, int64_t time, int proxyNum, int proxyDen,
                                 int flags);
    // The installed package's id; empty for an empty path or without a
    // package manager.
    QString installAssetPackage(const QString& path, int assetType);
    // Created on first use and kept.
    CEkMediaFileConvertor* mediaFileConvertor();

    // Each replaces the slot's previous timeline, which leaves the context.
    // The preview fits the timeline to the media and holds the item's file;
    // null with "file is not supported: <path>" when it cannot be probed.
    CKSTimeline* createPreviewTimeline(SKSAssetItemInfo item);
    CKSTimeline* createCropTimeline(const QString& path);
    CKSTimeline* createAudioPreviewTimeline(SKSAssetItemInfo item, CEkLiveWindowWidget* widget);

    // Records an undo step of that name for the current timeline. Until the
    // undo history exists the step is noted in the debug log as
    // "undo step: <name>".
    void saveCurrentOperator(const QString& name);

    // EkErrInvalidArg for a null callback.
    EkResult setStreamingContextCallback(IEkStreamingContextCallback* callback);

    CEkStreamingContext* streamingContext() const { return m_context; }
    const QSharedPointer<CKSTimeline>& cropTimeline() const { return m_cropTimeline; }
    const QSharedPointer<CKSTimeline>& audioPreviewTimeline() const
    {
        return m_audioPreviewTimeline;
    }

    // Read directly by the windows, panels and the project file.
    QSharedPointer<CKSTimeline> currentTimeline;
    QSharedPointer<CKSTimeline> previewTimeline;
    // The current draft's folder name; empty until opened or first saved.
    QString draftId;
    // The project's "rulerDuration".
    int64_t rulerDuration = 0;

private:
    CKSEngineManager();

    // A timeline of the editor's settings.
    QSharedPointer<CKSTimeline> createEditorTimeline();
    // Stops the engine and takes the slot's timeline out of the context.
    void clearThrowAwaySlot(QSharedPointer<CKSTimeline>* slot);
    void fillPreviewTimeline(CKSTimeline* timeline, const QString& path);
    // Appends a video track holding the whole file, its image motion off.
    void appendStillVideoClip(CKSTimeline* timeline, const QString& path);

    CEkStreamingContext* m_context = nullptr;
    EkCountedPtr<CEkMediaFileConvertor> m_mediaFileConvertor;
    CEkLiveWindowWidget* m_audioPreviewLiveWindow = nullptr;
    QSharedPointer<CKSTimeline> m_audioPreviewTimeline;
    QSharedPointer<CKSTimeline> m_cropTimeline;
};
