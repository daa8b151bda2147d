#pragma once

#include "app/panels/KSEditTypes.h"
#include "engine/core/geometry/EkPointF.h"

#include <QPointer>
#include <QVector>
#include <QWidget>

#include <cstdint>

class CKSBlankPanel;
class CKSCaptionEditPanel;
class CKSClip;
class CKSClipEditPanel;
class CKSClipWidget;
class CKSCompoundCaptionEditPanel;
class CKSFilter;
class CKSFilterEditPanel;
class CKSTimeline;
class CKSStickerEditPanel;
class CKSTrack;
class CKSTrackCaption;
class CKSTrackCompoundCaption;
class CKSTrackSticker;
class CKSTransitionEditPanel;
class CKSVideoClip;
class CKSVideoTransition;
class QScrollArea;
class QStackedLayout;
struct SKSAssetItemInfo;

// The edit area beside the timeline: one property panel per kind of
// selected object, showing the one that fits the selection. It is the one
// channel between the panels and the rest of the main edit window: after
// each edit it refreshes the preview by a seek at the current position,
// plays the range of an applied animation, records undo steps by name while
// it holds a live timeline, relays geometry changes to the player and the
// timeline, hands overlay edits to the panels and runs the apply-to-all
// operations.
class CKSEditPanel : public QWidget {
    Q_OBJECT
public:
    explicit CKSEditPanel(QWidget* parent = nullptr);
    ~CKSEditPanel() override;

    QWidget* currentPanel() const;
    CKSBlankPanel* blankPanel() const { return m_blankPanel; }
    CKSClipEditPanel* clipPanel() const { return m_clipPanel; }
    CKSCaptionEditPanel* captionPanel() const { return m_captionPanel; }
    CKSTransitionEditPanel* transitionPanel() const { return m_transitionPanel; }
    CKSFilterEditPanel* filterPanel() const { return m_filterPanel; }
    CKSStickerEditPanel* stickerPanel() const { return m_stickerPanel; }
    CKSCompoundCaptionEditPanel* compoundCaptionPanel() const { return m_compoundCaptionPanel; }
    CKSClipWidget* currentClipWidget() const;
    CKSTimeline* timeline() const;

public slots:
    void on_editVideoAudioClipClicked(CKSClip* in_clip);
    void on_editTransition(CKSVideoTransition* pTransition, QString name, int64_t range);
    void on_editFilter(CKSFilter* pFilter, QString name);
    void on_editCaption(CKSTrackCaption* caption);
    void on_editCompoundCaption(CKSTrackCompoundCaption* caption);
    void on_editSticker(CKSTrackSticker* sticker);
    void on_editAdjust(QVector<CKSFilter*> filterlist);

    void onClickItemByPanel(const SKSAssetItemInfo* info);
    void onSeekTimeByOut(int64_t time);
    void onClipClicked(CKSClipWidget* curClip);
    void onAddClipToTimeLineFinish(CKSClipWidget* curClip);
    void onTimelineTrackRefresh(CKSTimeline* timeline, CKSClipWidget* clipWidget);
    void onGraphisRectRotateChangebyPlayPanel(int rotate, RECTTYPE type);
    void onGraphisRectTranslationChangebyPlayPanel(CEkPointF point, RECTTYPE type);
    void onGraphisRectScaleChangebyPlayPanel(float scaleX, float scaleY, RECTTYPE type);
    void onCompoundCaptionTextRectClicked(int nIndex);

    void updateTimeline();
    void updateTimelineseek(QObject* obj, ANIMATIONTYPE type);
    void onCaptionChange(CKSTrackCaption* caption, EDITOPERATION operation);
    void onStickerChange(CKSTrackSticker* sticker, EDITOPERATION operation);
    void onCompoundCaptionChange(CKSTrackCompoundCaption* compoundCaption, EDITOPERATION operation);
    void onClipBoundChange(CKSVideoClip* clip, EDITOPERATION operation);
    void onSpeedChange();
    void onSaveCurrentOperator(QString strOperator);

    // Apply to all.
    void onClipBaseApplyall(CKSClip* in_pJClip);
    void onAudioApplyAllClip(CKSClip* in_pJClip);
    void onTransitionApplyAll(uint srcIndex);
    void onAdjustApplyAll(QVector<CKSFilter*> list);

signals:
    void signalTimelineSeekChange(int64_t time);
    void signalCapTionBoundChange(CKSTrackCaption* caption, EDITOPERATION operation);
    void signalStickerBoundChange(CKSTrackSticker* sticker, EDITOPERATION operation);
    void signalCompoundCaptionBoundChange(CKSTrackCompoundCaption* compoundCaption,
                                          EDITOPERATION operation);
    void signalClipBoundChange(CKSVideoClip* clip, EDITOPERATION operation);
    void signalSpeedChange();
    void signalTransitionApplyAll();
    void signalTransitionParamChange();
    void signalAudioChange();
    void signalapplyAll();

private:
    void connectPanels();
    void updateClip(CKSClipWidget* curClip);
    void updateEffectItem(CKSClipWidget* curClip);
    void updateTransitionMarker(CKSClipWidget* curClip, CKSTrack* track);
    void resetPanels();
    QScrollArea* scrollable(QWidget* panel);
    void fitWidestPanel();
    // The page of the stack that holds the panel.
    QScrollArea* pageOf(QWidget* panel) const;
    // Makes the panel's page the current one when it is not already.
    void showPanel(QWidget* panel);
    void showClipPanel();
    void showClip(CKSClip* clip);
    void showAdjustFilters(const QVector<CKSFilter*>& filters);
    bool timelineAlive() const;
    // The toast that ends each apply-to-all.
    void showAppliedToAll();
    // Emits the signal with track refreshes ignored, so that the rebuild the
    // timeline makes while handling it does not re-select.
    void emitWithoutRefresh(void (CKSEditPanel::*signal)());
    // The track whose transitions hold the one the transition panel shows
    // at the source index; the main track when none does.
    CKSTrack* transitionTrack(int srcIndex) const;

    QStackedLayout* m_stack = nullptr;
    CKSBlankPanel* m_blankPanel = nullptr;
    CKSClipEditPanel* m_clipPanel = nullptr;
    CKSCaptionEditPanel* m_captionPanel = nullptr;
    CKSTransitionEditPanel* m_transitionPanel = nullptr;
    CKSFilterEditPanel* m_filterPanel = nullptr;
    CKSStickerEditPanel* m_stickerPanel = nullptr;
    CKSCompoundCaptionEditPanel* m_compoundCaptionPanel = nullptr;
    QPointer<CKSTimeline> m_timeline;
    // Track rebuilds delete clip widgets; the guard keeps a stale one from
    // being repainted.
    QPointer<CKSClipWidget> m_currentClipWidget;
    bool m_clipPanelInitialised = false;
    bool m_refreshEnabled = true;
};
