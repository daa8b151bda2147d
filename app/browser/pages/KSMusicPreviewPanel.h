#pragma once

#include "app/browser/KSAssetItemInfo.h"

#include <QFrame>
#include <QWeakPointer>

#include <cstdint>

class CEkLiveWindowWidget;
class CKSEngineManager;
class CKSPrograssSlider;
class CKSTimeline;
class QLabel;
class QPushButton;

// The bar under the audio page's list that plays one file through the
// engine manager's audio preview timeline: play and pause, a position
// slider, the elapsed time and the duration. The engine plays a timeline
// only while a live window shows it, so a hidden one is kept in the bar.
class CKSMusicPreviewPanel : public QFrame {
    Q_OBJECT
public:
    explicit CKSMusicPreviewPanel(QWidget* parent = nullptr);
    ~CKSMusicPreviewPanel() override;

    // Loads the file and plays it; the file already loaded toggles instead.
    void showMusic(const SKSAssetItemInfo& info);
    bool isPlaying() const { return playing; }
    const QString& getCurrentPath() const { return currentPath; }
    // The audio preview timeline it plays; null before the first file.
    CKSTimeline* timeline() const { return previewTimeline.toStrongRef().data(); }

    // Called by the main edit window from the engine's notifications.
    void onPlaybackStopped();
    void onPlaybackFinished();
    void onPlaybackPosition(qint64 timeUs);

public slots:
    void on_btnPlayClicked();
    void on_btn_close_clicked();
    void on_prograssPressed();
    void on_prograssValueChanged(int64_t value);

private:
    struct SLayout;
    void showPlayIcon();

    SLayout* ui = nullptr;
    bool playing = false;
    bool dragging = false;
    QString currentPath;
    int64_t position = 0;
    int64_t duration = 0;
    CKSEngineManager* engineManager = nullptr;
    // The engine manager owns the timeline and replaces it on every new preview.
    QWeakPointer<CKSTimeline> previewTimeline;
};
