#pragma once

#include "app/browser/KSAssetItemInfo.h"
#include "app/panels/KSEditTypes.h"
#include "app/timeline/KSTimeline.h"
#include "app/timeline/KSTrackListWidget.h"

#include <QFrame>
#include <QPointer>
#include <QStringList>

#include <cstdint>
#include <memory>
#include <vector>

class CEkStreamingContext;
struct SEkAVFileInfo;
class CKSClipWidget;
class CKSEngineManager;
class CKSMainEditWindow;
class CKSTimeLineRuler;
class CKSTimelineNeedle;
class CKSTimelinePreviewLine;
class CKSTrackCaption;
class CKSTrackListWidget;
class CKSTrackWidget;
class CKSVoiceIdentifyHelper;
class CKSVoiceParam;
class CKSWaitingDialog;
class IKSSpeechRecognizer;
class QAction;
class QComboBox;
class QMenu;
class QScrollBar;
class QSlider;
class QToolButton;

// Told by the adding procedure how long the content has grown (milliseconds).
class IKSAddTrackCallback {
public:
    virtual ~IKSAddTrackCallback() = default;
    virtual void setTrackDuration(const int64_t* duration) = 0;
};

// The timeline panel of the main edit window: the edit toolbar with the zoom
// controls, the ruler, the track list and a horizontal scroll bar, with the
// needle and the hover preview line floating over them. It owns the one time
// scale of the timeline (pixels per millisecond, the x of time zero, the ruler
// length and the tick interval) and pushes it to the ruler, the needle and the
// rows. Widget times are milliseconds; seeks and signals use microseconds.
class CKSTimeLineWidget : public QFrame, public IKSAddTrackCallback {
    Q_OBJECT
public:
    explicit CKSTimeLineWidget(CKSMainEditWindow* ownerWindow, QWidget* parent = nullptr);
    ~CKSTimeLineWidget() override;

    CKSMainEditWindow* ownerWindow() const { return m_mainWindow; }
    CKSTimeline* timeline() const { return m_timeline.data(); }
    void setTimeline(CKSTimeline* timeline);
    CKSTrackListWidget* trackListWidget() const { return m_trackList; }
    CKSTimeLineRuler* ruler() const { return m_ruler; }
    CKSTimelineNeedle* needle() const { return m_needle; }
    CKSTimelinePreviewLine* previewLine() const { return m_previewLine; }
    QSlider* rulerSlider() const { return m_rulerSlider; }
    QScrollBar* scrollBar() const { return m_scrollBar; }
    QToolButton* toolButton(const QString& objectName) const;

    // Microseconds in and out; the ruler covers 3.5 times the content.
    int64_t getRulerDuration() const;
    void setRulerDuration(int64_t duration);
    void setTrackDuration(const int64_t* duration) override;
    // Lays out the time scale once the panel has its size.
    void initParams();

    double pixPerMsec() const { return m_pixPerMsec; }
    int64_t rulerLength() const { return m_rulerLength; }
    int tickFrames() const { return m_tickFrames; }
    int tickSpacingPx() const { return m_tickSpacingPx; }
    int timeZeroX() const { return m_timeZeroX; }
    int visibleWidth() const { return m_visibleWidth; }

    void updateEditButtons();
    // The needle in milliseconds; moving it does not seek.
    int64_t needleTime() const { return m_needleTime; }
    void setNeedleTime(int64_t time);
    // Seeks the bound timeline and moves the needle there (microseconds).
    void seekToTime(int64_t time);
    // The time at the needle's line, in microseconds.
    int64_t getNeedleTime() const { return needleEdgeTime() * 1000; }
    // Scrolls a needle beyond the right edge back to the middle.
    void followNeedle();

    void copyClip();
    void cutClip();
    void setPastePositionFromNeedle();
    // Pastes the clipboard at the preview line when it shows, else at the
    // paste position; video records start from the selected row or the
    // main row.
    void pasteClips(bool useSelectedRow);
    // Points the clips made from the path at the reloaded item.
    void relinkAsset(SKSAssetItemInfo* info, const QString& path);

    // Adding assets: the browser's add (detach false) and the clip menu's
    // audio detach (true).
    void addItemToTimeline(const SKSAssetItemInfo* info, bool detach);
    // The raw effects every new main-track video clip starts with.
    static void applyDefaultClipEffects(CKSClip* clip);
    CKSClip* addMainTrackClip(const QString& path);
    // A timeline sized for the file, bound to the panel; none for a file
    // that cannot be read.
    bool createTimelineForFile(const QString& path);
    QMenu* clipMenu() const { return m_clipMenu; }
    QMenu* pasteMenu() const { return m_pasteMenu; }
    int64_t pastePosition() const { return m_pastePosition; }
    // The context-menu action of that text; null when there is none.
    QAction* findMenuAction(const QString& text) const;
    // The recogniser the speech-caption driver is made with; the offline
    // one when none is set. Takes effect when the driver is first made.
    void setSpeechRecognizer(std::shared_ptr<IKSSpeechRecognizer> recognizer);
    CKSVoiceIdentifyHelper* voiceHelper() const { return m_voiceHelper; }

public slots:
    // Scale and zoom.
    void onRulerSliderValueChanged(int value);
    void on_scrollBar_valueChanged(int value);
    void onChangeTotalDuration(int64_t duration);
    void onUpdateTotalDuration();
    // Zoom in and out by one hundredth of the zoom range.
    void on_smallSlider_clicked();
    void on_bigSlider_clicked();

    // Needle, preview line and selection.
    void OnNeedlePosChanged(int pos);
    void onChangeNeedlePos(int pos);
    void onNeedleMoveStop();
    void onShowPreviewLineAndSeekCurTime(int posX);
    void onHidePreviewLineAndSeekOldTime();
    void onClipClicked(CKSClipWidget* clipWidget);
    void onClickedClipByout(int trackid, int clipid);
    void onCurEditClipChanged();
    void onSaveOpration();
    void onUpdateTrack();
    void onSeekClipTriming(int64_t curTime);
    void onSeekTimeByOut(int64_t time);
    void onSpeedChanged();
    void onSignalAudioChange();
    void onTransitionParamChanged();
    void onTransitionApplyAll();
    void onEditApplyAll();
    void onCaptionBoundChangebyEditPanel(CKSTrackCaption* caption, EDITOPERATION operation);
    void on_comboBox_cursor_currentIndexChanged(int index);
    void onCursorComboBoxIndexChanged(int) {}
    void stepFrame(bool forward);
    // To the previous or the next clip edge.
    void jumpToEditPoint(bool forward);

    // Edit commands, adding assets and speech captions.
    void onRightButtonClicked(QPoint point);
    void on_btn_undo_clicked();
    void on_btn_redo_clicked();
    void on_btn_del_clicked();
    void on_btn_splite_clicked();
    void on_btn_freeze_clicked();
    void on_btn_mirror_clicked();
    void on_btn_rotate_clicked();
    void on_btn_trim_clicked();
    void on_btn_upend_clicked();
    void onAddFilterOnClip();
    void trimCurrentClipToNeedle(bool leftEdge);
    void addItem(const SKSAssetItemInfo* info);
    void onAddedClip(CKSTrackWidget* trackWidget, CKSClipWidget* clipWidget, AddedClipInfo info);
    void onClipAddCancel(KSItemType type);
    // Captions from speech: start (optionally removing the earlier speech
    // rows), the recogniser's finish, the waiting dialog's cancel, and a
    // main-track clip moved or trimmed under them.
    void onIdentifyCaption(bool bIsdelete);
    void onidentifyAudioFinish(quint64 run);
    void onCancelIdentifyCaption();
    void onModifyIdentifyCaption(CKSClipWidget* clipWidget);
    void onBtnTriggered();

signals:
    void pixPerMsecChanged(double pixPerMsec);
    void setCurrentTimeline(CKSTimeline* timeline, int64_t curTime);
    void timelineSeekChange(int64_t time);
    void signalClipClicked(CKSClipWidget* curClip);
    void signalAddClipToTimeLineFinish(CKSClipWidget* curClip);
    void signalTimelineUpdate(CKSTimeline* timeline, CKSClipWidget* clipWidget);
    void signalNeedleMouseisPressed(bool pressed);
    void signalAssetRefCountChanged(const QStringList& pathList, bool isAdd);
    // The track list's, passed on.
    void signalClearAssetRef();
    void showWindowCover(const bool& show);
    void signalNoClipClickedForSeek(int64_t time);
    void signalPreviewLineAndSeekCurTime(int64_t time);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void timerEvent(QTimerEvent* event) override;

private:
    void setupUi();
    void initToolBar();
    void initClipMenu();
    QAction* addMenuAction(QMenu* menu, const char* name, const QKeySequence& shortcut,
                           bool enabled);
    // Edit command closings: reselect at the needle, report the paths in use.
    void reselect();
    void emitAssetPaths();
    // The row split and freeze act on: the current clip's row when the time
    // lies in the clip, else the main row.
    CKSTrackWidget* splitTargetRow(int64_t time) const;
    CKSTrackWidget* currentClipRow() const;
    void detachAudio();
    void clearEffectsAndAudioAfterLastMainClip();
    // The speech-caption tracks go with the main-track clips they follow.
    void removeSpeechCaptionTracks();
    void closeWaitingDialog();
    // Adding.
    bool sizeTimelineFromFile(CKSTimeline* timeline, const QString& path);
    // Probes the file that is to start the main track; the user is told
    // when it cannot be read.
    bool probeFirstFile(const QString& path, SEkAVFileInfo* info);
    static void sizeTimelineFor(CKSTimeline* timeline, const SEkAVFileInfo& info);
    void refuseUnreadableFile();
    // The installed package's id of a dropped material; empty, with a word
    // to the user, when the engine refuses it.
    QString installDroppedPackage(const QString& path, int assetType);
    bool addMediaToMainTrack(CKSTimeline* timeline, const SKSAssetItemInfo& info);
    bool addTransitionAtNeedle(CKSTimeline* timeline, const SKSAssetItemInfo& info);
    void pasteItemRecord(const SKSAssetItemInfo& info, bool detach);
    void closeAdding(CKSTimeline* timeline);
    bool createModelForDroppedEffect(CKSTimeline* timeline, CKSTrackWidget* row,
                                     CKSClipWidget* clipWidget, const AddedClipInfo& info);
    void connectTrackList();
    // Scale.
    void updateZoomRange();
    void chooseRulerTickInterval(double candidate);
    void pushScaleToRuler();
    void zoomBy(bool in);
    void setScrollValue(int value);
    // Needle.
    int64_t needleEdgeTime() const;
    int64_t timeAtX(int x) const;
    // Where the needle's line stands for the time (msec).
    int needleLineXFor(int64_t time) const;
    int toolbarHeight() const;
    void moveNeedleTo(int x);
    // After an edit that shortened the timeline under the needle: the
    // needle stands at the new end, so the player shows no time past it.
    void keepNeedleWithinTimeline();
    void autoScrollAt(int x);
    void stopAutoScroll();
    CKSTimeline* currentTimeline() const;

    CKSEngineManager* m_engineManager = nullptr;
    int64_t m_rulerLength = 12600000;
    double m_pixPerMsec = 0;
    int m_tickFrames = 54000;
    int m_tickSpacingPx = 300;
    int m_visibleWidth = 0;
    CKSTimelineNeedle* m_needle = nullptr;
    int m_scrollValue = 0;
    int64_t m_needleTime = 0;
    int m_autoScrollTimerId = -1;
    int m_autoScrollStep = 0;
    int64_t m_pastePosition = 0;
    std::vector<int> m_tickTable;
    int m_timeZeroX = 140;
    QMenu* m_pasteMenu = nullptr;
    QMenu* m_clipMenu = nullptr;
    QList<QAction*> m_menuActions;
    QPointer<CKSTimeline> m_timeline;
    CEkStreamingContext* m_streamingContext = nullptr;
    bool m_identifying = false;
    CKSVoiceIdentifyHelper* m_voiceHelper = nullptr;
    std::shared_ptr<IKSSpeechRecognizer> m_speechRecognizer;
    QList<CKSVoiceParam*> m_voiceParams;
    QPointer<CKSWaitingDialog> m_waitingDialog;
    bool m_zoomAtAnchor = false;
    int m_zoomAnchorX = 0;
    CKSTimelinePreviewLine* m_previewLine = nullptr;
    CKSMainEditWindow* m_mainWindow = nullptr;

    // The designer layout's widgets.
    QWidget* m_toolBar = nullptr;
    QComboBox* m_cursorCombo = nullptr;
    QSlider* m_rulerSlider = nullptr;
    QToolButton* m_bigSlider = nullptr;
    QToolButton* m_smallSlider = nullptr;
    CKSTimeLineRuler* m_ruler = nullptr;
    CKSTrackListWidget* m_trackList = nullptr;
    QScrollBar* m_scrollBar = nullptr;
};
