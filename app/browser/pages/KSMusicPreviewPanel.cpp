/*
 * Plays one audio file at a time in a small bar and keeps its button, labels and slider in step
 * with the engine. showMusic loads a file into the preview timeline, resets the shared position,
 * duration and playing state, then clicks the play button, so that loading, seeking and the user's
 * own click all go through on_btnPlayClicked. The engine's answers come back through the
 * onPlayback methods, which correct the same state. Pressing the slider holds off position reports
 * until the next click of the button. Times are in microseconds.
 */
#include "app/browser/pages/KSMusicPreviewPanel.h"

#include "app/panels/KSTimeText.h"
#include "app/player/KSPrograssSlider.h"
#include "app/shell/KSEngineManager.h"
#include "engine/streaming/livewindow/EkLiveWindowWidget.h"

#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMetaObject>
#include <QPushButton>
#include <QSpacerItem>
#include <QStackedLayout>

// The widgets are children of the panel or of its cover, so Qt deletes them; the destructor frees
// just this struct of pointers.
struct CKSMusicPreviewPanel::SLayout {
    QGridLayout* gridLayout = nullptr;
    QWidget* coverWidget = nullptr;
    QLabel* coverLabel = nullptr;
    QPushButton* playButton = nullptr;
    QLabel* titleLabel = nullptr;
    QPushButton* closeButton = nullptr;
    QLabel* currentTimeLabel = nullptr;
    QLabel* durationLabel = nullptr;
    CKSPrograssSlider* slider = nullptr;
    CEkLiveWindowWidget* liveWindow = nullptr;
};

namespace {

const char kZeroTime[] = "00:00:00";

} // namespace

CKSMusicPreviewPanel::CKSMusicPreviewPanel(QWidget* parent)
    : QFrame(parent), ui(new SLayout), engineManager(CKSEngineManager::getInstance())
{
    if (objectName().isEmpty())
        setObjectName("CKSMusicPreviewPanel");
    resize(461, 76);
    setWindowTitle(tr("Frame"));

    ui->gridLayout = new QGridLayout(this);
    ui->gridLayout->setObjectName("gridLayout");
    ui->gridLayout->setSpacing(10);
    ui->gridLayout->setContentsMargins(5, 5, 5, 5);

    ui->coverWidget = new QWidget(this);
    ui->coverWidget->setObjectName("widget_cover");
    ui->coverWidget->setFixedSize(60, 60);
    auto* coverLayers = new QStackedLayout(ui->coverWidget);
    // StackAll shows cover and button together, where the default mode would show one of them. The
    // current widget lies on top, so the button is made current below to stay clickable above the
    // picture.
    coverLayers->setStackingMode(QStackedLayout::StackAll);
    coverLayers->setContentsMargins(0, 0, 0, 0);
    ui->coverLabel = new QLabel(ui->coverWidget);
    ui->coverLabel->setObjectName("item_cover");
    ui->coverLabel->setAlignment(Qt::AlignCenter);
    ui->playButton = new QPushButton(ui->coverWidget);
    ui->playButton->setObjectName("btn_music_play");
    ui->playButton->setFixedSize(60, 60);
    coverLayers->addWidget(ui->coverLabel);
    coverLayers->addWidget(ui->playButton);
    coverLayers->setCurrentWidget(ui->playButton);
    ui->gridLayout->addWidget(ui->coverWidget, 0, 0, 2, 1);

    auto* titleRow = new QHBoxLayout;
    titleRow->setObjectName("horizontalLayout_3");
    ui->titleLabel = new QLabel(tr("name-singer"), this);
    ui->titleLabel->setObjectName("label_title");
    // A file's or the material centre's name, never markup.
    ui->titleLabel->setTextFormat(Qt::PlainText);
    ui->closeButton = new QPushButton(this);
    ui->closeButton->setObjectName("btn_close");
    ui->closeButton->setMaximumSize(18, 18);
    ui->closeButton->setIcon(QIcon(":/res/images/common/btn_close.png"));
    titleRow->addWidget(ui->titleLabel);
    titleRow->addItem(new QSpacerItem(194, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    titleRow->addWidget(ui->closeButton);
    ui->gridLayout->addLayout(titleRow, 0, 1);

    auto* timeRow = new QHBoxLayout;
    timeRow->setObjectName("horizontalLayout_2");
    auto* times = new QHBoxLayout;
    times->setObjectName("horizontalLayout");
    times->setSpacing(10);
    ui->currentTimeLabel = new QLabel(tr("00:00:00:00"), this);
    ui->currentTimeLabel->setObjectName("label_curTime");
    ui->currentTimeLabel->setFixedWidth(78);
    ui->currentTimeLabel->setStyleSheet("color: rgb(20, 141, 254);");
    auto* line = new QFrame(this);
    line->setObjectName("line");
    line->setFrameShape(QFrame::VLine);
    line->setFrameShadow(QFrame::Plain);
    line->setMaximumHeight(18);
    line->setStyleSheet("color: #56565A");
    ui->durationLabel = new QLabel(tr("00:00:00:00"), this);
    ui->durationLabel->setObjectName("label_duration");
    ui->durationLabel->setFixedWidth(78);
    times->addWidget(ui->currentTimeLabel);
    times->addWidget(line);
    times->addWidget(ui->durationLabel);
    timeRow->addLayout(times);
    ui->slider = new CKSPrograssSlider(this);
    ui->slider->setObjectName("slider_prograss");
    ui->slider->setOrientation(Qt::Horizontal);
    ui->slider->setStep(1000);
    timeRow->addWidget(ui->slider);
    ui->liveWindow = new CEkLiveWindowWidget(this);
    ui->liveWindow->setObjectName("audioLiveWindow");
    ui->liveWindow->hide();
    timeRow->addWidget(ui->liveWindow);
    ui->gridLayout->addLayout(timeRow, 1, 1);

    // Joins the clicked signal of btn_close to on_btn_close_clicked by name, so it must run after
    // the children exist and have their object names. The play button's name does not match its
    // slot, hence the explicit connection.
    QMetaObject::connectSlotsByName(this);
    connect(ui->playButton, &QPushButton::clicked, this, &CKSMusicPreviewPanel::on_btnPlayClicked);
    connect(ui->slider, &CKSPrograssSlider::sliderValueChanged, this,
            &CKSMusicPreviewPanel::on_prograssValueChanged);
    connect(ui->slider, &QSlider::sliderPressed, this, &CKSMusicPreviewPanel::on_prograssPressed);
    showPlayIcon();
}

CKSMusicPreviewPanel::~CKSMusicPreviewPanel()
{
    delete ui;
}

void CKSMusicPreviewPanel::showPlayIcon()
{
    ui->playButton->setIcon(QIcon(playing ? ":/res/images/monitor/btn_pause.png"
                                          : ":/res/images/monitor/btn_play.png"));
}

void CKSMusicPreviewPanel::showMusic(const SKSAssetItemInfo& info)
{
    // A second request for the loaded file acts as play or pause. A bar that is not visible loads
    // the file afresh instead.
    if (isVisible() && info.filePath == currentPath) {
        ui->playButton->click();
        return;
    }
    CKSTimeline* timeline = engineManager->createAudioPreviewTimeline(info, ui->liveWindow);
    previewTimeline = engineManager->audioPreviewTimeline();
    if (!timeline || !engineManager->connectTimelineWithLiveWindow(timeline, ui->liveWindow))
        return;
    // Must be false before the click at the end of this method, which toggles: from true it would
    // stop instead of start.
    playing = false;
    currentPath = info.filePath;

    const QFileInfo file(info.filePath);
    // The suffix is added after eliding, so it stays readable; at the initial width of 461 the
    // base name gets 301 pixels. baseName ends at the first dot and suffix starts after the last,
    // so song.live.mp3 reads song.mp3.
    QString title = ui->titleLabel->fontMetrics().elidedText(file.baseName(), Qt::ElideRight,
                                                            width() - 160) +
                    "." + file.suffix();
    if (!info.name.isEmpty())
        title += " - " + info.name;
    ui->titleLabel->setText(title);

    position = 0;
    ui->currentTimeLabel->setText(kZeroTime);
    duration = info.duration;
    ui->durationLabel->setText(formatDurationHMS(duration));
    ui->slider->setPrograssRange(0, duration);
    ui->coverLabel->setPixmap(info.cover);
    // Comes last because the click runs on_btnPlayClicked at once, and that hands position and
    // duration to the engine.
    ui->playButton->click();
}

void CKSMusicPreviewPanel::on_btnPlayClicked()
{
    // A click ends a drag, whether it comes from the user or from on_prograssValueChanged, and
    // lets position reports through again.
    dragging = false;
    // The strong reference keeps the timeline alive during the call. It is null once the engine
    // manager has dropped the timeline, and then play does not start.
    const QSharedPointer<CKSTimeline> timeline = previewTimeline.toStrongRef();
    const bool wasPlaying = playing;
    playing = !playing;
    if (wasPlaying) {
        engineManager->stop(0);
    } else if (!timeline ||
               !engineManager->playbackTimeline(timeline.data(), position, duration, 1, 1, 0)) {
        // The start failed, so the flip is taken back and the next click tries again.
        playing = false;
        return;
    }
    showPlayIcon();
}

void CKSMusicPreviewPanel::on_prograssPressed()
{
    dragging = true;
}

void CKSMusicPreviewPanel::on_prograssValueChanged(int64_t value)
{
    // Stored before the click below, because a start from that click begins at this position.
    position = value;
    if (const QSharedPointer<CKSTimeline> timeline = previewTimeline.toStrongRef())
        engineManager->seekTimeline(timeline.data(), value, 1, 0);
    ui->playButton->click();
}

void CKSMusicPreviewPanel::on_btn_close_clicked()
{
    if (isHidden())
        return;
    if (playing) {
        engineManager->stop(0);
        playing = false;
        showPlayIcon();
    }
    dragging = false;
    position = 0;
    duration = 0;
    // Without a path the next showMusic of the same file loads it again instead of toggling. The
    // visibility test there would not be enough, as the bar is collapsed to no height rather than
    // hidden.
    currentPath.clear();
    ui->currentTimeLabel->setText(kZeroTime);
    ui->durationLabel->setText(kZeroTime);
    ui->slider->setPrograssValue(0);
    setFixedHeight(0);
}

void CKSMusicPreviewPanel::onPlaybackStopped()
{
    // The position is left alone, so the next click plays on from where it stopped.
    playing = false;
    showPlayIcon();
}

void CKSMusicPreviewPanel::onPlaybackFinished()
{
    playing = false;
    showPlayIcon();
    // The next play begins at 0 while label and slider rest at the end. The label uses the
    // duration's own formatter, so both labels read the same.
    position = 0;
    ui->currentTimeLabel->setText(formatDurationHMS(duration));
    ui->slider->setPrograssValue(duration);
}

void CKSMusicPreviewPanel::onPlaybackPosition(qint64 timeUs)
{
    // A report during a drag would pull the slider away from the pointer.
    if (dragging)
        return;
    // A report means the engine is running even if this flag was cleared, so flag and icon follow
    // the engine.
    if (!playing) {
        playing = true;
        showPlayIcon();
    }
    position = timeUs;
    ui->currentTimeLabel->setText(formatTimeHMS(timeUs));
    ui->slider->setPrograssValue(timeUs);
}

#include "moc_KSMusicPreviewPanel.cpp"
