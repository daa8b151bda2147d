#pragma once

#include "engine/core/kernel/EkVariantMap.h"

#include <QDialog>
#include <QElapsedTimer>
#include <QImage>
#include <QPoint>
#include <QString>

#include <cstdint>

class CKSMsgDialog;
class CKSTimeline;

// The clock text of a whole number of seconds: "01:02:05" from an hour up,
// else "01:05".."00:01:05" as minutes and seconds under "00:".
QString secondsToTimeText(int seconds);

// What an export asks of the engine.
struct SKSExportRequest {
    QString path;
    int height = 0;
    EkVariantMap configuration;
    int flags = 0;
};

// The modal export of the current timeline: the cover, the file name,
// folder, resolution, bit rate, frame rate and container, the duration and
// expected size; then progress with the remaining time, a stop after a
// question, and the outcome with "close" and "open". The main edit window
// forwards the engine's compile reports while it runs the dialog. Deletes
// itself when closed.
class CKSExportDialog : public QDialog {
    Q_OBJECT
public:
    CKSExportDialog(QImage cover, QWidget* parent, QString name);
    ~CKSExportDialog() override;

    // A compile-progress report, 0 to 100.
    void onCompileProgress(int percent);
    // The compile ended with the engine's result code (0 complete; the
    // failure's text, for a source that could not be read its path). An
    // ended export shows its outcome; "open" is offered only for a file that
    // is complete.
    void onCompileFinished(int resultCode = 0, const QString& errorText = QString());

    // The size text; refreshes the duration label.
    QString estimatedSizeText();
    // "1h2min5s", "1min30s", "1h5s", "25s"; a time without seconds lists its
    // non-zero units ("2min", "1h", "1h2min"); "0s" for nothing.
    static QString durationLabelText(int64_t duration);
    // The request the settings make for that timeline.
    SKSExportRequest exportRequest(const CKSTimeline& timeline) const;

    struct Form;
    const Form& form() const { return *ui; }

public slots:
    // Escape and the window's close come here: during an export they ask to
    // stop it as "Cancel" does, since closing alone would leave the export
    // running unseen, its outcome reported to no one.
    void reject() override;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private slots:
    void on_btn_Export_clicked();
    void on_btn_Cancel_clicked();
    void on_btn_Browse_clicked();
    void on_btn_closeDlg_clicked();
    void on_btn_open_clicked();
    void on_coderateBoxChange(int nindex);
    void calculateEstimatedsize();
    void on_fpsBoxChange(int nIndex);
    void on_resBoxChange(int);

private:
    void setupForm();
    // Back to the settings page after the engine refused to start.
    void showSettingsPage();
    QString outputPath() const;

    Form* ui = nullptr;
    bool dragging = false;
    QPoint dragOffset;
    // An export runs: started and not yet reported finished.
    bool compiling = false;
    CKSMsgDialog* stopQuestion = nullptr;
    // Percent per second since the export started; 0 while unknown.
    float progressRate = 0.0f;
    QElapsedTimer exportClock;
};
