#include "app/player/KSGraphicsScene.h"
#include "app/player/KSPlayerPanelForm.h"
#include "app/player/KSPlayerRatio.h"
#include "app/player/controls/KSCustomeComboBox.h"
#include "app/shell/KSEngineManager.h"
#include "app/shell/KSPreviewSize.h"
#include "app/timeline/KSClip.h"
#include "app/timeline/KSTimeline.h"
#include "app/timeline/KSVideoTrack.h"
#include "engine/media/probing/EkMediaStreamInfo.h"
#include "engine/streaming/context/EkStreamingContext.h"
#include "engine/streaming/livewindow/EkLiveWindowWidget.h"

#include <QDebug>
#include <QGraphicsView>
#include <QIcon>
#include <QSignalBlocker>
#include <QTimer>

namespace {
constexpr int kAfterRatioChangeDelayMs = 200;
constexpr int kRatioProxyModeLiveWindow = 1;
// Video track 1 holds the main content; its first clip is the "original".
constexpr unsigned kRatioMainTrack = 1;
} // namespace

void CKSPlayerPanel::on_ratioBoxChange(const QString& strText)
{
    CKSTimeline* timeline = m_currentTimeline;
    if (!timeline || strText.isEmpty())
        return;
    qDebug().noquote() << "select text:" + strText;
    const int type = m_comboBoxRatio->currentData().toInt();
    const int index = m_comboBoxRatio->currentIndex();
    if (index != 0) {
        m_comboBoxRatio->setItemIcon(index, QIcon());
        m_comboBoxRatio->setLastIndex(index);
    }
    const QSize size = ratioVideoSize(type);
    // Without a picture to follow (no main clip, or one that cannot be
    // read) the timeline keeps its size and nothing is recorded.
    if (size.isEmpty())
        return;
    timeline->changeVideoSize(size.width(), size.height(), 1);
    const SEkVideoResolution& video = timeline->videoResolution();
    qDebug().noquote()
        << QString("timeline w/h:[%1-%2]").arg(video.imageWidth).arg(video.imageHeight);
    // The preview is drawn for the live window's size at the seek: the
    // window takes the new shape first, else a picture drawn for the old
    // one (a narrow portrait, say) stays enlarged and blurred until the next
    // seek.
    layoutLiveWindow(type);
    m_engineManager->seekTimeline(timeline, m_currentTime, kRatioProxyModeLiveWindow, 0);
    // The timeline has its new size now: recorded later, an undo in between
    // would take back the edit before and the late step drop the redo.
    m_engineManager->saveCurrentOperator("timelime ratio change");
    QTimer::singleShot(kAfterRatioChangeDelayMs, this, [this] { syncOverlay(); });
}

void CKSPlayerPanel::onChoseComboBoxItem(const QString& strText)
{
    m_comboBoxRatio->setCurrentText(strText);
}

QSize CKSPlayerPanel::ratioVideoSize(int type)
{
    return type == KSRatioOriginal ? firstClipVideoSize() : KSFixedRatioVideoSize(type);
}

QSize CKSPlayerPanel::firstClipVideoSize()
{
    CKSVideoTrack* track =
        m_currentTimeline ? m_currentTimeline->getVideoTrackByIndex(kRatioMainTrack) : nullptr;
    CKSClip* clip = track ? track->getClipByIndex(0) : nullptr;
    if (!clip || clip->currentPath.isEmpty())
        return {};
    CEkStreamingContext* context = m_engineManager->streamingContext();
    SEkAVFileInfo info;
    if (!context || !context->getAVFileInfo(clip->currentPath, &info, 0, nullptr)) {
        qDebug().noquote() << "file is not supported: " + clip->currentPath.toQString();
        return {};
    }
    if (info.mediaType != EkAVFileTypeVideo && info.mediaType != EkAVFileTypeImage) {
        qDebug().noquote() << "file type is not supported: " + QString::number(info.mediaType);
        return {};
    }
    const SEkVideoStreamInfo& stream = info.videoStreamInfo;
    return KSOriginalVideoSize(KSShownWidth(stream.width, stream.pixelAspectRatio), stream.height,
                               stream.displayRotation);
}

void CKSPlayerPanel::layoutLiveWindow(int type)
{
    CEkLiveWindowWidget* live = liveWindow();
    live->setGeometry(KSLiveWindowGeometry(type, size()));
    m_graphicsView->setGeometry(0, 0, live->width(), live->height());
    m_graphicsScene->setSceneRect(m_graphicsView->geometry());
}

void CKSPlayerPanel::syncRatioWithTimeline()
{
    CKSTimeline* timeline = m_currentTimeline;
    if (!timeline)
        return;
    const SEkVideoResolution& video = timeline->videoResolution();
    const KSRatioType type = KSRatioTypeOfSize(int(video.imageWidth), int(video.imageHeight));
    {
        const QSignalBlocker blocker(m_comboBoxRatio);
        m_comboBoxRatio->setCurrentIndex(m_comboBoxRatio->findData(type));
    }
    layoutLiveWindow(type);
}
