// Adding browser items to the timeline: media at the needle on the main
// track, transitions at the cut nearest the needle, everything else as a clip
// record placed by the track list; the model objects behind a clip widget
// that a drop has placed; the first media of a project, which makes and sizes
// the timeline; and re-linking clips to a reloaded asset.

#include "app/player/dialogs/KSMsgDialog.h"
#include "app/player/dialogs/KSReminderWidget.h"
#include "app/shell/KSEngineManager.h"
#include "app/shell/KSPreviewSize.h"
#include "app/timeline/KSAudioTrack.h"
#include "app/timeline/KSClipWidget.h"
#include "app/timeline/KSTimeLineWidget.h"
#include "app/timeline/KSTimelineFilter.h"
#include "app/timeline/KSTrackCaption.h"
#include "app/timeline/KSTrackCompoundCaption.h"
#include "app/timeline/KSTrackListWidget.h"
#include "app/timeline/KSTrackSticker.h"
#include "app/timeline/KSTrackWidget.h"
#include "app/timeline/KSVideoClip.h"
#include "app/timeline/KSVideoClipFilter.h"
#include "app/timeline/KSVideoTrack.h"
#include "app/timeline/KSVideoTransition.h"
#include "engine/core/text/EkString.h"
#include "engine/media/probing/EkMediaStreamInfo.h"
#include "engine/streaming/context/EkStreamingContext.h"

#include <QDebug>

namespace {

// Picture file of the carrier clips: captions and stickers get a video clip of this image on their
// track, spanning the same time as the object it stands for. Both the paste and the drop path use
// it.
const char kAddingTransparentImage[] = ":/default_transparent.png";
// Attachment key under which a clip keeps the path it was made from. relinkAsset compares this
// value to find the clips of a reloaded asset, so it has to be written and read with the same key.
const char kOriginalPath[] = "oriPath";
// Asset package types.
constexpr int kVideoFxPackage = 0;
constexpr int kTransitionPackage = 1;
constexpr int kCaptionStylePackage = 2;
constexpr int kStickerPackage = 3;
constexpr int kCompoundCaptionPackage = 7;
constexpr int kCaptionRendererPackage = 9;
constexpr int64_t kAddingShortestTransitionClip = 100000;
// In milliseconds, as clip records are, while the shortest transition clip above is compared with
// model times in microseconds. So an effect, caption or sticker added from the browser lasts 3
// seconds.
constexpr int64_t kDefaultEffectLength = 3000;
constexpr int kLargestFrameArea = 1280 * 720;
constexpr int kTargetShortSide = 720;
// One adjustment is these three effects together. The paste path lists the names in the record and
// the drop path creates one timeline effect for each, so both read the same table.
const char* const kAdjustEffects[] = {"BasicImageAdjust", "Sharpen", "Tint"};

bool isMediaItem(KSItemType type)
{
    return type == KSItemVideo || type == KSItemImage;
}

// The plain caption (the engine's default look) and the adjustment (built-in
// effects) need no file; every other item is its file or package.
bool needsPath(KSItemType type)
{
    return type != KSItemDefaultCaption && type != KSItemAdjust;
}

// The package type a carried item installs, by clip subtype.
int carrierPackageType(int subtype)
{
    switch (subtype) {
    case CKSClipWidget::CaptionSubtype:
        return kCaptionStylePackage;
    case CKSClipWidget::RendererCaptionSubtype:
        return kCaptionRendererPackage;
    case CKSClipWidget::CompoundCaptionSubtype:
        return kCompoundCaptionPackage;
    default:
        return kStickerPackage;
    }
}

// Fills info from the engine and reports whether that worked. It only logs a failure; telling the
// user is left to the caller, as probeFirstFile does. A missing streaming context counts as a
// failure too, and info must not be used then.
bool probe(const QString& path, SEkAVFileInfo* info)
{
    CEkStreamingContext* context = CEkStreamingContext::getInstance();
    if (context && context->getAVFileInfo(CEkString::fromQString(path), info, 0, nullptr))
        return true;
    qDebug().noquote() << "file is not supported: " << path;
    return false;
}

// Gives a new clip on a media track what the later code relies on: the mark that it carries no
// caption or sticker, which addTransitionAtNeedle requires of both neighbours, the source path for
// relinkAsset, and the default effects. Audio clips fail the cast, and applyDefaultClipEffects
// ignores them as well.
void markAsMedia(CKSClip* clip, const QString& path)
{
    if (auto* video = dynamic_cast<CKSVideoClip*>(clip)) {
        video->carrierType = CKSVideoClip::CarriesNothing;
        video->setPositionerEnabled(true);
    }
    clip->setAttachment(kOriginalPath, path);
    CKSTimeLineWidget::applyDefaultClipEffects(clip);
}

// The clip at the index of the track; none without either.
CKSClip* clipAt(CKSTrack* track, int index)
{
    // The sign is tested before the conversion: an index of -1, meaning not found, would otherwise
    // become 4294967295 as unsigned.
    return track && index >= 0 ? track->getClipByIndex(unsigned(index)) : nullptr;
}

} // namespace

// Appends the raw effects in a fixed order, then a second "Transform 2D". The two transforms share
// a name, so only their attachments, "default" and "forMirror", tell them apart. Calling this
// twice on one clip would append the whole set again.
void CKSTimeLineWidget::applyDefaultClipEffects(CKSClip* clip)
{
    auto* video = dynamic_cast<CKSVideoClip*>(clip);
    if (!video)
        return;
    for (const char* name : {"BasicImageAdjust", "Sharpen", "Tint", "Transform 2D", "Mask Generator"}) {
        CKSVideoClipFilter* fx = video->appendBuiltinRawFx(name);
        if (!fx)
            continue;
        // Sharpen also gets an amount of 0, so that it is present for later changes without
        // sharpening the new clip. An effect the engine does not create is skipped and the others
        // are still added.
        fx->setAttachment("default", "true");
        if (QLatin1String(name) == QLatin1String("Sharpen"))
            fx->setFloatVal("Amount", 0);
    }
    // The mirror command flips this one.
    if (CKSVideoClipFilter* mirror = video->appendBuiltinRawFx("Transform 2D"))
        mirror->setAttachment("forMirror", "true");
}

bool CKSTimeLineWidget::probeFirstFile(const QString& path, SEkAVFileInfo* info)
{
    if (probe(path, info))
        return true;
    refuseUnreadableFile();
    return false;
}

void CKSTimeLineWidget::refuseUnreadableFile()
{
    (new CKSReminderWidget(tr("This media file could not be read!"), this))->showReminder();
}

// Returns an empty id after telling the user, so callers only have to stop. Used for effects,
// captions and stickers that were dropped; transitions and pasted records call the engine manager
// directly and show no message.
QString CKSTimeLineWidget::installDroppedPackage(const QString& path, int assetType)
{
    const QString id = m_engineManager->installAssetPackage(path, assetType);
    if (id.isEmpty())
        (new CKSReminderWidget(tr("This material could not be installed!"), this))->showReminder();
    return id;
}

// Derives the frame size from the first picture or video. Other media types return at once and
// leave the timeline at the size it has.
void CKSTimeLineWidget::sizeTimelineFor(CKSTimeline* timeline, const SEkAVFileInfo& info)
{
    if (info.mediaType != EkAVFileTypeVideo && info.mediaType != EkAVFileTypeImage)
        return;
    // The timeline takes the shape shown, anamorphic pixels included.
    int w = KSShownWidth(info.videoStreamInfo.width, info.videoStreamInfo.pixelAspectRatio);
    int h = info.videoStreamInfo.height;
    // An odd rotation value means the picture is shown on its side, so width and height change
    // places before the area and the ratio are worked out.
    if (info.videoStreamInfo.displayRotation % 2 == 1)
        std::swap(w, h);
    // The limit is on the area, not on a side: 2000 x 400 is 800,000 pixels and stays, while 1920
    // x 1080 is 2,073,600, over 921,600, and is scaled to a short side of 720, giving 1280 x 720.
    // A portrait 1080 x 1920 has ratio 0.5625 and becomes 720 x 1280.
    if (w > 0 && h > 0 && w * h > kLargestFrameArea) {
        const float ratio = float(w) / h;
        if (ratio >= 1) {
            w = int(ratio * kTargetShortSide);
            h = kTargetShortSide;
        }
        else {
            w = kTargetShortSide;
            h = int(kTargetShortSide / ratio);
        }
    }
    // Rounds the width up to a multiple of 4 and the height up to an even number: 853 x 480
    // becomes 856 x 480. Sizes that already fit are unchanged, as 1280 x 720 is.
    timeline->changeVideoSize((w + 3) / 4 * 4, (h + 1) / 2 * 2, 0);
}

// For a timeline that exists but has no main track yet. An unreadable file leaves its size
// untouched, because the probe comes before the change.
bool CKSTimeLineWidget::sizeTimelineFromFile(CKSTimeline* timeline, const QString& path)
{
    SEkAVFileInfo info;
    if (!probeFirstFile(path, &info))
        return false;
    sizeTimelineFor(timeline, info);
    return true;
}

bool CKSTimeLineWidget::createTimelineForFile(const QString& path)
{
    // Probed first: an unreadable file leaves the draft as it was, without
    // a timeline and without an undo step.
    SEkAVFileInfo info;
    if (!probeFirstFile(path, &info))
        return false;
    CKSTimeline* timeline = m_engineManager->createDefaultTimeline();
    setTimeline(timeline);
    if (!timeline)
        return false;
    sizeTimelineFor(timeline, info);
    return true;
}

// Makes the main track and its first clip, and binds the track to the main row. The caller must
// have a current timeline without a main track and should have sized it already. Null means
// nothing was added; if the clip itself was refused, the user has been told.
CKSClip* CKSTimeLineWidget::addMainTrackClip(const QString& path)
{
    CKSTimeline* timeline = currentTimeline();
    CKSVideoTrack* track = timeline ? timeline->appendVideoTrack() : nullptr;
    if (!track)
        return nullptr;
    m_trackList->mainRow()->setTrack(track);
    m_trackList->renumberRows();
    CKSClip* clip = track->appendClip(path);
    if (!clip) {
        // A main track without its first clip is a state no other edit
        // expects: the timeline goes back to empty, ready for the next file.
        m_trackList->mainRow()->setTrack(nullptr);
        timeline->removeVideoTrack(unsigned(track->getIndex()));
        m_trackList->renumberRows();
        refuseUnreadableFile();
        return nullptr;
    }
    if (auto* video = dynamic_cast<CKSVideoClip*>(clip)) {
        video->carrierType = CKSVideoClip::CarriesNothing;
        video->setPositionerEnabled(true);
    }
    applyDefaultClipEffects(clip);
    // The needle time is in milliseconds and the signal takes microseconds, hence the factor 1000
    // here and at the other places that emit it.
    emit setCurrentTimeline(timeline, needleEdgeTime() * 1000);
    return clip;
}

void CKSTimeLineWidget::addItem(const SKSAssetItemInfo* info)
{
    addItemToTimeline(info, false);
}

// Inserts the file before the clip under the needle, even when the needle stands in the middle of
// that clip: nothing is split. With no clip there, past the end for instance, the file goes to the
// end of the track. False means the track is unchanged.
bool CKSTimeLineWidget::addMediaToMainTrack(CKSTimeline* timeline, const SKSAssetItemInfo& info)
{
    CKSVideoTrack* track = timeline->getVideoTrackByIndex(1);
    if (!track)
        return false;
    CKSClip* under = track->getClipByTimelinePosition(getNeedleTime());
    CKSClip* clip = under ? track->insertClip(info.filePath, unsigned(under->getIndex()))
                          : track->appendClip(info.filePath);
    if (!clip)
        return false;
    markAsMedia(clip, info.filePath);
    // Speech captions follow the main-track clips, whose places have just changed, so their tracks
    // go first and the rows are then rebuilt from a model without them.
    removeSpeechCaptionTracks();
    m_trackList->reloadFromTimeline(timeline);
    return true;
}

// Puts the transition on the cut near the needle. Every check on the clips comes before the
// package is installed, so a refused place installs nothing. The caller closes the edit only on
// true.
bool CKSTimeLineWidget::addTransitionAtNeedle(CKSTimeline* timeline, const SKSAssetItemInfo& info)
{
    CKSVideoTrack* track = timeline->getVideoTrackByIndex(1);
    if (!track)
        return false;
    auto toast = [this](const QString& text) {
        (new CKSReminderWidget(text, this))->showReminder();
    };
    if (track->clipCount() <= 1) {
        toast(tr("You can only add transitions for more than two videos!"));
        return false;
    }
    CKSClip* near = track->getClipForCutNear(getNeedleTime());
    if (!near) {
        toast(tr("Drag transition between two clips"));
        return false;
    }
    // A transition is addressed by the clip on the left of its cut. The last clip has no cut after
    // it, so the one before is taken: with three clips and the last, index 2, found, i becomes 1
    // and the cut is between clips 1 and 2.
    int i = int(near->getIndex());
    if (i == int(track->clipCount()) - 1)
        i -= 1;
    auto* a = dynamic_cast<CKSVideoClip*>(track->getClipByIndex(unsigned(i)));
    auto* b = dynamic_cast<CKSVideoClip*>(track->getClipByIndex(unsigned(i + 1)));
    if (!a || !b)
        return false;
    if (a->getOutPoint() - a->getInPoint() <= kAddingShortestTransitionClip) {
        toast(tr("The video is too short to add!"));
        return false;
    }
    // Clips that stand in for a caption or sticker have no picture of their own to blend, so a cut
    // next to one is refused without a message.
    if (a->carrierType != CKSVideoClip::CarriesNothing ||
        b->carrierType != CKSVideoClip::CarriesNothing)
        return false;
    const QString packageId = m_engineManager->installAssetPackage(info.filePath, kTransitionPackage);
    if (packageId.isEmpty())
        return false;
    CKSVideoTransition* transition = track->setPackagedTransition(i, packageId);
    if (!transition)
        return false;
    transition->displayName = info.name;
    m_trackList->reloadFromTimeline(timeline);
    return true;
}

// Turns a browser item into one clip record and lets the track list find its row, so this path
// does not choose a track itself. With detach set, the record instead takes its place, trims and
// sound from the current clip. A record that cannot be completed returns before the timeline is
// touched.
void CKSTimeLineWidget::pasteItemRecord(const SKSAssetItemInfo& info, bool detach)
{
    const int type = info.itemType;
    SKSClipRecord record;
    record.flag = 1;
    record.kind = type == KSItemAudio ? CKSClipWidget::AudioKind : CKSClipWidget::EffectKind;
    // The table runs in step with the item types from KSItemDefaultCaption to KSItemAdjust: the
    // first type gives index 0, the caption subtype. A type added or moved inside that range needs
    // the same change here, or items get the wrong subtype or the index runs past the table.
    const int subtypes[] = {CKSClipWidget::CaptionSubtype, CKSClipWidget::RendererCaptionSubtype,
                            CKSClipWidget::CompoundCaptionSubtype, CKSClipWidget::StickerSubtype,
                            CKSClipWidget::EffectSubtypeFx, CKSClipWidget::FilterSubtype,
                            0, CKSClipWidget::AdjustSubtype};
    record.subtype = type >= KSItemDefaultCaption && type <= KSItemAdjust
                         ? subtypes[type - KSItemDefaultCaption]
                         : 0;
    record.trimOut = record.length = kDefaultEffectLength;
    // True for the items that need a transparent clip under them, the captions and stickers.
    // Effects, filters and adjustments lie on the timeline itself and have no such clip.
    const bool carried = record.kind == CKSClipWidget::EffectKind &&
                         (record.subtype <= CKSClipWidget::CompoundCaptionSubtype ||
                          record.subtype == CKSClipWidget::StickerSubtype);
    if (type == KSItemAudio) {
        SEkAVFileInfo probed;
        if (!probe(info.filePath, &probed))
            return;
        // Microseconds rounded down to a multiple of 30, then to whole milliseconds, so the clip
        // is not longer than its file. A file of 5,000,000 gives 166,666 x 30 = 4,999,980 and so
        // 4999.
        record.trimOut = record.length = probed.duration / 30 * 30 / 1000;
        record.mediaPath = info.filePath;
    }
    else if (carried) {
        // A plain caption without a style package takes the default look.
        if (!info.filePath.isEmpty())
            record.packageId = m_engineManager->installAssetPackage(
                info.filePath, carrierPackageType(record.subtype));
        // Only the plain caption may go on without a package; the renderer and compound captions
        // and the sticker are nothing without theirs and stop here.
        if (record.packageId.isEmpty() && record.subtype != CKSClipWidget::CaptionSubtype)
            return;
        if (record.subtype <= CKSClipWidget::RendererCaptionSubtype)
            record.name = record.displayName = info.name;
        record.mediaPath = kAddingTransparentImage;
    }
    else {
        record.mediaPath = info.filePath;
        if (record.subtype == CKSClipWidget::AdjustSubtype) {
            record.displayName = tr("adjust");
            for (const char* name : kAdjustEffects)
                record.effectNames << name;
        }
        else {
            record.packageId = m_engineManager->installAssetPackage(info.filePath, kVideoFxPackage);
            if (record.packageId.isEmpty())
                return;
            record.displayName = info.name;
        }
    }
    int64_t position = getNeedleTime() / 1000;
    CKSClipWidget* current = CKSTrackWidget::curClipWidget();
    // The clip whose sound is detached, found again by place: the paste may
    // rebuild the rows and their models.
    QPointer<CKSTrack> sourceTrack;
    int sourceIndex = -1;
    if (detach && current) {
        // Replaces the whole-file trims set from the probe by those of the clip, and the needle
        // position by the start of the clip, so the sound lies under the picture it came from.
        record.trimIn = current->trimIn;
        record.trimOut = current->trimOut;
        position = current->getInPoint();
        if (CKSTrackWidget* row = current->trackWidget()) {
            sourceTrack = row->track();
            sourceIndex = row->indexOfClipWidget(current);
        }
        // The sound keeps step with the picture and sounds as it did: it
        // spans the clip and plays its stretch of the file at the clip's
        // speed, volume and fades (a freeze clip's silence included).
        if (const CKSClip* source = clipAt(sourceTrack, sourceIndex)) {
            // The length on the timeline is taken apart from the trims, since they differ with
            // speed: a clip that plays 0 to 4000 of its file at double speed spans only 2000. The
            // sound settings are read before the source is silenced below, otherwise the copy
            // would be silent too.
            record.length = current->getOutPoint() - current->getInPoint();
            record.clipXml = CKSEngineManager::soundXml(source->engineClip());
        }
    }
    // Zero or less means nothing was placed. Returning here leaves the source clip audible and
    // writes no undo step. After this call current may be gone, which is why the source is looked
    // up again by track and index.
    if (m_trackList->pasteRecords(position, {record}, false, detach) <= 0)
        return;
    // Its sound now plays from the audio row: left on, it would play twice.
    if (CKSClip* source = clipAt(sourceTrack, sourceIndex))
        source->setVolume(0.0f);
    closeAdding(currentTimeline());
}

// Ends an add that changed the model: ruler range first, then the paths in use, and the undo step
// last, after the changes it is to record. Call it once for each successful add, and not after a
// refusal.
void CKSTimeLineWidget::closeAdding(CKSTimeline* timeline)
{
    if (!timeline)
        return;
    onUpdateTotalDuration();
    emitAssetPaths();
    m_engineManager->saveCurrentOperator("add clip");
}

// Sorts the item by kind. With no timeline or no main track, only a video or image is accepted,
// and it founds the project. Otherwise media goes to the main track, a transition to a cut, and
// the rest through pasteItemRecord, which closes its own edit.
void CKSTimeLineWidget::addItemToTimeline(const SKSAssetItemInfo* info, bool detach)
{
    // Items of no known kind and items without a file add nothing.
    if (!info || info->itemType < KSItemVideo || info->itemType > KSItemAdjust ||
        (needsPath(info->itemType) && info->filePath.isEmpty()))
        return;
    CKSTrackWidget* main = m_trackList->mainRow();
    // Audio on an empty timeline gets a dialog. Without this branch it would reach the check for a
    // missing main track below and be dropped without a word.
    if (m_trackList->count() <= 3 && main->clipWidgets().isEmpty() &&
        info->itemType == KSItemAudio && CKSTrackWidget::timelineEmpty()) {
        (new CKSMsgDialog(tr("Please have a video clip firstly"), QString(), this))->exec();
        return;
    }
    CKSTimeline* timeline = currentTimeline();
    if (!timeline || !main->track()) {
        if (!isMediaItem(info->itemType))
            return;
        if (!timeline) {
            onChangeTotalDuration(info->duration);
            if (!createTimelineForFile(info->filePath))
                return;
        }
        else {
            // A current timeline may exist while the panel has none bound, so it is bound before
            // the total duration and the frame size are changed.
            if (!m_timeline)
                setTimeline(timeline);
            onChangeTotalDuration(info->duration);
            if (!sizeTimelineFromFile(timeline, info->filePath))
                return;
        }
        timeline = currentTimeline();
        if (!timeline || !addMainTrackClip(info->filePath))
            return;
        m_trackList->reloadFromTimeline(timeline);
        closeAdding(timeline);
        return;
    }
    if (isMediaItem(info->itemType)) {
        if (addMediaToMainTrack(timeline, *info))
            closeAdding(timeline);
        return;
    }
    if (info->itemType == KSItemTransition) {
        if (addTransitionAtNeedle(timeline, *info))
            closeAdding(timeline);
        return;
    }
    pasteItemRecord(*info, detach);
}

// Makes the model objects for an effect clip whose widget the drop has already placed, and ties
// them to that widget. Effects, filters and adjustments go on the timeline; captions and stickers
// go on the row's video track with a carrier clip. False asks onAddedClip to take the widget away
// again.
bool CKSTimeLineWidget::createModelForDroppedEffect(CKSTimeline* timeline, CKSTrackWidget* row,
                                                    CKSClipWidget* clipWidget,
                                                    const AddedClipInfo& info)
{
    const int64_t in = info.inPoint;
    const int64_t length = info.outPoint - info.inPoint;
    const QString label = clipWidget->label();
    const int subtype = info.effectType;
    if (subtype == CKSClipWidget::EffectSubtypeFx || subtype == CKSClipWidget::FilterSubtype) {
        const QString id = installDroppedPackage(info.filePath, kVideoFxPackage);
        CKSTimelineFilter* fx =
            id.isEmpty() ? nullptr : timeline->addPackagedTimelineVideoFx(in, length, id);
        if (!fx)
            return false;
        clipWidget->setModelObject(fx);
        fx->uiIndex = m_trackList->rowOfTrack(row);
        fx->displayName = label;
        fx->uiType = subtype == CKSClipWidget::EffectSubtypeFx ? 0 : 1;
        emit signalAddClipToTimeLineFinish(clipWidget);
        return true;
    }
    if (subtype == CKSClipWidget::AdjustSubtype) {
        // The effects of one adjustment are separate objects in the model; this shared name,
        // stored on each as "Adjust", is what marks them as belonging together. The widget holds
        // them in its filters list and not as a single model object.
        const QString name = QString("filter%1").arg(m_trackList->nextAdjustFilterNumber());
        for (const char* builtin : kAdjustEffects) {
            CKSTimelineFilter* fx = timeline->addBuiltinTimelineVideoFx(in, length, builtin);
            if (!fx)
                continue;
            if (QLatin1String(builtin) == QLatin1String("Sharpen"))
                fx->setFloatVal("Amount", 0);
            clipWidget->filters << fx;
            fx->uiIndex = m_trackList->rowOfTrack(row);
            fx->setAttachment("Adjust", name);
        }
        emit signalAddClipToTimeLineFinish(clipWidget);
        // It is enough that one of the effects was created; only when the engine made none is the
        // drop refused.
        return !clipWidget->filters.isEmpty();
    }
    auto* track = dynamic_cast<CKSVideoTrack*>(row->track());
    if (!track || subtype == CKSClipWidget::SpeechCaptionSubtype || subtype > 4)
        return false;
    QString id;
    // The package is installed before anything is put on the track, so a refused one leaves the
    // track as it was. A plain caption has no package here and keeps an empty id.
    if (subtype != CKSClipWidget::CaptionSubtype) {
        id = installDroppedPackage(info.filePath, carrierPackageType(subtype));
        if (id.isEmpty())
            return false;
    }
    auto* carrier =
        dynamic_cast<CKSVideoClip*>(track->addClip(kAddingTransparentImage, in, 0, length));
    if (!carrier)
        return false;
    QObject* carried = nullptr;
    // The carrier type has to match the object made beside it, because other code tells such clips
    // from real media by it. Where the engine returns no object, carried stays null and the
    // carrier is removed again below.
    switch (subtype) {
    case CKSClipWidget::CaptionSubtype:
        carrier->carrierType = CKSVideoClip::CarriesCaption;
        carried = track->addModularCaption(label, in, length);
        break;
    case CKSClipWidget::RendererCaptionSubtype:
        carrier->carrierType = CKSVideoClip::CarriesRendererCaption;
        if (CKSTrackCaption* caption = track->addModularCaption(label, in, length)) {
            caption->applyCaptionRenderer(id);
            carried = caption;
        }
        break;
    case CKSClipWidget::CompoundCaptionSubtype:
        carrier->carrierType = CKSVideoClip::CarriesCompoundCaption;
        if (CKSTrackCompoundCaption* compound = track->addCompoundCaption(in, length, id)) {
            compound->displayName = label;
            carried = compound;
        }
        break;
    default:
        carrier->carrierType = CKSVideoClip::CarriesSticker;
        carried = track->addAnimatedSticker(in, length, id, false, QString(), false);
        break;
    }
    if (!carried) {
        // No carrier without what it carries.
        track->removeClip(unsigned(carrier->getIndex()), true);
        return false;
    }
    clipWidget->setModelObject(carried);
    emit setCurrentTimeline(timeline, needleEdgeTime() * 1000);
    emit signalAddClipToTimeLineFinish(clipWidget);
    return true;
}

// Called after a drop has placed its widget in a row, to make the model match. The first file of a
// project founds the timeline and main track; later ones are handled by clip kind. Success ends
// with one undo step, and a refusal by the model ends without one.
void CKSTimeLineWidget::onAddedClip(CKSTrackWidget* trackWidget, CKSClipWidget* clipWidget,
                                    AddedClipInfo info)
{
    qDebug() << "onAddedClip" << info.filePath << "info" << info.inPoint << "info.trackType"
             << info.trackType << "info.effectType" << info.effectType << "info.clipType"
             << info.clipType;
    if (!clipWidget)
        return;
    // What the model refuses leaves no widget behind: the dropped clip ends
    // its add as a cancelled one (the drop's own settling then finds no
    // clip to keep), and the rows show the model again.
    auto refuse = [this] {
        m_trackList->onClipAddStateChanged(AddIdle);
        if (CKSTimeline* timeline = currentTimeline())
            m_trackList->reloadFromTimeline(timeline);
    };
    CKSTimeline* timeline = m_timeline.data();
    if (!timeline || !m_trackList->mainRow()->track()) {
        const bool bound = timeline != nullptr;
        // A timeline that is already bound is only resized to the file; with none bound, a new one
        // is made. Both probe the file first, so on an unreadable one the widget is withdrawn and
        // the model has not changed.
        if (bound ? !sizeTimelineFromFile(timeline, info.filePath)
                  : !createTimelineForFile(info.filePath)) {
            refuse();
            return;
        }
        if (!addMainTrackClip(info.filePath)) {
            refuse();
            return;
        }
        timeline = currentTimeline();
        emit setCurrentTimeline(timeline, needleEdgeTime() * 1000);
        emit signalAddClipToTimeLineFinish(clipWidget);
        if (bound)
            onClipClicked(clipWidget);
    }
    else {
        if (!trackWidget)
            return;
        bool made = false;
        switch (info.clipType) {
        case CKSClipWidget::EffectKind:
            made = createModelForDroppedEffect(timeline, trackWidget, clipWidget, info);
            // Seeks to the position the timeline already has, so the shown frame is rendered again
            // with the new effect while the needle stays where it is.
            if (made)
                m_engineManager->seekTimeline(
                    timeline, m_engineManager->getTimelineCurrentPosition(timeline), 1, 0);
            break;
        case CKSClipWidget::TransitionKind: {
            auto* track = dynamic_cast<CKSVideoTrack*>(trackWidget->track());
            const QString id =
                track ? m_engineManager->installAssetPackage(info.filePath, kTransitionPackage)
                      : QString();
            // The transition widget sits after the clip on the left of the cut, so the index of
            // that clip names the cut. A null track gives an empty id, and the test below then
            // stops before the track is used.
            const int index = trackWidget->indexOfClipWidget(clipWidget->getPreClipWidget());
            CKSVideoTransition* transition =
                id.isEmpty() || index < 0 ? nullptr : track->setPackagedTransition(index, id);
            if (transition) {
                transition->displayName = clipWidget->label();
                clipWidget->setModelObject(transition);
                emit signalAddClipToTimeLineFinish(clipWidget);
                made = true;
            }
            break;
        }
        case CKSClipWidget::VideoKind: {
            auto* track = dynamic_cast<CKSVideoTrack*>(trackWidget->track());
            CKSClip* clip = nullptr;
            // On the main track the order decides: the widget already has its place in the row,
            // and its index there is where the clip goes in. On other rows clips may have gaps
            // between them, so the start time is used.
            if (track && trackWidget->isMainTrack)
                clip = track->insertClip(info.filePath,
                                         unsigned(trackWidget->indexOfClipWidget(clipWidget)));
            else if (track)
                clip = track->addClipAtInPoint(info.filePath, info.inPoint);
            if (clip) {
                markAsMedia(clip, info.filePath);
                emit setCurrentTimeline(timeline, needleEdgeTime() * 1000);
                emit signalAddClipToTimeLineFinish(clipWidget);
                made = true;
            }
            break;
        }
        case CKSClipWidget::AudioKind: {
            auto* track = dynamic_cast<CKSAudioTrack*>(trackWidget->track());
            CKSClip* clip = track ? track->addClipAtInPoint(info.filePath, info.inPoint) : nullptr;
            if (clip) {
                clip->setAttachment(kOriginalPath, info.filePath);
                emit setCurrentTimeline(timeline, needleEdgeTime() * 1000);
                emit signalAddClipToTimeLineFinish(clipWidget);
                made = true;
            }
            break;
        }
        default:
            break;
        }
        if (!made) {
            refuse();
            return;
        }
    }
    // The dropped clip was laid out, and its neighbours on the main track
    // moved, by the item's duration rounded down to a grain; the row takes
    // the times the model gave, as a rebuild from it would, so that jumps to
    // its edges and copies of it are exact.
    const bool media =
        info.clipType == CKSClipWidget::VideoKind || info.clipType == CKSClipWidget::AudioKind;
    if (CKSTrackWidget* row = clipWidget->trackWidget(); row && media) {
        row->sortClipWidgets();
        row->on_updateClipPos();
        if (const CKSClip* clip = clipWidget->getModelClip()) {
            // The model keeps trims in microseconds and the widget in milliseconds. The width is
            // updated after both are set, since the drop had laid the clip out with its estimated
            // times.
            clipWidget->trimIn = clip->getTrimIn() / 1000;
            clipWidget->trimOut = clip->getTrimOut() / 1000;
            clipWidget->updateWidth();
        }
    }
    emitAssetPaths();
    m_engineManager->saveCurrentOperator("createClip");
    updateEditButtons();
}

// Clears what an abandoned drag leaves behind: the add state and the insert lines above and below
// a row, followed by a repaint.
void CKSTimeLineWidget::onClipAddCancel(KSItemType type)
{
    m_trackList->onClipAddStateChanged(AddIdle);
    m_trackList->onShowInsertPosLine(nullptr, AboveRow, false);
    m_trackList->onShowInsertPosLine(nullptr, BelowRow, false);
    m_trackList->viewport()->update();
    // Only these kinds may need a further video row, so the message about the limit of 5 is kept
    // to them. Cancelling an audio item or an effect at the limit stays silent.
    const bool needsVideoRow = type == KSItemVideo ||
                               (type >= KSItemDefaultCaption && type <= KSItemSticker);
    if (CKSTrackWidget::s_videoTrackCount >= 5 && needsVideoRow)
        (new CKSMsgDialog(tr("There are already 5 video tracks"), QString(), this))->exec();
}

void CKSTimeLineWidget::relinkAsset(SKSAssetItemInfo* info, const QString& path)
{
    if (!info)
        return;
    // The first and the last entry of the track list are left out, and so are effect rows and rows
    // without a track, as they have no media clips with a file to change.
    for (int row = 1; row < m_trackList->count() - 1; ++row) {
        CKSTrackWidget* widget = m_trackList->trackAt(row);
        if (!widget || widget->getTrackType() == Effect || !widget->track())
            continue;
        const QList<CKSClipWidget*> clips = widget->clipWidgets();
        for (int j = 0; j < clips.size(); ++j) {
            const int kind = clips[j]->getClipWidgetType();
            if (kind != CKSClipWidget::VideoKind && kind != CKSClipWidget::AudioKind)
                continue;
            // The widget index is used as the model index, which holds only while the row's
            // widgets stand in the same order as the clips of its track. That is why the row is
            // rebuilt after the loop and not inside it.
            CKSClip* clip = widget->track()->getClipByIndex(unsigned(j));
            if (!clip || clip->getAttachment(kOriginalPath) != path)
                continue;
            clip->removeAttachment(kOriginalPath);
            clip->changeFilePath(info->filePath, false, true);
        }
        widget->rebuildClipWidgets();
    }
    // The browser's tiles count their uses on the timeline: the relinked
    // clips now count for the reloaded file.
    emitAssetPaths();
}
