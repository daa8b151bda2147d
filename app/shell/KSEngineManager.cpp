/*
 * Owns the streaming context and the editor's timelines, and passes playback, seeking, export and
 * image grabbing on to the engine. Each timeline is a CKSTimeline wrapper paired with an engine
 * timeline that the context registers, so it has to be removed from the context before its wrapper
 * is let go. The edited timeline and the preview, crop and audio preview timelines sit in one slot
 * each, and filling a slot again discards what it held. Without a context the calls do nothing or
 * return null, false, zero or an empty value.
 */
#include "app/shell/KSEngineManager.h"

#include "app/shell/KSPreviewSize.h"
#include "app/timeline/KSAudioTrack.h"
#include "app/timeline/KSTimeline.h"
#include "app/timeline/KSVideoClip.h"
#include "app/timeline/KSVideoTrack.h"
#include "engine/assets/manager/EkAssetPackageManager.h"
#include "engine/export/conversion/EkMediaFileConvertor.h"
#include "engine/media/probing/EkMediaStreamInfo.h"
#include "engine/project/EkProjTimeline.h"
#include "engine/streaming/context/EkStreamingContext.h"
#include "engine/streaming/livewindow/EkLiveWindowWidget.h"

#include <QDebug>

#include <algorithm>

namespace {

// Made on the first getInstance call and cleared by the destructor, so a call after deletion would
// build a new manager and context.
CKSEngineManager* g_instance = nullptr;

// The context's flags for the editor.
constexpr uint32_t kContextFlags = 0x20000;
// The editor's timelines are all made alike, and re-sized afterwards.
constexpr uint32_t kEditorWidth = 1280;
constexpr uint32_t kEditorHeight = 720;
// The black clip under the whole timeline.
const char* const kBackgroundClip = ":/default_black.png";
constexpr int64_t kWholeFile = 0x7fffffffffffffff;
// The compile's custom-height grade, its bitrate grade and multiplier.
constexpr uint32_t kCustomHeightGrade = 256;
constexpr int32_t kBitrateGrade = 1;
constexpr float kBitrateMultiplier = 1.0f;

} // namespace

CKSEngineManager* CKSEngineManager::getInstance()
{
    if (!g_instance)
        g_instance = new CKSEngineManager;
    return g_instance;
}

CKSEngineManager::CKSEngineManager()
{
    // The context can be null after this; the methods test for it instead of the constructor
    // reporting a failure.
    m_context = CEkStreamingContext::init({}, kContextFlags);
    if (m_context)
        m_context->setDefaultCaptionFade(false);
}

CKSEngineManager::~CKSEngineManager()
{
    // The order matters from here on: the convertor goes first, then the timelines while the
    // context can still unregister them, then the callback, and the context last.
    m_mediaFileConvertor.reset();
    if (m_context) {
        if (m_audioPreviewLiveWindow)
            m_audioPreviewLiveWindow->clearVideoFrame();
        for (QSharedPointer<CKSTimeline>* slot :
             {&currentTimeline, &m_audioPreviewTimeline, &previewTimeline, &m_cropTimeline}) {
            // Does nothing for an empty slot, so slots that were never filled need no test.
            removeTimeline(slot->data());
            slot->reset();
        }
        m_context->setCallback(nullptr);
        CEkStreamingContext::close();
        m_context = nullptr;
    }
    if (g_instance == this)
        g_instance = nullptr;
}

QSharedPointer<CKSTimeline> CKSEngineManager::createTimeline(const SEkVideoResolution& video,
                                                             const SEkRational& frameRate,
                                                             const SEkAudioResolution& audio,
                                                             int flags)
{
    if (!m_context) {
        qDebug() << "streaming context is null";
        return {};
    }
    QSharedPointer<CKSTimeline> timeline(new CKSTimeline(video, frameRate, audio, flags));
    CEkProjTimeline* engineTimeline = nullptr;
    // If the engine refuses, the wrapper made above is freed on return and the caller gets a null
    // pointer.
    if (!m_context->createTimeline(video, frameRate, audio, &engineTimeline, flags)) {
        qDebug() << "failed to create timeline";
        return {};
    }
    // Covers the raw pointer until the end of this scope, by which time setEngineTimeline has been
    // given it.
    const EkCountedPtr<CEkProjTimeline> held(engineTimeline);
    timeline->setEngineTimeline(engineTimeline);
    return timeline;
}

SEkVideoResolution CKSEngineManager::editorVideoResolution()
{
    SEkVideoResolution video;
    video.imageWidth = kEditorWidth;
    video.imageHeight = kEditorHeight;
    video.imagePAR = {1, 1};
    video.proxyScale = {1, 1};
    video.hdrMode = 0;
    return video;
}

SEkAudioResolution CKSEngineManager::editorAudioResolution()
{
    SEkAudioResolution audio;
    audio.sampleRate = 48000;
    audio.sampleFormat = 1;
    audio.channelCount = 2;
    return audio;
}

QSharedPointer<CKSTimeline> CKSEngineManager::createEditorTimeline()
{
    // The preview, crop and edited timelines all start from these settings; createPreviewTimeline
    // changes the video size afterwards to suit its file.
    return createTimeline(editorVideoResolution(), kEditorFrameRate, editorAudioResolution(), 0);
}

CKSTimeline* CKSEngineManager::createDefaultTimeline()
{
    // The context keeps every timeline it made until it is told to let go:
    // the replaced one would stay registered, with its tracks and engine
    // timeline, until the window closes.
    removeTimeline(currentTimeline.data());
    // Pointers from an earlier call must not be used after this, since the slot drops its hold on
    // the old timeline.
    currentTimeline = createEditorTimeline();
    if (!currentTimeline)
        return nullptr;
    // The background goes in before anything else, so it takes the new timeline's first video
    // track.
    if (CKSVideoTrack* background = currentTimeline->appendVideoTrack())
        background->appendClipWithTrim(kBackgroundClip, 0, kWholeFile);
    saveCurrentOperator(tr("Create timeline"));
    return currentTimeline.data();
}

bool CKSEngineManager::removeTimeline(CKSTimeline* timeline)
{
    // The wrapper loses its engine timeline only once the context has let go of it. A second call
    // for the same wrapper finds null and returns false, so repeated removal is harmless.
    if (!m_context || !timeline || !timeline->engineTimeline() ||
        !m_context->removeTimeline(timeline->engineTimeline()))
        return false;
    timeline->setEngineTimeline(nullptr);
    return true;
}

bool CKSEngineManager::connectTimelineWithLiveWindow(CKSTimeline* timeline,
                                                     CEkLiveWindowWidget* widget)
{
    if (!m_context || !timeline || !widget)
        return false;
    return m_context->connectTimelineWithLiveWindow(timeline->engineTimeline(), widget);
}

void CKSEngineManager::disconnectLiveWindow(CEkLiveWindowWidget* widget)
{
    if (m_context && widget)
        m_context->disconnectLiveWindow(widget);
}

bool CKSEngineManager::seekTimeline(CKSTimeline* timeline, int64_t time, int proxyMode, int flags)
{
    if (!m_context || !timeline)
        return false;
    return m_context->seekTimeline(timeline->engineTimeline(), time, proxyMode, uint32_t(flags));
}

bool CKSEngineManager::playbackTimeline(CKSTimeline* timeline, int64_t start, int64_t end,
                                        int proxyMode, int preload, int flags)
{
    if (!m_context || !timeline)
        return false;
    // Only state 3 is stopped first; in other states the request goes straight to the engine.
    if (m_context->getStreamingEngineState() == 3)
        m_context->stop(0);
    // A negative end plays to the timeline's end.
    m_playbackEnd = end < 0 ? timeline->getDuration() : end;
    // The engine is given the caller's end unchanged, and only m_playbackEnd is resolved: with end
    // -1 on a timeline lasting 8000000, the member holds 8000000 and the engine receives -1.
    return m_context->playbackTimeline(timeline->engineTimeline(), start, end, proxyMode,
                                       uint32_t(preload), uint32_t(flags));
}

void CKSEngineManager::stop(int flags)
{
    if (m_context)
        m_context->stop(uint32_t(flags));
}

int CKSEngineManager::getStreamingEngineState() const
{
    // A result of 0 also stands for a missing context.
    return m_context ? int(m_context->getStreamingEngineState()) : 0;
}

int64_t CKSEngineManager::getTimelineCurrentPosition(CKSTimeline* timeline) const
{
    if (!m_context || !timeline)
        return 0;
    return m_context->getTimelineCurrentPosition(timeline->engineTimeline());
}

bool CKSEngineManager::compileTimeline(CKSTimeline* timeline, int64_t start, int64_t end,
                                       const QString& path, int height,
                                       const EkVariantMap& configuration, int flags)
{
    if (!m_context || !timeline)
        return false;
    // The height is not an argument of the compile call, so it must be set on the context
    // beforehand. Negative heights become 0, as the cast would turn -1 into 4294967295.
    m_context->setCustomCompileVideoHeight(uint32_t(std::max(height, 0)));
    return m_context->compileTimeline(
        timeline->engineTimeline(), start, end, CEkString::fromQString(path), kCustomHeightGrade,
        kBitrateGrade, kBitrateMultiplier, configuration, uint32_t(flags));
}

QImage CKSEngineManager::grabImageFromTimeline(CKSTimeline* timeline, int64_t time, int proxyNum,
                                               int proxyDen, int flags)
{
    // A timeline already taken out by removeTimeline has no engine timeline and gives an empty
    // image.
    if (!m_context || !timeline || !timeline->engineTimeline())
        return {};
    return m_context->grabImageFromTimeline(timeline->engineTimeline(), time, proxyNum, proxyDen,
                                            uint32_t(flags));
}

QString CKSEngineManager::installAssetPackage(const QString& path, int assetType)
{
    if (path.isEmpty() || !m_context)
        return {};
    CEkAssetPackageManager* packages = m_context->getAssetPackageManager();
    if (!packages)
        return {};
    CEkString id;
    const int32_t status =
        packages->installAssetPackage(CEkString::fromQString(path), assetType, true, &id);
    // A package that is already there counts as success, so installing it again still yields its
    // id. Other results give an empty string.
    if (status == EkAssetPackageResult::Ok || status == EkAssetPackageResult::AlreadyInstalled)
        return id.toQString();
    return {};
}

CEkMediaFileConvertor* CKSEngineManager::mediaFileConvertor()
{
    // Made at the first request and owned by the manager; callers must not delete it or keep it
    // past the manager's end.
    if (!m_mediaFileConvertor)
        m_mediaFileConvertor.reset(new CEkMediaFileConvertor);
    return m_mediaFileConvertor.get();
}

void CKSEngineManager::clearThrowAwaySlot(QSharedPointer<CKSTimeline>* slot)
{
    // The stop names no timeline, so it also ends playback of the edited one. It comes before the
    // removal so that the engine is not still running a timeline that is being taken away, and it
    // happens even when the slot is empty.
    if (m_context)
        m_context->stop(0);
    if (*slot) {
        removeTimeline(slot->data());
        slot->reset();
    }
}

void CKSEngineManager::appendStillVideoClip(CKSTimeline* timeline, const QString& path)
{
    CKSVideoTrack* track = timeline->appendVideoTrack();
    // The cast is unchecked and relies on a video track making CKSVideoClip objects. If the track
    // or clip cannot be made, the timeline simply stays without it, and the caller is not told.
    auto* clip = track ? static_cast<CKSVideoClip*>(track->appendClip(path)) : nullptr;
    if (!clip)
        return;
    clip->setImageMotionAnimationEnabled(false);
    clip->setImageMotionMode(0);
}

CKSTimeline* CKSEngineManager::createPreviewTimeline(SKSAssetItemInfo item)
{
    clearThrowAwaySlot(&previewTimeline);
    previewTimeline = createEditorTimeline();
    if (!previewTimeline) {
        qDebug() << "failed to create preview timeline";
        return nullptr;
    }
    SEkAVFileInfo info;
    // The context needs no test here: createEditorTimeline returns null without one. When the file
    // cannot be read, the caller gets null while the new timeline stays in its slot until the next
    // call clears it.
    if (!m_context->getAVFileInfo(CEkString::fromQString(item.filePath), &info, 0, nullptr)) {
        qDebug() << "file is not supported:" << item.filePath;
        return nullptr;
    }
    if (info.mediaType == EkAVFileTypeAudio) {
        if (CKSAudioTrack* track = previewTimeline->appendAudioTrack())
            track->appendClip(item.filePath);
    }
    else if (info.mediaType == EkAVFileTypeVideo || info.mediaType == EkAVFileTypeImage) {
        const SEkVideoStreamInfo& stream = info.videoStreamInfo;
        // The width is corrected for the pixel shape before the size is worked out, and the
        // rotation is passed along with it. The timeline gets its size before the clip is added.
        const QSize size = KSPreviewSize(KSShownWidth(stream.width, stream.pixelAspectRatio),
                                         stream.height, stream.displayRotation);
        previewTimeline->changeVideoSize(size.width(), size.height(), 0);
        appendStillVideoClip(previewTimeline.data(), item.filePath);
    }
    previewTimeline->previewStartPosition = 0;
    // The duration is read after the clip has been added, as it would not count the clip before.
    // Media that is neither audio, video nor image leaves the timeline without a clip.
    previewTimeline->setPreviewPosition(previewTimeline->engineTimeline()->getDuration());
    return previewTimeline.data();
}

CKSTimeline* CKSEngineManager::createCropTimeline(const QString& path)
{
    clearThrowAwaySlot(&m_cropTimeline);
    m_cropTimeline = createEditorTimeline();
    if (!m_cropTimeline) {
        qDebug() << "failed to create crop timeline";
        return nullptr;
    }
    appendStillVideoClip(m_cropTimeline.data(), path);
    return m_cropTimeline.data();
}

CKSTimeline* CKSEngineManager::createAudioPreviewTimeline(SKSAssetItemInfo item,
                                                          CEkLiveWindowWidget* widget)
{
    // The first widget that is not null is kept for the manager's lifetime and later ones are
    // ignored; the destructor clears its last frame.
    if (!m_audioPreviewLiveWindow)
        m_audioPreviewLiveWindow = widget;
    clearThrowAwaySlot(&m_audioPreviewTimeline);
    m_audioPreviewTimeline = createEditorTimeline();
    if (!m_audioPreviewTimeline)
        return nullptr;
    if (CKSAudioTrack* track = m_audioPreviewTimeline->appendAudioTrack())
        track->appendClip(item.filePath);
    return m_audioPreviewTimeline.data();
}

EkResult CKSEngineManager::setStreamingContextCallback(IEkStreamingContextCallback* callback)
{
    // Null is refused, so callers cannot unregister a callback this way; the destructor does so
    // directly on the context.
    if (!callback)
        return EkErrInvalidArg;
    if (m_context)
        m_context->setCallback(callback);
    return 0;
}

#include "moc_KSEngineManager.cpp"
