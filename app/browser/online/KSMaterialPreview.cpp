/*
 * Puts an online material on the current timeline for a short preview and plays it. setUp picks
 * the timeline, fixes the start and passes the record either to setUpTransition, which uses the
 * first cut of an existing track, or to setUpOnPreviewTrack, which appends a track. The range they
 * leave in m_start and m_end is the one start plays, so start may only follow a setUp that
 * returned true. The playhead position and the identity of a replaced transition are stored in the
 * timeline, not in this object.
 */
#include "app/browser/online/KSMaterialPreview.h"

#include "app/player/dialogs/KSReminderWidget.h"
#include "app/shell/KSEngineManager.h"
#include "app/timeline/KSClip.h"
#include "app/timeline/KSTimeline.h"
#include "app/timeline/KSTimelineFilter.h"
#include "app/timeline/KSVideoTrack.h"
#include "app/timeline/KSVideoTransition.h"
#include "engine/core/text/EkString.h"

#include <QCoreApplication>
#include <QWidget>

namespace {

constexpr int64_t kPreviewLength = 3000000;
constexpr int64_t kDefaultTransitionLength = 1000000;
// A transition needs more than this of both clips beside its cut.
constexpr int64_t kPreviewShortestTransitionClip = 400000;

// The asset types the previews install their packages as.
enum EPreviewAssetType {
    // The values are written out because they reach installAssetPackage as plain integers;
    // renumbering them would install packages as another type.
    VideoFxAsset = 0,
    TransitionAsset = 1,
    StickerAsset = 3,
    CompoundCaptionAsset = 7,
    CaptionRendererAsset = 9,
};

// Free functions have no tr of their own, so the context is named here. Translations are looked up
// under exactly this string, and changing it would leave the toasts untranslated.
QString translated(const char* text)
{
    return QCoreApplication::translate("CKSEffectListWidget", text);
}

int assetTypeOfPreview(KSItemType kind)
{
    switch (kind) {
    case KSItemCaption:
        return CaptionRendererAsset;
    case KSItemCompoundCaption:
        return CompoundCaptionAsset;
    case KSItemSticker:
        return StickerAsset;
    case KSItemTransition:
        return TransitionAsset;
    // Filters and effects have no case of their own and are installed as video effects, matching
    // the default branch of setUpOnPreviewTrack.
    default:
        return VideoFxAsset;
    }
}

// The installed package's id; a refusal is told to the user.
QString installPackage(const SKSAssetItemInfo& record, QWidget* toastParent)
{
    // The instance is not checked again: without a manager setUp has no timeline and returns
    // before it gets here.
    const QString id = CKSEngineManager::getInstance()->installAssetPackage(
        record.filePath, assetTypeOfPreview(record.itemType));
    if (id.isEmpty())
        KSShowToast(translated("This material could not be installed!"), toastParent);
    return id;
}

} // namespace

void KSShowToast(const QString& text, QWidget* parent)
{
    (new CKSReminderWidget(text, parent))->showReminder();
}

bool CKSMaterialPreview::setUp(const SKSAssetItemInfo& record, QWidget* toastParent)
{
    CKSEngineManager* manager = CKSEngineManager::getInstance();
    m_timeline = manager ? manager->currentTimeline.data() : nullptr;
    if (!m_timeline)
        return false;
    // When one preview follows another, the start stored by the first is reused, so that both
    // begin at the same playhead position. Only a preview that begins outside preview mode reads
    // the current position.
    if (m_timeline->previewMode()) {
        m_timeline->removePreviewObjects();
    } else {
        m_timeline->previewStartPosition = manager->getTimelineCurrentPosition(m_timeline);
    }
    m_start = m_timeline->previewStartPosition;
    m_end = m_start + kPreviewLength;
    return record.itemType == KSItemTransition ? setUpTransition(record, toastParent)
                                               : setUpOnPreviewTrack(record, toastParent);
}

bool CKSMaterialPreview::setUpTransition(const SKSAssetItemInfo& record, QWidget* toastParent)
{
    CKSVideoTrack* track = m_timeline->getVideoTrackByIndex(1);
    if (!track)
        return false;
    if (track->clipCount() <= 1) {
        KSShowToast(translated("You can only add transitions for more than two videos!"),
                    toastParent);
        return false;
    }
    const CKSClip* first = track->getClipByIndex(0);
    // Both clips are checked before the package is installed, so a cut that does not fit installs
    // nothing. The limit itself is refused: a length of 400000 is too short, 400001 passes.
    const CKSClip* second = track->getClipByIndex(1);
    if (first->getOutPoint() <= kPreviewShortestTransitionClip ||
        second->getOutPoint() - second->getInPoint() <= kPreviewShortestTransitionClip) {
        KSShowToast(translated("The video is too short to add transition!"), toastParent);
        return false;
    }
    const QString id = installPackage(record, toastParent);
    if (id.isEmpty())
        return false;
    int64_t duration = kDefaultTransitionLength;
    // A cut without a transition gives null here and keeps the default length.
    if (const auto* existing =
            dynamic_cast<CKSVideoTransition*>(track->getTransitionBySourceClipIndex(0))) {
        duration = existing->getDuration();
        // Only a transition that is not itself a preview is remembered; otherwise a preview would
        // overwrite the identity saved for the real one. This has to happen before
        // setPackagedTransition puts the new transition on the same cut.
        if (!existing->previewFlag) {
            m_timeline->savedTransitionId = existing->nameOrPackageId();
            m_timeline->savedTransitionKind = existing->kind();
            m_timeline->savedTransitionDisplayName = existing->displayName;
        }
    }
    CKSVideoTransition* transition = track->setPackagedTransition(0, id);
    if (!transition)
        return false; // no transition, no range to play around it
    transition->setDuration(duration, 1);
    transition->previewFlag = true;
    // The range is centred on the cut instead of starting at the playhead: with the first clip
    // ending at 5000000 and a duration of 1000000 it runs from 4500000 to 5500000.
    const float cut = float(first->getOutPoint()) - float(duration) / 2.0f;
    m_start = int64_t(cut);
    m_end = m_start + duration;
    return true;
}

bool CKSMaterialPreview::setUpOnPreviewTrack(const SKSAssetItemInfo& record,
                                             QWidget* toastParent)
{
    // Installed before anything is added, so that a refused package leaves
    // the timeline untouched.
    QString id;
    // A default caption has no package, so its id stays empty and nothing is installed.
    if (record.itemType != KSItemDefaultCaption) {
        id = installPackage(record, toastParent);
        if (id.isEmpty())
            return false;
    }
    CKSVideoTrack* track = m_timeline->appendVideoTrack();
    if (!track)
        return false;
    track->previewFlag = true;
    // The clip covers the same range as the object added below: both start at m_start and last
    // kPreviewLength.
    track->addClip(QStringLiteral(":/default_transparent.png"), m_start, 0, kPreviewLength);
    switch (record.itemType) {
    case KSItemDefaultCaption:
        track->addModularCaption(record.name, m_start, kPreviewLength);
        break;
    case KSItemCaption:
        // The record's name is the caption's text, and the installed package only supplies the
        // renderer for it.
        if (CKSTrackCaption* caption = track->addModularCaption(record.name, m_start, kPreviewLength))
            caption->engineCaption()->applyModularCaptionRenderer(CEkString::fromQString(id));
        break;
    case KSItemCompoundCaption:
        track->addCompoundCaption(m_start, kPreviewLength, id);
        break;
    case KSItemSticker:
        track->addAnimatedSticker(m_start, kPreviewLength, id, false, QString(), false);
        break;
    default:
        // This effect belongs to the timeline, not to the flagged track, so it needs a preview
        // flag of its own.
        if (CKSTimelineFilter* effect =
                m_timeline->addPackagedTimelineVideoFx(m_start, kPreviewLength, id))
            effect->previewFlag = true;
        break;
    }
    return true;
}

void CKSMaterialPreview::start()
{
    m_timeline->setPreviewMode(true);
    m_timeline->setPreviewPosition(m_end);
    CKSEngineManager::getInstance()->playbackTimeline(m_timeline, m_start, m_end, 1, 1, 0);
}
