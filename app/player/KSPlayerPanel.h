#pragma once

#include "app/browser/KSAssetItemInfo.h"
#include "app/panels/KSEditTypes.h"
#include "app/player/frames/KSBasePanel.h"
#include "app/player/overlay/KSOverlayGeometry.h"
#include "engine/core/geometry/EkPointF.h"

#include <QPointer>
#include <QSize>

#include <cstdint>
#include <memory>

class CEkLiveWindowWidget;
class CKSClipWidget;
class CKSCustomeComboBox;
class CKSEngineManager;
class CKSGraphicsRectItem;
class CKSGraphicsScene;
class CKSPrograssSlider;
class CKSTimeline;
class CKSTrackCaption;
class CKSTrackCompoundCaption;
class CKSTrackSticker;
class CKSVideoClip;
class QGraphicsView;
class QLabel;
class QPushButton;
class QVBoxLayout;

// The preview monitor of the main edit window: the engine's live window for
// the current timeline with play and pause, the current time and the
// duration, the aspect-ratio choice, previews of browser items, material
// drops, and the transform overlay with which the selected caption,
// sticker, compound caption or clip is moved, scaled and rotated on the
// picture. A second, parentless panel is the full-screen player with a
// control bar of its own. The owner hands it the timeline and forwards the
// engine's playback notifications. GUI thread only; times in microseconds.
class CKSPlayerPanel : public CKSBasePanel {
    Q_OBJECT
public:
    explicit CKSPlayerPanel(QWidget* parent = nullptr);
    ~CKSPlayerPanel() override;

    // Previews a browser item on the engine manager's preview timeline.
    void loadPreviewAsset(const SKSAssetItemInfo& info);
    // The engine's notifications for the current timeline.
    void onPlaybackPosition(int64_t time);
    void onPlaybackEnd();
    void onPlaybackStopped();
    // Selects the ratio entry of the current timeline's shape, without a
    // size change or an undo step.
    void syncRatioWithTimeline();
    void setTitle(const QString& text);
    // Clears the picture and detaches the live window from its timeline.
    void releaseLiveWindow();

    // The full-screen player: a parentless panel turned into a frameless
    // window with the control bar, then shown over the whole screen.
    void setupAsFullscreenWindow();
    void showFullscreenPlayer();
    void setFullscreenMode(bool on);
    bool fullscreenMode() const { return m_fullscreenMode; }
    QPushButton* normalSizeButton() const { return m_normalSizeButton; }

    bool isPlaying() const { return m_isPlaying; }
    int64_t currentTime() const { return m_currentTime; }
    int64_t duration() const { return m_duration; }
    CKSTimeline* currentTimeline() const;
    QPushButton* playButton() const { return m_btnPlay; }
    QPushButton* fullscreenPlayButton() const { return m_fsPlayButton; }
    CEkLiveWindowWidget* liveWindow() const;
    QWidget* controlBar() const { return m_controlBar; }
    CKSGraphicsScene* graphicsScene() const { return m_graphicsScene.get(); }
    QGraphicsView* graphicsView() const { return m_graphicsView; }

    // KSPlayerPanelOverlay.cpp: the transform overlay, at most one rectangle
    // around the selected object on the picture.
    // Shows the rectangle for the object the timeline's clip widget carries
    // when the current time lies in it; audio, transition, effect, filter and
    // adjustment widgets remove it.
    void showOverlayForClipWidget(CKSClipWidget* clipWidget);
    // Builds, connects, selects and shows the rectangle for the object,
    // replacing the old one; null when the object has no place on the
    // picture.
    CKSGraphicsRectItem* createOverlayItem(QObject* object, SKSOverlayTarget target);
    // Reads the current rectangle's object's geometry again.
    void syncOverlay();
    void removeOverlay();
    CKSGraphicsRectItem* overlayItem() const { return m_overlayItem; }

public slots:
    void on_fullScreenClicked();
    void on_btnClicked();
    void on_pause();
    void on_prograssValueChanged(int64_t value);
    void on_ratioBoxChange(const QString& strText);
    void setCurrentTimeline(CKSTimeline* timeline, int64_t curTime);
    void onTimelineSeekChange(int64_t curTime);
    void onClipClickedbyTimeline(CKSClipWidget* clipWidget);
    void onAddClipToTimeLineFinish(CKSClipWidget* clipWidget);
    void onCaptionBoundChangebyEditPanel(CKSTrackCaption* caption, EDITOPERATION operation);
    void onStickerBoundChangebyEditPanel(CKSTrackSticker* sticker, EDITOPERATION operation);
    void onClipBoundChangebyEditPanel(CKSVideoClip* clip, EDITOPERATION operation);
    void onCompoundCaptionBoundChangebyEditPanel(CKSTrackCompoundCaption* caption,
                                                 EDITOPERATION operation);
    void onTimelineTrackRefresh(CKSTimeline* timeline, CKSClipWidget* clipWidget);
    void onNeedleMouseisPressedbyTimeline(bool flag);
    void onChoseComboBoxItem(const QString& strText);

signals:
    void signalGraphisRectRotateChange(int rotate, RECTTYPE type);
    void signalGraphisRectTranslationChange(CEkPointF point, RECTTYPE type);
    void signalGraphisRectScaleChange(float scaleX, float scaleY, RECTTYPE type);
    void signalGraphisRectClick(int trackid, int clipid);
    void signalCompoundCaptionTextRectClicked(int index);
    void signalFullscreenClicked();
    void signalPlayNormal();
    void hidePreviewLineAndSeekOldTime();
    void signalAddItem(const SKSAssetItemInfo* info);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    struct Form;

    // KSPlayerPanelForm.cpp: the widgets, their names, sizes and layouts.
    void buildForm();
    void buildControlBar();
    void buildGraphicsView();

    // The live window fills the full-screen panel and the control bar floats
    // centred above the bottom. A window manager may give the window its
    // screen size only after showFullScreen returns; every later resize of
    // the full-screen panel places them again.
    void placeOnFullScreen();

    void updateTimeDisplay(int64_t time);
    // Both current-time labels and the slider.
    void showCurrentTime(int64_t time);
    void showPlayIcons(bool playing);

    // KSPlayerPanelRatio.cpp: the aspect-ratio choice.
    QSize ratioVideoSize(int type);
    QSize firstClipVideoSize();
    void layoutLiveWindow(int type);
    // Seeks the paused picture again when the live window changed size.
    void redrawForLiveWindowSize();

    // KSPlayerPanelOverlay.cpp.
    void showOverlayForCurrentClip();
    // Hands a compound caption's text item outlines to the rectangle.
    void updateCompoundTextAreas(CKSGraphicsRectItem* item);
    // The rectangle's turn from the object's own rotation.
    void rotateOverlayTo(float rotationZ);

private slots:
    void onGraphisRectRotateChange(int rotate, RECTTYPE type);
    void onGraphisRectTranslationChange(QPointF point, RECTTYPE type);
    void onGraphisRectScaleChange(float scaleX, float scaleY, RECTTYPE type);
    void onSaveCurrentOperator();

private:

    QPushButton* m_btnFullScreen = nullptr;
    QPushButton* m_normalSizeButton = nullptr;
    QPushButton* m_btnPlay = nullptr;
    QPushButton* m_fsPlayButton = nullptr;
    std::unique_ptr<Form> m_ui;
    QLabel* m_titleLabel = nullptr;
    QLabel* m_currentTimeLabel = nullptr;
    QLabel* m_durationLabel = nullptr;
    CKSCustomeComboBox* m_comboBoxRatio = nullptr;
    QWidget* m_controlBar = nullptr;
    QLabel* m_fsCurrentTimeLabel = nullptr;
    QLabel* m_fsDurationLabel = nullptr;
    CKSPrograssSlider* m_prograssSlider = nullptr;
    bool m_fullscreenMode = false;
    bool m_isPlaying = false;
    // The slider is pressed: engine positions would fight the user's choice.
    bool m_positionUpdatesSuspended = false;
    int64_t m_currentTime = 0;
    int64_t m_duration = 0;
    // The live window's size at the last resize.
    QSize m_pictureSize;
    CKSEngineManager* m_engineManager = nullptr;
    // The engine manager owns the timelines; a timeline it replaces turns
    // this into null rather than leaving it dangling.
    QPointer<CKSTimeline> m_currentTimeline;
    QGraphicsView* m_graphicsView = nullptr;
    std::unique_ptr<CKSGraphicsScene> m_graphicsScene;
    // Owned through the scene.
    CKSGraphicsRectItem* m_overlayItem = nullptr;
};
