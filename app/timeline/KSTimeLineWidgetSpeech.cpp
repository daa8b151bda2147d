// Captions from speech: the main track's sound recognised by the identify
// helper and put as captions on a row of their own, which goes again when
// the main track's timing changes under it.
#include "app/player/dialogs/KSReminderWidget.h"
#include "app/player/dialogs/KSWaitingDialog.h"
#include "app/player/speech/KSSpeechResult.h"
#include "app/player/speech/KSVoiceIdentifyHelper.h"
#include "app/player/speech/KSVoiceParam.h"
#include "app/shell/KSEngineManager.h"
#include "app/timeline/KSClipWidget.h"
#include "app/timeline/KSTimeLineWidget.h"
#include "app/timeline/KSTrackCaption.h"
#include "app/timeline/KSTrackWidget.h"
#include "app/timeline/KSVideoClip.h"
#include "app/timeline/KSVideoTrack.h"

#include <QDebug>

namespace {

const char kSpeechTrackMarker[] = "identiftyCaption";
const char kRecognisedClipMarker[] = "captionIdentifyClip";
const char kSpeechCaptionMarker[] = "identify";
const char kSpeechCarrierImage[] = ":/default_transparent.png";

// How far below the frame's centre a subtitle sits, as a share of its height.
constexpr double kSubtitleDrop = 400.0 / 1080.0;

// One recognised sentence as a caption over a transparent carrier clip; false
// when the track refuses either.
bool addSpeechCaption(CKSVideoTrack* track, const SKSCaptionSegment& sentence, int videoHeight)
{
    const int64_t start = int64_t(sentence.start) * 1000;
    const int64_t duration = int64_t(sentence.duration) * 1000;
    auto* carrier =
        dynamic_cast<CKSVideoClip*>(track->addClip(kSpeechCarrierImage, start, 0, duration));
    if (!carrier)
        return false;
    carrier->carrierType = CKSVideoClip::CarriesSpeechCaption;
    CKSTrackCaption* caption = track->addModularCaption(sentence.text, start, duration);
    if (!caption) {
        // No carrier without what it carries.
        track->removeClip(unsigned(carrier->getIndex()), true);
        return false;
    }
    caption->setScaleX(0.3f);
    caption->setScaleY(0.3f);
    // Subtitles sit low in the picture: 400 lines below the centre of a
    // 1080-line frame, the same share of any other height. A fixed 400 put
    // them below the bottom edge of anything shorter than 800 lines.
    caption->setCaptionTranslation(QPointF(0, -kSubtitleDrop * videoHeight));
    caption->setAttachment(kSpeechCaptionMarker, "true");
    caption->setScaleX(0.4f);
    caption->setScaleY(0.4f);
    caption->translateCaption(QPointF(0, float(-2.0 / videoHeight)));
    return true;
}

} // namespace

void CKSTimeLineWidget::setSpeechRecognizer(std::shared_ptr<IKSSpeechRecognizer> recognizer)
{
    m_speechRecognizer = std::move(recognizer);
}

void CKSTimeLineWidget::onIdentifyCaption(bool bIsdelete)
{
    if (bIsdelete)
        removeSpeechCaptionTracks();
    // A draft without clips has nothing to listen to, as one whose clips
    // hold no sound: both are told so.
    auto askForAudio = [this] {
        auto* toast = new CKSReminderWidget(
            tr("Please open audio or add audio, in the identification!"), this);
        toast->showReminder();
    };
    CKSTimeline* timeline = m_timeline.data();
    if (!timeline) {
        askForAudio();
        return;
    }

    QList<CKSVoiceParam*> params;
    if (CKSVideoTrack* main = timeline->getVideoTrackByIndex(1)) {
        for (unsigned i = 0; i < main->clipCount(); ++i) {
            CKSClip* clip = main->getClipByIndex(i);
            if (!clip)
                continue;
            auto* param = new CKSVoiceParam(this);
            param->readClip(clip);
            params.append(param);
        }
    }
    if (!m_voiceHelper) {
        m_voiceHelper = new CKSVoiceIdentifyHelper(this, m_speechRecognizer);
        connect(m_voiceHelper, &CKSVoiceIdentifyHelper::signalIdentifyFinish, this,
                &CKSTimeLineWidget::onidentifyAudioFinish, Qt::QueuedConnection);
        m_voiceHelper->loginSpeechService();
    }
    // The previous run's parameters have served; the helper does not own them.
    qDeleteAll(m_voiceParams);
    m_voiceParams = params;
    m_voiceHelper->params = params;
    m_voiceHelper->cancelled = false;

    if (!m_voiceHelper->convertFile()) {
        askForAudio();
        return;
    }
    closeWaitingDialog();
    m_waitingDialog = new CKSWaitingDialog(tr("Caption identify..."), this);
    connect(m_waitingDialog, &CKSWaitingDialog::signalbtnCancelclicked, this,
            &CKSTimeLineWidget::onCancelIdentifyCaption);
    m_waitingDialog->show();
}

void CKSTimeLineWidget::onCancelIdentifyCaption()
{
    if (m_voiceHelper)
        m_voiceHelper->cancelled = true;
    closeWaitingDialog();
}

void CKSTimeLineWidget::closeWaitingDialog()
{
    if (!m_waitingDialog)
        return;
    m_waitingDialog->close();
    m_waitingDialog->deleteLater();
    m_waitingDialog = nullptr;
}

void CKSTimeLineWidget::onidentifyAudioFinish(quint64 run)
{
    CKSTimeline* timeline = m_timeline.data();
    // A run cancelled after its last piece was recognised still reports, and
    // its report can arrive after the next run has started: that run's
    // results are not yet there, nor is its wait over.
    if (!timeline || !m_voiceHelper || !m_voiceHelper->isCurrent(run))
        return;
    if (CKSVideoTrack* main = timeline->getVideoTrackByIndex(1))
        for (unsigned i = 0; i < main->clipCount(); ++i)
            if (CKSClip* clip = main->getClipByIndex(i))
                clip->setAttachment(kRecognisedClipMarker, "true");

    QList<SKSCaptionSegment> sentences;
    for (const CKSSpeechResult* result : qAsConst(m_voiceHelper->results)) {
        if (result)
            sentences += result->captionSegments();
        qDebug() << "captions from speech: sentences so far" << sentences.size();
    }
    if (sentences.isEmpty()) {
        closeWaitingDialog();
        auto* toast = new CKSReminderWidget(tr("Caption not recognized!"), this);
        toast->showReminder();
        return;
    }

    const int videoHeight = int(timeline->videoResolution().imageHeight);
    m_identifying = true;
    CKSTrackWidget* row =
        m_trackList->insertTrackRow(Video, m_trackList->rowOfTrack(m_trackList->mainRow()), true);
    auto* track = row ? dynamic_cast<CKSVideoTrack*>(row->track()) : nullptr;
    int made = 0;
    if (track) {
        track->setAttachment(kSpeechTrackMarker, "true");
        for (const SKSCaptionSegment& sentence : qAsConst(sentences))
            if (!sentence.text.isEmpty())
                made += addSpeechCaption(track, sentence, videoHeight > 0 ? videoHeight : 1);
    }
    else {
        qWarning() << "captions from speech: no row for the captions";
    }
    if (track && made == 0) {
        // No sentence became a caption: no empty speech row stays behind.
        timeline->removeVideoTrack(unsigned(track->getIndex()));
        m_trackList->reloadFromTimeline(timeline);
        row = nullptr;
    }
    if (row)
        row->rebuildClipWidgets();
    if (made > 0)
        m_engineManager->saveCurrentOperator("add identifyCaption");
    closeWaitingDialog();
    auto* toast = new CKSReminderWidget(made > 0 ? tr("Caption recognition generated successfully!")
                                                 : tr("Caption not recognized!"),
                                        this);
    toast->showReminder();
    m_identifying = false;
    emit setCurrentTimeline(timeline, needleEdgeTime() * 1000);
    emit signalTimelineUpdate(timeline, CKSTrackWidget::curClipWidget());
}

void CKSTimeLineWidget::removeSpeechCaptionTracks()
{
    CKSTimeline* timeline = m_timeline.data();
    if (!timeline)
        return;
    bool removed = false;
    // The index is examined again after a removal, as the next track moved
    // into it.
    const int64_t count = timeline->videoTrackCount();
    for (int64_t i = 0; i < count && i < timeline->videoTrackCount();) {
        CKSVideoTrack* track = timeline->getVideoTrackByIndex(unsigned(i));
        if (track && !track->getAttachment(kSpeechTrackMarker).isEmpty() &&
            timeline->removeVideoTrack(unsigned(i))) {
            removed = true;
            continue;
        }
        ++i;
    }
    if (removed)
        m_trackList->reloadFromTimeline(timeline);
}

void CKSTimeLineWidget::onModifyIdentifyCaption(CKSClipWidget* clipWidget)
{
    CKSTrackWidget* row = clipWidget ? clipWidget->trackWidget() : nullptr;
    if (!row || !row->track() || clipWidget->getClipWidgetType() != CKSClipWidget::VideoKind)
        return;
    if (row->isMainTrack) {
        removeSpeechCaptionTracks();
        return;
    }
    const int index = row->indexOfClipWidget(clipWidget);
    CKSClip* clip = index >= 0 ? row->track()->getClipByIndex(unsigned(index)) : nullptr;
    if (clip && clip->getAttachment(kRecognisedClipMarker) == QLatin1String("true"))
        removeSpeechCaptionTracks();
}
