// Copying the current clip into the engine manager's clipboard and pasting
// clip records (copied ones, or the one the adding of a browser item makes)
// onto rows with room at a time, making rows when none has room.

#include "app/player/dialogs/KSMsgDialog.h"
#include "app/shell/KSEngineManager.h"
#include "app/timeline/KSAudioTrack.h"
#include "app/timeline/KSClipWidget.h"
#include "app/timeline/KSTimeline.h"
#include "app/timeline/KSTimelineFilter.h"
#include "app/timeline/KSTrackCaption.h"
#include "app/timeline/KSTrackCompoundCaption.h"
#include "app/timeline/KSTrackListWidget.h"
#include "app/timeline/KSTrackSticker.h"
#include "app/timeline/KSTrackWidget.h"
#include "app/timeline/KSVideoClip.h"
#include "app/timeline/KSVideoTrack.h"

#include <QDebug>
#include <QXmlStreamReader>

#include <algorithm>
#include <set>
#include <vector>

namespace {

// Compared with s_videoTrackCount only when no existing row has room, so a paste that fits a row
// still works at the limit.
constexpr int kClipboardMaxVideoRows = 5;
// Media path of each copied caption and sticker: it has no file of its own, so pasting puts a clip
// of this image on a video track to carry it.
const char kClipboardTransparentImage[] = ":/default_transparent.png";

// True for what pasteVideoRecord places on a video track: video clips themselves, and captions and
// stickers, which travel on a carrier clip. The subtype test relies on the order of the enum
// values: everything up to CompoundCaptionSubtype counts as a caption here.
bool isVideoRecord(const SKSClipRecord& record)
{
    return record.kind == CKSClipWidget::VideoKind ||
           (record.kind == CKSClipWidget::EffectKind &&
            (record.subtype <= CKSClipWidget::CompoundCaptionSubtype ||
             record.subtype == CKSClipWidget::StickerSubtype));
}

// True for effects that belong to the timeline and not to a track. The range includes both ends,
// so a subtype added between them in the enum is sent to pasteEffectRecord too.
bool isFxRecord(const SKSClipRecord& record)
{
    return record.kind == CKSClipWidget::EffectKind &&
           record.subtype >= CKSClipWidget::EffectSubtypeFx &&
           record.subtype <= CKSClipWidget::AdjustSubtype;
}

// The room (ms) a row needs for the record: its length, or the span its clip
// had on its track when that is longer (a slowed clip lasts longer than its
// file).
int64_t recordRoom(const SKSClipRecord& record)
{
    // Only the first video or audio element counts. With inPoint 2000000 and outPoint 10000000 the
    // span is 8000 ms, so a record of length 4000 asks for 8000. A missing attribute reads as 0.
    QXmlStreamReader reader(record.clipXml);
    while (!reader.atEnd()) {
        reader.readNext();
        if (!reader.isStartElement() ||
            (reader.name() != QLatin1String("video") && reader.name() != QLatin1String("audio")))
            continue;
        const QXmlStreamAttributes attributes = reader.attributes();
        const int64_t span = (attributes.value(QLatin1String("outPoint")).toLongLong() -
                              attributes.value(QLatin1String("inPoint")).toLongLong()) /
                             1000;
        return std::max(record.length, span);
    }
    // Reached when the XML is empty, broken or without such an element: the plain length is then
    // the room.
    return record.length;
}

// Adds the record's clip to the track at the time (microseconds) and gives
// it the record's settings (`settle`); answers the clip as the track then
// holds it, null when it could not be placed there. The clip is added at
// normal speed, and a speed or speed curve among its settings changes its
// span, which moves every clip after it on the track; at its place the clip
// of a faster file would also first cover (and cut) the clips its stretch
// of file reaches at normal speed. Such a clip is added past the track's
// last clip, takes its settings there, and then moves into the room found
// for the record's span.
template <class Settle>
CKSClip* addRecordClip(CKSTrack* track, const SKSClipRecord& record, int64_t at, Settle settle)
{
    // Staging is needed only when there are settings to apply and the track reaches past the time.
    // Example: on a track ending at 20 s, a paste at 5 s is added at 20 s, settled there and then
    // moved to 5 s; a paste at 20 s or later goes straight to its place.
    const bool staged = !record.clipXml.isEmpty() && track->getDuration() > at;
    // Record times are milliseconds while the track works in microseconds, hence the factors of
    // 1000; `at` is already in microseconds.
    CKSClip* clip = track->addClip(record.mediaPath, staged ? track->getDuration() : at,
                                   record.trimIn * 1000, record.trimOut * 1000);
    if (!clip)
        return nullptr;
    // The settings must go on before the move, because they decide the span the clip takes at its
    // final place.
    settle(clip);
    if (!staged)
        return clip;
    // The staged clip was added at the track's end, so it is the one with the highest index.
    const unsigned last = unsigned(track->clipCount() - 1);
    // The move rebuilds the track's clip models.
    if (track->changeClipInPoint(int(last), at, false, true))
        return track->getClipByTimelinePosition(at);
    // Not placed where the record asked: no clip stays behind at the end.
    track->removeClip(last, true);
    return nullptr;
}

} // namespace

// Fills a record from the current clip widget and hands it to the engine manager. Nothing happens
// without a current clip, or when it is a transition. What goes into carriedXml depends on the
// kind of object, and the paste methods read it back with the matching reader.
void CKSTrackListWidget::copyCurrentClip()
{
    CKSClipWidget* w = CKSTrackWidget::curClipWidget();
    if (!w || w->getClipWidgetType() == CKSClipWidget::TransitionKind)
        return;
    SKSClipRecord record;
    // A speech caption is recorded with subtype 0 instead of its own. The branches below ask the
    // widget again, so they still see the real type.
    record.kind = w->getClipWidgetType();
    record.subtype =
        w->getEffectType() == CKSClipWidget::SpeechCaptionSubtype ? 0 : w->getEffectType();
    QObject* model = w->getModelObject();
    const bool effectLike = record.kind == CKSClipWidget::EffectKind;
    if (effectLike && w->getEffectType() <= CKSClipWidget::StickerSubtype) {
        record.mediaPath = kClipboardTransparentImage;
        if (auto* sticker = dynamic_cast<CKSTrackSticker*>(model)) {
            record.packageId = sticker->packageId().toQString();
            record.carriedXml = CKSEngineManager::stickerXml(sticker->engineSticker());
        }
        else if (auto* caption = dynamic_cast<CKSTrackCaption*>(model)) {
            if (w->getEffectType() == CKSClipWidget::RendererCaptionSubtype) {
                record.name = caption->getText();
                record.packageId = caption->getCaptionRendererPackageId();
            }
            else {
                record.name = caption->getText();
            }
            record.carriedXml = CKSEngineManager::captionXml(caption->engineCaption());
        }
        else if (auto* compound = dynamic_cast<CKSTrackCompoundCaption*>(model)) {
            record.packageId = compound->getPackageId();
            record.displayName = compound->displayName;
            record.carriedXml = CKSEngineManager::compoundCaptionXml(compound);
        }
    }
    else {
        record.mediaPath = w->mediaPath();
        // The effects' elements carry their strength and parameters along.
        QVector<const CKSTimelineFilter*> effects;
        if (effectLike && w->getEffectType() == CKSClipWidget::AdjustSubtype) {
            record.displayName = tr("adjust");
            // The names and the effects are gathered in the same pass and skip the same null
            // pointers. Both lists must stay in step, because pasteEffectRecord uses one index for
            // the name and for the element in the XML.
            for (const QPointer<CKSTimelineFilter>& fx : qAsConst(w->filters))
                if (fx) {
                    record.effectNames << fx->name().toQString();
                    effects << fx;
                }
        }
        else if (effectLike) {
            if (auto* fx = dynamic_cast<CKSTimelineFilter*>(model)) {
                record.packageId = fx->name().toQString();
                record.displayName = fx->displayName;
                effects << fx;
            }
        }
        // A plain video or audio clip has no effects here, so its carriedXml stays empty.
        if (!effects.isEmpty())
            record.carriedXml = CKSEngineManager::timelineFxXml(effects);
    }
    record.trimIn = w->trimIn;
    record.trimOut = w->trimOut;
    record.length = w->sourceDuration;
    CKSTrackWidget* row = w->trackWidget();
    // The main row counts as a video row. A widget without a row is passed on with a null track
    // and index 0.
    const bool videoRow = row && (row->getTrackType() == Video || row->getTrackType() == Main);
    m_engineManager->copyClipToClipboard(record, row ? row->track() : nullptr,
                                         row ? unsigned(row->indexOfClipWidget(w)) : 0, videoRow);
}

// Finds the lowest number N for which no timeline effect carries the "Adjust" name "filterN".
// Several effects can share one name, so the names go through a set first. Answers 0 without a
// timeline.
unsigned CKSTrackListWidget::nextAdjustFilterNumber() const
{
    CKSTimeline* timeline = m_engineManager->currentTimeline.data();
    if (!timeline)
        return 0;
    std::vector<CKSTimelineFilter*> effects;
    timeline->getTimelineVideoFxList(effects);
    std::set<QString> names;
    for (const CKSTimelineFilter* fx : effects) {
        const QString name = fx ? fx->getAttachment("Adjust") : QString();
        if (!name.isEmpty())
            names.insert(name);
    }
    unsigned n = 0;
    // n moves on only while its name is taken, and as many rounds as there are names are enough.
    // With filter0, filter1 and filter3, n goes to 1, then 2, and stays at 2 because filter2 is
    // free.
    for (std::size_t i = 0; i < names.size(); ++i)
        if (names.count(QString("filter%1").arg(n)))
            ++n;
    return n;
}

// Places one clip, and the caption or sticker it carries, on the first video row with room,
// searching upwards from the start row. False means that nothing could be placed, and it makes
// pasteRecords stop.
bool CKSTrackListWidget::pasteVideoRecord(const SKSClipRecord& record, int64_t timeMs,
                                          bool useSelectedRow)
{
    // Effect rows take the list rows from 1, so the video rows start right after them: with two
    // effect rows the topmost video row is 3.
    const int topVideoRow = effectRowCount() + 1;
    const int64_t room = recordRoom(record);
    CKSTrackWidget* start = m_mainRow;
    if (useSelectedRow && m_selectedRow &&
        (m_selectedRow->getTrackType() == Main || m_selectedRow->getTrackType() == Video))
        start = m_selectedRow;
    CKSTrackWidget* target = nullptr;
    // Row numbers fall towards the top of the list, so the search runs from the start row up to
    // the topmost video row. When a video row is selected, the rows below it, the main row
    // included, are not tried.
    for (int row = rowOfTrack(start); row >= topVideoRow && !target; --row) {
        CKSTrackWidget* widget = trackAt(row);
        if (!widget || !widget->track())
            continue;
        // The main row takes video records at its end, so it always has room.
        if (widget->isMainTrack ? record.kind == CKSClipWidget::VideoKind
                                : widget->getTrackType() == Video &&
                                      widget->canPasteAt(timeMs, room, record.subtype))
            target = widget;
    }
    if (!target) {
        if (CKSTrackWidget::s_videoTrackCount >= kClipboardMaxVideoRows) {
            (new CKSMsgDialog(tr("There are already 5 video tracks"), QString(), this))->exec();
            return false;
        }
        // The new row goes above all other video rows and just below the effect rows.
        // insertTrackRow also appends the model track the clip is added to.
        target = insertTrackRow(Video, topVideoRow, true);
        renumberRows();
    }
    auto* track = dynamic_cast<CKSVideoTrack*>(target->track());
    if (!track)
        return false;
    // The main row ignores the requested time and appends. The position then equals the track's
    // duration, so addRecordClip adds the clip there without staging it.
    const int64_t position = target->isMainTrack ? track->getDuration() : timeMs * 1000;
    auto* clip =
        dynamic_cast<CKSVideoClip*>(addRecordClip(track, record, position, [&](CKSClip* added) {
            CKSEngineManager::readClipXml(record, added);
        }));
    if (!clip)
        return false;
    qDebug() << "====vClip paste filter===" << clip->fxCount();
    const int64_t duration = record.length * 1000;
    // A video clip is switched on -1, so it takes the default branch whatever its subtype holds.
    // The other branches mark the clip as a carrier and add the object it carries at the same
    // position, for the record's length.
    switch (record.kind == CKSClipWidget::VideoKind ? -1 : record.subtype) {
    case CKSClipWidget::StickerSubtype:
        clip->carrierType = CKSVideoClip::CarriesSticker;
        CKSEngineManager::readStickerXml(record, track->addAnimatedSticker(position, duration,
                                                                           record.packageId, false,
                                                                           QString(), false));
        break;
    case CKSClipWidget::CaptionSubtype:
        clip->carrierType = CKSVideoClip::CarriesCaption;
        CKSEngineManager::readCaptionXml(record,
                                         track->addModularCaption(record.name, position, duration));
        break;
    case CKSClipWidget::RendererCaptionSubtype:
        clip->carrierType = CKSVideoClip::CarriesRendererCaption;
        if (CKSTrackCaption* caption = track->addModularCaption(record.name, position, duration)) {
            // The renderer is applied before the XML is read, so the copied settings are the last
            // to be written.
            caption->applyCaptionRenderer(record.packageId);
            CKSEngineManager::readCaptionXml(record, caption);
        }
        break;
    case CKSClipWidget::CompoundCaptionSubtype:
        clip->carrierType = CKSVideoClip::CarriesCompoundCaption;
        if (CKSTrackCompoundCaption* compound =
                track->addCompoundCaption(position, duration, record.packageId)) {
            compound->displayName = record.displayName;
            CKSEngineManager::readCompoundCaptionXml(record, compound);
        }
        break;
    default:
        clip->carrierType = CKSVideoClip::CarriesNothing;
        // Set after addRecordClip has read the clip's XML, so this path is the value that remains.
        clip->setAttachment("oriPath", record.mediaPath);
        break;
    }
    return true;
}

// Works like pasteVideoRecord for audio, but without a limit on rows: when no row has room, one is
// always made. False again ends the whole paste.
bool CKSTrackListWidget::pasteAudioRecord(const SKSClipRecord& record, int64_t timeMs,
                                          bool audioBelowMain)
{
    CKSTimeline* timeline = m_engineManager->currentTimeline.data();
    const int mainRow = rowOfTrack(m_mainRow);
    const int64_t room = recordRoom(record);
    CKSTrackWidget* target = nullptr;
    for (int64_t i = 0; timeline && i < timeline->audioTrackCount() && !target; ++i) {
        // Audio rows follow the main row directly: with the main row at 4 and two audio tracks,
        // rows 5 and 6 are tried in that order.
        CKSTrackWidget* widget = trackAt(mainRow + 1 + int(i));
        if (widget && widget->getTrackType() == Audio && widget->track() &&
            widget->canPasteAt(timeMs, room, record.subtype))
            target = widget;
    }
    // The new row goes either directly under the main row or last, just above the empty row at the
    // bottom of the list.
    if (!target)
        target = insertTrackRow(Audio, audioBelowMain ? mainRow + 1 : row(m_bottomNullItem), true);
    CKSTrack* track = target->track();
    if (!track)
        return false;
    CKSClip* clip = addRecordClip(track, record, timeMs * 1000, [&](CKSClip* added) {
        added->setAttachment("oriPath", record.mediaPath);
        CKSEngineManager::readClipXml(record, added);
    });
    return clip != nullptr;
}

// Adds effects to the timeline itself; the row is only a number kept in uiIndex, from which
// rebuildRows later makes the effect rows. The caller must have checked that there is a current
// timeline, since it is used here without a test.
bool CKSTrackListWidget::pasteEffectRecord(const SKSClipRecord& record, int64_t timeMs)
{
    CKSTimeline* timeline = m_engineManager->currentTimeline.data();
    int rowIndex = -1;
    for (int row = 1; row <= effectRowCount() && rowIndex < 0; ++row) {
        CKSTrackWidget* widget = trackAt(row);
        if (widget && widget->canPasteAt(timeMs, record.length, record.subtype))
            rowIndex = row;
    }
    if (rowIndex < 0) {
        // Inserting at row 1 pushes every other row down by one, and insertTrackRow renumbers the
        // tracks to match. The effects must therefore get their uiIndex after this step.
        insertTrackRow(Effect, 1, true);
        rowIndex = 1;
    }
    const int64_t position = timeMs * 1000;
    const int64_t duration = record.length * 1000;
    if (record.subtype == CKSClipWidget::AdjustSubtype) {
        // Chosen once, before the loop: all effects of one adjustment share the name, which marks
        // them as belonging together. Asking again inside the loop would give each its own number.
        const QString name = QString("filter%1").arg(nextAdjustFilterNumber());
        bool placed = false;
        for (int i = 0; i < record.effectNames.size(); ++i) {
            if (CKSTimelineFilter* fx = timeline->addBuiltinTimelineVideoFx(
                    position, duration, record.effectNames[i])) {
                CKSEngineManager::readTimelineFxXml(record, i, fx);
                fx->uiIndex = rowIndex;
                fx->setAttachment("Adjust", name);
                placed = true;
            }
        }
        // One effect placed is enough for success; names the timeline refuses are left out.
        return placed;
    }
    CKSTimelineFilter* fx = timeline->addPackagedTimelineVideoFx(position, duration, record.packageId);
    if (!fx)
        return false;
    CKSEngineManager::readTimelineFxXml(record, 0, fx);
    fx->uiIndex = rowIndex;
    fx->displayName = record.displayName;
    fx->uiType = record.subtype == CKSClipWidget::EffectSubtypeFx ? 0 : 1;
    return true;
}

// Sends each record to the method for its kind and answers how many were placed. All records are
// pasted at the same time, given in milliseconds. Without a current timeline nothing is done.
int CKSTrackListWidget::pasteRecords(int64_t timeMs, const QVector<SKSClipRecord>& records,
                                     bool useSelectedRow, bool audioBelowMain)
{
    CKSTimeline* timeline = m_engineManager->currentTimeline.data();
    if (!timeline)
        return 0;
    int placed = 0;
    for (const SKSClipRecord& record : records) {
        if (isFxRecord(record)) {
            // A failed effect adds 0 and the loop goes on, unlike a failed video or audio record,
            // which ends it. For a failing effect, a placed video, a failing audio and another
            // video, the answer is 1 and the last video is not tried.
            placed += pasteEffectRecord(record, timeMs);
            continue;
        }
        bool goOn = true;
        if (isVideoRecord(record))
            goOn = pasteVideoRecord(record, timeMs, useSelectedRow);
        else if (record.kind == CKSClipWidget::AudioKind)
            goOn = pasteAudioRecord(record, timeMs, audioBelowMain);
        else
            continue;
        if (!goOn)
            break;
        ++placed;
    }
    // The paste methods change the model but make no clip widgets, so the rows are rebuilt from it
    // once at the end. This also runs when nothing was placed, since a failed paste may already
    // have inserted a row.
    reloadFromTimeline(timeline);
    return placed;
}
