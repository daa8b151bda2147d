#pragma once

#include "app/browser/KSAssetItemInfo.h"
#include "app/panels/KSEditTypes.h"
#include "app/player/frames/KSBasePanel.h"

#include <QStringList>

#include <cstdint>

class CKSClipWidget;
class CKSMainEditWindow;
class CKSTimeline;
class CKSTrackCaption;
class QAction;

// The timeline panel as the main edit window sees it: the signals and slots
// the window wires and the edit commands its menus call. signalClearAssetRef
// stands for the track list's, which the panel passes on. Until the panel
// arrives it shows an empty track area under its title.
class CKSTimeLineWidget : public CKSBasePanel {
    Q_OBJECT
public:
    explicit CKSTimeLineWidget(CKSMainEditWindow* ownerWindow, QWidget* parent = nullptr);

    CKSMainEditWindow* ownerWindow() const { return m_ownerWindow; }
    CKSTimeline* timeline() const { return m_timeline; }
    void setTimeline(CKSTimeline* timeline);
    void setRulerDuration(int64_t duration);
    // Lays out the time scale once the panel has its size.
    void initParams();
    void updateEditButtons();
    void copyClip();
    void cutClip();
    void setPastePositionFromNeedle();
    void pasteClips(int mode);
    // The needle in milliseconds; moving it does not seek.
    int64_t needleTime() const { return m_needleTime; }
    void setNeedleTime(int64_t time);
    // Moves the needle and seeks the engine there (microseconds).
    void seekToTime(int64_t time);
    // Scrolls a needle beyond the right edge back to the middle.
    void followNeedle();
    int64_t getRulerDuration() const { return m_rulerDuration; }
    // Points the clips made from the path at the reloaded item.
    void relinkAsset(SKSAssetItemInfo* info, const QString& path);
    // The context-menu action of that text; null when there is none.
    QAction* findMenuAction(const QString& text) const;

public slots:
    void addItem(const SKSAssetItemInfo* info);
    void onClipAddCancel(KSItemType type);
    void onHidePreviewLineAndSeekOldTime();
    void onSeekTimeByOut(int64_t time);
    void onCaptionBoundChangebyEditPanel(CKSTrackCaption* caption, EDITOPERATION operation);
    void onClickedClipByout(int track, int clip);
    void onSpeedChanged();
    void onTransitionApplyAll();
    void onTransitionParamChanged();
    void onSignalAudioChange();
    void onEditApplyAll();
    void on_btn_undo_clicked();
    void on_btn_redo_clicked();
    void on_btn_del_clicked();
    void on_btn_splite_clicked();
    // Zoom in and out by one hundredth of the zoom range.
    void on_smallSlider_clicked();
    void on_bigSlider_clicked();
    void stepFrame(bool forward);
    // To the previous or the next clip edge.
    void jumpToEditPoint(bool next);
    void trimCurrentClipToNeedle(bool leftEdge);

signals:
    void pixPerMsecChanged(double pixelsPerMillisecond);
    void setCurrentTimeline(CKSTimeline* timeline, int64_t time);
    void timelineSeekChange(int64_t time);
    void showWindowCover(const bool& show);
    void signalClipClicked(CKSClipWidget* clipWidget);
    void signalAddClipToTimeLineFinish(CKSClipWidget* clipWidget);
    void signalTimelineUpdate(CKSTimeline* timeline, CKSClipWidget* clipWidget);
    void signalNeedleMouseisPressed(bool pressed);
    void signalAssetRefCountChanged(const QStringList& paths, bool added);
    void signalClearAssetRef();
    void signalNoClipClickedForSeek(int64_t time);

private:
    CKSMainEditWindow* m_ownerWindow;
    CKSTimeline* m_timeline = nullptr;
    int64_t m_rulerDuration = 0;
    int64_t m_needleTime = 0;
};
