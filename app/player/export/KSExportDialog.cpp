/*
 * Takes one export from its settings to its outcome. The constructor fills the form, and a click
 * on Export checks the name, turns the lists' choices into a request and hands it to the engine
 * manager. From then on control comes from outside: progress reports move the bar and the
 * remaining time, and one finish report swaps the progress view for the result. The compiling flag
 * links these steps, since it decides whether closing the dialog closes at once or asks first.
 */
#include "app/player/export/KSExportDialog.h"

#include "app/browser/tiles/KSElidedLabel.h"
#include "app/panels/KSTimeText.h"
#include "app/player/dialogs/KSFileDialogs.h"
#include "app/player/dialogs/KSMsgDialog.h"
#include "app/player/dialogs/KSReminderWidget.h"
#include "app/player/export/KSExportDialogForm.h"
#include "app/player/export/KSExportSettings.h"
#include "app/shell/KSEngineManager.h"
#include "app/timeline/KSTimeline.h"
#include "engine/export/EkFFMpegWriterSettings.h"
#include "engine/streaming/writer/EkStreamingFileWriter.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QStandardPaths>
#include <QUrl>
#include <QVBoxLayout>

namespace {

// The remaining time is first worked out after this long a run.
constexpr qint64 kRateSampleDelayMs = 500;
// Keeps the output at the computed size even where it is larger than the
// timeline's own.
constexpr int kKeepComputedSizeFlag = 2048;

// Pads to two digits, 5 to "05"; a larger value keeps all its digits, so 100 hours would read
// "100".
QString exportTwoDigits(int value)
{
    return QString("%1").arg(value, 2, 10, QChar('0'));
}

// Looked up anew on each call, and null when there is no current timeline, so callers test it
// first.
CKSTimeline* currentTimeline()
{
    return CKSEngineManager::getInstance()->currentTimeline.data();
}

// What the user reads when an export ended without a complete file.
QString failureText(int resultCode, const QString& errorText)
{
    // Only the source and frame failures put the error text into the message. A completed export
    // would fall to the default, so the caller must sort that case out beforehand.
    switch (resultCode) {
    case EkCompileStoppedEarly:
        return CKSExportDialog::tr("Export stopped before the end");
    case EkCompileWriterStartRefused:
        return CKSExportDialog::tr("Export failed: the file cannot be created");
    case EkCompileSourceFailed:
        return CKSExportDialog::tr("Export failed: cannot read %1").arg(errorText);
    case EkCompileFrameFailed:
        return CKSExportDialog::tr("Export failed: the pictures of %1 could not be made")
            .arg(errorText);
    default:
        return CKSExportDialog::tr("Export failed: the file cannot be written");
    }
}

} // namespace

// 3725 gives h 1, m 62 % 60 = 2 and s 5, so "01:02:05". The hours are not wrapped at a day.
QString secondsToTimeText(int seconds)
{
    const int h = seconds / 3600;
    const int m = (seconds / 60) % 60;
    const int s = seconds % 60;
    if (h > 0)
        return QString("%1:%2:%3").arg(exportTwoDigits(h), exportTwoDigits(m), exportTwoDigits(s));
    return QString("00:%1:%2").arg(exportTwoDigits(m), exportTwoDigits(s));
}

CKSExportDialog::CKSExportDialog(QImage cover, QWidget* parent, QString name)
    : QDialog(parent), ui(new Form)
{
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setAttribute(Qt::WA_TranslucentBackground);
    // The dialog has to be created with new, and nobody may keep using it after it is closed.
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(true);
    // The pointers in ui are null until this has run, so each line below that uses them depends on
    // it.
    setupForm();

    ui->mainLayout->setContentsMargins(20, 20, 20, 20);
    // Replaces the minimum size from setupForm, and must come before the cover is scaled, which
    // reads the label's size.
    ui->cover->setFixedSize(320, 180);
    // The "#cover" style rule below finds the label by this name.
    ui->cover->setObjectName("cover");
    ui->container_btn->hide();

    const QString movies = QStandardPaths::writableLocation(QStandardPaths::MoviesLocation);
    QDir().mkpath(movies);
    ui->lineEdit_Path->setText(movies);
    ui->lineEdit->setText(name);

    // Called by hand because the lists are not connected yet; it also fills the duration label.
    ui->label_size->setText(estimatedSizeText());

    ui->cover->setStyleSheet("#cover{background-color:black;}");
    // Without a cover the label shows black, not its placeholder text.
    ui->cover->setPixmap(cover.isNull() ? QPixmap()
                                        : QPixmap::fromImage(cover.scaled(
                                              ui->cover->size(), Qt::KeepAspectRatio)));

    // These three slots do not follow the on_object_signal naming that connectSlotsByName looks
    // for, so they are connected explicitly.
    connect(ui->comboBox_rate, SIGNAL(currentIndexChanged(int)), this,
            SLOT(on_coderateBoxChange(int)));
    connect(ui->comboBox_fps, SIGNAL(currentIndexChanged(int)), this, SLOT(on_fpsBoxChange(int)));
    connect(ui->comboBox_res, SIGNAL(currentIndexChanged(int)), this, SLOT(on_resBoxChange(int)));

    ui->stackedWidget->setCurrentWidget(ui->page_setting);

    // A click on a button or a list then leaves the keyboard focus in the name or folder field.
    for (QWidget* child : findChildren<QWidget*>()) {
        if (qobject_cast<QAbstractButton*>(child) || qobject_cast<QComboBox*>(child))
            child->setFocusPolicy(Qt::NoFocus);
    }
}

CKSExportDialog::~CKSExportDialog()
{
    // Frees only the struct of pointers; the widgets are deleted as children of the dialog.
    delete ui;
}

// Without a timeline the duration counts as 0, which gives "0 Kb", and the duration label keeps
// its text. The audio rate is asked for with an empty map because the request sets no audio option
// either.
QString CKSExportDialog::estimatedSizeText()
{
    int64_t duration = 0;
    if (CKSTimeline* timeline = currentTimeline()) {
        duration = timeline->getDuration();
        ui->label_duration->setText(durationLabelText(duration));
    }
    const int64_t bytes =
        KSEstimatedExportBytes(KSExportBitrate(ui->comboBox_rate->currentIndex()),
                               EkWriterAudioBitrate(EkVariantMap()), duration);
    return KSExportSizeText(bytes);
}

QString CKSExportDialog::durationLabelText(int64_t duration)
{
    // The timeline's duration arrives rounded down (a 15 s edit as 14.999 s);
    // the label counts the seconds the player's clock shows for it.
    const int64_t t = displayedDurationSeconds(duration) % 86400;
    const int64_t h = t / 3600;
    // Evaluated from left to right: 3725 % 3600 is 125, and 125 / 60 is 2 minutes.
    const int64_t m = t % 3600 / 60;
    const int64_t s = t % 60;
    QString text;
    if (h)
        text += QString::number(h) + "h";
    if (m)
        text += QString::number(m) + "min";
    // Zero seconds are written only when no other unit was, so an empty timeline still reads "0s".
    if (s || text.isEmpty())
        text += QString::number(s) + "s";
    return text;
}

// The format's suffix is added whatever the name holds: "clip.mp4" with mp4 chosen becomes
// "clip.mp4.mp4".
QString CKSExportDialog::outputPath() const
{
    return ui->lineEdit_Path->text() + "/" + ui->lineEdit->text() + "." +
           ui->comboBox_format->currentText();
}

SKSExportRequest CKSExportDialog::exportRequest(const CKSTimeline& timeline) const
{
    SKSExportRequest request;
    // The chosen container reaches the engine only as this path's suffix; no configuration entry
    // carries it.
    request.path = outputPath();
    const SEkVideoResolution& video = timeline.videoResolution();
    request.height =
        KSExportOutputHeight(KSExportResolutionHeight(ui->comboBox_res->currentIndex()),
                             video.imageWidth, video.imageHeight);
    // The frame rate is passed as a fraction, 30 over 1 for "30fps".
    request.configuration[CEkString("fps-num")] =
        CEkVariant(KSExportFrameRate(ui->comboBox_fps->currentIndex()));
    request.configuration[CEkString("fps-den")] = CEkVariant(1);
    request.configuration[CEkString("video-bitrate")] =
        CEkVariant(KSExportBitrate(ui->comboBox_rate->currentIndex()));
    // The encoder is held to the chosen bit rate, so that the choice means
    // what it says and the size estimate holds.
    request.configuration[CEkString(EkWriterOptionEncoderMode)] = CEkVariant(CEkString("abr"));
    request.flags = kKeepComputedSizeFlag;
    return request;
}

// Nothing on screen changes until the checks and the overwrite question are passed, so each early
// return leaves the settings as they were.
void CKSExportDialog::on_btn_Export_clicked()
{
    CKSEngineManager* manager = CKSEngineManager::getInstance();
    CKSTimeline* timeline = manager->currentTimeline.data();
    if (!timeline)
        return;
    if (ui->lineEdit->text().isEmpty()) {
        (new CKSReminderWidget(tr("The name cannot be empty!"), this))->showReminder();
        return;
    }
    // The name is a file's in the chosen folder, not a path below it.
    if (ui->lineEdit->text().contains('/')) {
        (new CKSReminderWidget(tr("The name cannot contain \"/\"!"), this))->showReminder();
        return;
    }
    const SKSExportRequest request = exportRequest(*timeline);
    if (QFile::exists(request.path)) {
        auto* question =
            new CKSMsgDialog(tr("File already exists. Do you want to overwrite it?"), "", this);
        // Any answer but 1 keeps the existing file and returns to the settings.
        if (question->exec() != 1)
            return;
    }

    ui->stackedWidget->setCurrentWidget(ui->page_progress);
    ui->contianer_info->hide();
    ui->btn_Export->hide();
    ui->label_fullName->setWholeText(ui->lineEdit->text() + "." +
                                         ui->comboBox_format->currentText(),
                                     ui->stackedWidget->width());

    // Until the export has run half a second and reported progress, a third
    // of the duration is the guess.
    progressRate = 0.0f;
    exportClock.start();
    const int64_t duration = timeline->getDuration();
    // Microseconds to seconds and the division by three in one step: 90 s is 90000000, which gives
    // 30 and "00:00:30".
    ui->label_remains->setText(secondsToTimeText(int(duration / 3000000)));

    if (!manager->compileTimeline(timeline, 0, duration, request.path, request.height,
                                  request.configuration, request.flags)) {
        showSettingsPage();
        (new CKSReminderWidget(tr("The export could not be started!"), this))->showReminder();
        return;
    }
    // Set only after the engine has accepted, so that after a refused start the dialog still
    // closes without a question.
    compiling = true;
}

// Undoes the three changes made before the start, so the user can alter the settings and try
// again. Cancel was never hidden.
void CKSExportDialog::showSettingsPage()
{
    ui->stackedWidget->setCurrentWidget(ui->page_setting);
    ui->contianer_info->show();
    ui->btn_Export->show();
}

void CKSExportDialog::on_btn_Cancel_clicked()
{
    reject();
}

void CKSExportDialog::reject()
{
    if (!compiling) {
        QDialog::reject();
        return;
    }
    // Kept in a member so that onCompileFinished can dismiss the question if the export ends while
    // it is open.
    stopQuestion = new CKSMsgDialog(tr("Are you sure to stop timeline compiling?"),
                                    tr("click OK button to stop video compiling"), this);
    stopQuestion->resize(360, 150);
    // exec() runs its own event loop, so reports keep arriving. An export that ends meanwhile
    // rejects the question, the answer is then not 1, and the dialog stays open to show the
    // outcome.
    const int answer = stopQuestion->exec();
    stopQuestion = nullptr;
    if (answer == 1) {
        CKSEngineManager::getInstance()->stop(0);
        // Not reject(), which would ask again while compiling is still set.
        accept();
    }
}

void CKSExportDialog::on_btn_Browse_clicked()
{
    const QString folder = selectExportPath(ui->lineEdit_Path->text());
    // An empty result leaves the folder unchanged.
    if (!folder.isEmpty())
        ui->lineEdit_Path->setText(folder);
}

void CKSExportDialog::on_btn_closeDlg_clicked()
{
    accept();
}

void CKSExportDialog::on_btn_open_clicked()
{
    // Copied before accept(), because the dialog deletes itself on closing and ui must not be read
    // after that.
    const QString folder = ui->lineEdit_Path->text();
    accept();
    QDesktopServices::openUrl(QUrl::fromLocalFile(folder));
}

void CKSExportDialog::on_coderateBoxChange(int)
{
    calculateEstimatedsize();
}

void CKSExportDialog::calculateEstimatedsize()
{
    ui->label_size->setText(estimatedSizeText());
}

// The estimate depends on bit rate and duration alone, so a new frame rate or resolution leaves
// the size as it was.
void CKSExportDialog::on_fpsBoxChange(int)
{
    calculateEstimatedsize();
}

void CKSExportDialog::on_resBoxChange(int)
{
    calculateEstimatedsize();
}

void CKSExportDialog::onCompileProgress(int percent)
{
    ui->label_info->setText(QString::number(percent) + "%");
    ui->progressBar->setValue(percent);
    // The pace so far predicts the rest. A pace taken once, early, would
    // carry the start-up's cost and a whole percent's rounding to the end:
    // a long export reports no percent in its first half second at all.
    const qint64 elapsedMs = exportClock.elapsed();
    // 20 percent after 4000 ms is 5 percent per second, which leaves 80 / 5 = 16 s. Requiring a
    // percent above 0 keeps the rate from becoming 0.
    if (elapsedMs >= kRateSampleDelayMs && percent > 0)
        progressRate = float(percent) * 1000.0f / float(elapsedMs);
    // While no rate is known this avoids a division by zero and leaves the first guess on the
    // label.
    if (progressRate != 0.0f)
        ui->label_remains->setText(secondsToTimeText(int((100 - percent) / progressRate)));
}

void CKSExportDialog::onCompileFinished(int resultCode, const QString& errorText)
{
    if (stopQuestion) {
        // Makes the waiting exec() in reject() return without stopping anything, as there is
        // nothing left to stop.
        stopQuestion->reject();
        stopQuestion = nullptr;
    }
    compiling = false;
    ui->container_progress->hide();
    const bool complete = resultCode == EkCompileCompleted;
    // This label lies outside the container hidden above, so it can carry the outcome.
    ui->label_info->setText(complete ? tr("finised") : failureText(resultCode, errorText));
    ui->btn_Cancel->hide();
    // Decided before the container is shown, so a failed export never shows the button.
    ui->btn_open->setVisible(complete);
    ui->container_btn->show();
}

// The window has no frame to drag it by, so the dialog moves itself. The offset is the cursor's
// distance from the window's corner: a press at (130, 115) on a window at (100, 100) stores (30,
// 15).
void CKSExportDialog::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        dragging = true;
        dragOffset = event->globalPos() - pos();
    }
    QWidget::mousePressEvent(event);
}

// Subtracting the stored offset keeps the grabbed point under the cursor.
void CKSExportDialog::mouseMoveEvent(QMouseEvent* event)
{
    if (dragging && dragOffset.x() != 0 && dragOffset.y() != 0)
        move(event->globalPos() - dragOffset);
    QWidget::mouseMoveEvent(event);
}

void CKSExportDialog::mouseReleaseEvent(QMouseEvent*)
{
    dragging = false;
}

#include "moc_KSExportDialog.cpp"
