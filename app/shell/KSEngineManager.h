#pragma once

#include "app/browser/KSAssetItemInfo.h"
#include "app/shell/KSClipRecord.h"
#include "app/shell/history/KSUndoHistory.h"
#include "engine/core/kernel/EkResult.h"
#include "engine/core/kernel/EkVariantMap.h"
#include "engine/export/thumbnails/EkCountedPtr.h"
#include "engine/core/geometry/EkRational.h"
#include "engine/project/EkTimelineSettings.h"

#include <QImage>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QSharedPointer>
#include <QString>
#include <QStringList>
#include <QVector>

#include <cstdint>

class CEkAppFxInstance;
class CEkLiveWindowWidget;
class CEkMediaFileConvertor;
class CEkProjClip;
class CEkProjObject;
class CEkStreamingContext;
class CKSAudioClip;
class CKSAudioTrack;
class CKSClip;
class CKSFilter;
class CKSTrackCaption;
class CKSTrackCompoundCaption;
class CKSTrackSticker;
class CKSTimeline;
class CKSTimelineFilter;
class CKSTrack;
class CKSTransition;
class CKSVideoClip;
class CKSVideoTrack;
class CEkProjTrackAnimatedSticker;
class CEkProjTrackCaption;
class IEkStreamingContextCallback;
class QStringRef;
class QXmlStreamAttributes;
class QXmlStreamReader;
class QXmlStreamWriter;

// The one object through which the application reaches the engine. It
// initialises the process's streaming context when it is created and closes
// it when it is destroyed, and owns the four application timelines: the
// current editing timeline and the throw-away preview, crop and
// audio-preview timelines. Every operation is null-safe: a missing context
// or timeline gives false, 0, null, an empty string or an empty image. GUI
// thread only; times in microseconds.
class CKSEngineManager : public QObject {
    Q_OBJECT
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
    // 48000 Hz stereo) whose video track 0 holds the black background clip;
    // records the undo step "Create timeline". The timeline it replaces
    // leaves the context.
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
    // The end of the range the latest playback was asked to reach.
    int64_t playbackEnd() const { return m_playbackEnd; }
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

    // Records an undo step of that name: the current timeline's project
    // document without ruler duration and footage lists. Emits
    // signal_saveCurrentOperation when a step was recorded.
    void saveCurrentOperator(const QString& name);
    // Records the step only where the timeline differs from the current
    // step, for gestures whose outcome (a move the timeline may refuse) the
    // caller cannot tell.
    void saveOperatorIfChanged(const QString& name);
    // Records the step as the first of a fresh history: nothing before it
    // can be undone.
    void startHistoryAt(const QString& name);
    // Restore the previous or next step into the current timeline and give
    // its name; an empty string, with nothing changed, at the ends.
    QString undo();
    QString redo();
    bool canUndo() const { return m_history.canUndo(); }
    bool canRedo() const { return m_history.canRedo(); }
    const CKSUndoHistory& undoHistory() const { return m_history; }

    // Saves the project as the current draft: "project.xml" and "cover.jpg"
    // in its folder under DraftsFolderPath, its entry in the drafts index.
    // The first save gives the project a new upper-case UUID as its draft
    // id. False, with nothing written, while the engine plays or exports,
    // and when the project file cannot be written whole. When the draft had
    // opened damaged, its old file is first kept aside and the copy's path
    // is given through keptAside.
    bool saveDraft(const QString& name, CKSTimeline* timeline, int64_t rulerDuration,
                   const QStringList& mediaList, const QStringList& audioList,
                   QString* keptAside = nullptr);
    // False while the engine plays or exports, when saveDraft refuses.
    bool canSaveDraft() const;
    // Puts the draft's entry in the index, in place or in front.
    void updateDraftInfo(const QString& name, const QString& id, int64_t duration);
    // Reads the project file into a fresh default timeline and returns it;
    // null when the file cannot be read (the current timeline then stays as
    // it was) or holds no timeline. An XML error keeps what was read before
    // it, is given through error and makes the next save keep the file
    // aside first.
    QSharedPointer<CKSTimeline> openDraft(const QString& path, QStringList* mediaList,
                                          QStringList* audioList, QString* error = nullptr);

    // EkErrInvalidArg for a null callback.
    EkResult setStreamingContextCallback(IEkStreamingContextCallback* callback);

    // The project document (root "KSProject"): the draft file, the undo
    // snapshots, the clipboard and the track snapshots all use it. Files are
    // written with LF line ends; the reader accepts CR LF as well.
    QByteArray writeProjectXml(CKSTimeline* timeline, int64_t rulerDuration,
                               const QStringList& mediaList, const QStringList& audioList);
    void writeProjectRoot(QXmlStreamWriter& writer, CKSTimeline* timeline, int64_t rulerDuration,
                          const QStringList& mediaList, const QStringList& audioList);
    // Rebuilds the given timeline in place (every track and timeline effect
    // replaced, its frame rate kept), or creates one when none is given. Null
    // for a document without "timeline", which leaves the given timeline
    // untouched. Malformed XML keeps what was read before it and reports the
    // reader's message through the error text.
    QSharedPointer<CKSTimeline> readProjectXml(const QByteArray& data,
                                               const QSharedPointer<CKSTimeline>& timeline,
                                               QStringList* mediaList, QStringList* audioList,
                                               QString* error = nullptr);

    // The pieces of the document, for the clipboard and the track snapshots.
    static void writeVideoTrack(QXmlStreamWriter& writer, CKSVideoTrack* track, bool clipsOnly);
    static void writeAudioTrack(QXmlStreamWriter& writer, CKSAudioTrack* track, bool clipsOnly);
    static void writeVideoClip(QXmlStreamWriter& writer, CEkProjClip* clip, CKSTrack* track);
    static void writeAudioClip(QXmlStreamWriter& writer, CEkProjClip* clip, CKSTrack* track);
    // One "attachments" element; nothing without attachments.
    static void writeAttachments(QXmlStreamWriter& writer, const CEkProjObject* object);
    // An "fxParams" element; nothing when there is nothing to write.
    static void writeFxParams(QXmlStreamWriter& writer, CEkAppFxInstance* instance, bool packaged);

    // Clip lists after their start tag. Without a snapshot list clips are
    // added to the engine track (missing media become placeholders); with
    // one, the clips the engine track already holds are wrapped in new
    // models appended to the list, and only what the model alone keeps is
    // applied from the element.
    using ClipSnapshot = QVector<QSharedPointer<CKSClip>>;
    using TransitionSnapshot = QMap<int32_t, QSharedPointer<CKSTransition>>;
    static void readVideoClip(QXmlStreamReader& reader, CKSTrack* track, ClipSnapshot* snapshot);
    static void readAudioClip(QXmlStreamReader& reader, CKSTrack* track, ClipSnapshot* snapshot);
    // Applies one clip element's attributes, then reads its children. The
    // keep flag leaves the target's speed, curve and freeze frame alone.
    static void readVideoClipAttributes(QXmlStreamReader& reader,
                                        const QXmlStreamAttributes& attributes,
                                        CKSVideoClip* clip, bool fromSnapshot,
                                        bool keepSpeedAndFreezeFrame);
    static void readAudioClipAttributes(QXmlStreamReader& reader,
                                        const QXmlStreamAttributes& attributes,
                                        CKSAudioClip* clip, bool fromSnapshot);
    static void readVideoTransition(QXmlStreamReader& reader, CKSVideoTrack* track,
                                    TransitionSnapshot* snapshot);
    static void readAudioTransition(QXmlStreamReader& reader, CKSAudioTrack* track,
                                    TransitionSnapshot* snapshot);
    static void readFxParams(QXmlStreamReader& reader, CKSFilter* filter);
    // One "timelineVideoFx" element: its place, kind, settings, parameters
    // and attachments.
    static void writeTimelineVideoFx(QXmlStreamWriter& writer, const CKSTimelineFilter* filter);
    // The settings of a "timelineVideoFx" element (intensity, region, z
    // value, parameters, attachments) onto an effect already placed, from
    // its start tag through its end tag; its place is the caller's.
    static void readTimelineVideoFxSettings(QXmlStreamReader& reader, CKSTimelineFilter* filter);
    // Attachments onto the engine object; nothing is read into null.
    static void readAttachments(QXmlStreamReader& reader, CEkProjObject* target);
    // The clip's "positioner" element after its start tag, through its end
    // tag.
    static void readPositioner(QXmlStreamReader& reader, CKSVideoClip* clip);
    // One "sticker" element; nothing for a null sticker.
    static void writeSticker(QXmlStreamWriter& writer, CEkProjTrackAnimatedSticker* sticker);
    // The stickers of a "trackStickers" element after its start tag,
    // through its end tag, added to the track.
    static void readSticker(QXmlStreamReader& reader, CKSVideoTrack* track);
    // The optional attributes of one "sticker" element onto the sticker.
    static void readStickerAttributes(const QXmlStreamAttributes& attributes,
                                      CKSTrackSticker* sticker);
    // One "caption" element with its attachments; nothing for a null caption.
    static void writeCaption(QXmlStreamWriter& writer, CEkProjTrackCaption* caption);
    // The captions of a "trackCaptions" element after its start tag, through
    // its end tag, added to the track; a caption the track refuses is
    // skipped with its content.
    static void readCaption(QXmlStreamReader& reader, CKSVideoTrack* track);
    // The attributes of one "caption" start tag that are present, onto the
    // caption; the packages before the look, so the saved look stays.
    static void readCaptionAttributes(const QXmlStreamAttributes& attributes,
                                      CKSTrackCaption* caption);
    // One "compoundCaption" element with its "captionItem" children;
    // nothing for a null model.
    static void writeCompoundCaption(QXmlStreamWriter& writer,
                                     const CKSTrackCompoundCaption* caption);
    // The compound captions of a "trackCompoundCaptions" element after its
    // start tag, through its end tag, added to the track; one the track
    // refuses is skipped with its content.
    static void readCompoundCaption(QXmlStreamReader& reader, CKSVideoTrack* track);
    // The present attributes of a "compoundCaption" start tag onto the
    // model, then its "captionItem" children through the end tag; nothing
    // is applied to a null model.
    static void readCompoundCaptionAttributes(QXmlStreamReader& reader,
                                              const QXmlStreamAttributes& attributes,
                                              CKSTrackCompoundCaption* caption);
    // The one boolean parser of the document: empty is false, an integer is
    // true unless 0, else "true" or "yes" in any case.
    static bool readBoolText(const QStringRef& text);

    // The clip clipboard holds at most one record. Effect-like records
    // (timeline effects, filters, adjustment sets) carry no clip element;
    // a clip's record carries its element of the project document. False,
    // with the clipboard unchanged, without a track or a clip at the index.
    bool copyClipToClipboard(SKSClipRecord record, CKSTrack* track, unsigned clipIndex,
                             bool video);
    bool hasClipboardData() const { return !m_clipboard.isEmpty(); }
    const QVector<SKSClipRecord>& clipboard() const { return m_clipboard; }
    // Adds the record's clips to the track as the project reader would.
    static void readClipXml(const SKSClipRecord& record, CKSTrack* target);
    // Applies the record's clip element (effects, speed, volume, positioner,
    // attachments) to a clip already placed, as a paste does.
    static void readClipXml(const SKSClipRecord& record, CKSClip* clip);
    // The element of the project document of a caption, a compound caption
    // (with its items) or a sticker, for a record.
    static QByteArray captionXml(CEkProjTrackCaption* caption);
    static QByteArray compoundCaptionXml(const CKSTrackCompoundCaption* caption);
    static QByteArray stickerXml(CEkProjTrackAnimatedSticker* sticker);
    // An audio element that plays as the clip's sound does (volume, speed,
    // speed curve, pitch and fades), for the record of the clip's detached
    // sound.
    static QByteArray soundXml(const CEkProjClip* clip);
    // The elements of the timeline effects of an effect, a filter or an
    // adjustment set, in order, for a record.
    static QByteArray timelineFxXml(const QVector<const CKSTimelineFilter*>& filters);
    // Applies the attributes of the record's caption element (font, colours,
    // outline, background, placement, packages) to a caption already placed.
    static void readCaptionXml(const SKSClipRecord& record, CKSTrackCaption* caption);
    // Applies the record's compound caption element (name, placement,
    // opacity, the texts, fonts and colours of its items) to a compound
    // caption already placed.
    static void readCompoundCaptionXml(const SKSClipRecord& record,
                                       CKSTrackCompoundCaption* caption);
    // Applies the attributes of the record's sticker element (placement,
    // flips, opacity, volume, animations) to a sticker already placed.
    static void readStickerXml(const SKSClipRecord& record, CKSTrackSticker* sticker);
    // Applies the settings of the record's timeline effect element at the
    // index (strength, parameters) to an effect already placed.
    static void readTimelineFxXml(const SKSClipRecord& record, int index,
                                  CKSTimelineFilter* filter);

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

signals:
    void signal_saveCurrentOperation();

private:
    CKSEngineManager();
    // Loads the step's document into the current timeline.
    void restoreStep(const QByteArray& document);
    // The current timeline's document as a step holds it.
    QByteArray stepDocument();
    void recordStep(const QString& name, const QByteArray& document);

    // The editor's timeline settings: 1280 x 720, 25/1, 48000 Hz stereo.
    static SEkVideoResolution editorVideoResolution();
    static SEkAudioResolution editorAudioResolution();
    static constexpr SEkRational kEditorFrameRate{25, 1};
    // A timeline of the editor's settings.
    QSharedPointer<CKSTimeline> createEditorTimeline();
    // The "timeline" element into the given timeline, emptied first, or into
    // a new one; null when none can be had.
    QSharedPointer<CKSTimeline> readTimeline(QXmlStreamReader& reader,
                                             const QSharedPointer<CKSTimeline>& given);
    // Stops the engine and takes the slot's timeline out of the context.
    void clearThrowAwaySlot(QSharedPointer<CKSTimeline>* slot);
    void fillPreviewTimeline(CKSTimeline* timeline, const QString& path);
    // Appends a video track holding the whole file, its image motion off.
    void appendStillVideoClip(CKSTimeline* timeline, const QString& path);

    CEkStreamingContext* m_context = nullptr;
    int64_t m_playbackEnd = 0;
    QVector<SKSClipRecord> m_clipboard;
    EkCountedPtr<CEkMediaFileConvertor> m_mediaFileConvertor;
    // Guarded: the audio page's hidden live window may go before the manager.
    QPointer<CEkLiveWindowWidget> m_audioPreviewLiveWindow;
    QSharedPointer<CKSTimeline> m_audioPreviewTimeline;
    QSharedPointer<CKSTimeline> m_cropTimeline;
    CKSUndoHistory m_history;
    // The project file of the current draft that opened with an XML error;
    // kept aside before the first save overwrites it.
    QString m_damagedDraftFile;
};
