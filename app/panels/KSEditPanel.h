#pragma once

#include "app/panels/KSEditTypes.h"
#include "app/player/frames/KSBasePanel.h"
#include "engine/core/geometry/EkPointF.h"

#include <cstdint>

class CKSClipWidget;
class CKSTimeline;
class CKSTrackCaption;
class CKSTrackCompoundCaption;
class CKSTrackSticker;
class CKSVideoClip;
struct SKSAssetItemInfo;

// The edit panel container as the main edit window sees it: the signals and
// slots the window wires. Until the property pages arrive it shows an empty
// properties area and logs each slot call.
class CKSEditPanel : public CKSBasePanel {
    Q_OBJECT
public:
    explicit CKSEditPanel(QWidget* parent = nullptr);

public slots:
    void onClickItemByPanel(const SKSAssetItemInfo* info);
    void onSeekTimeByOut(int64_t time);
    void onClipClicked(CKSClipWidget* clipWidget);
    void onAddClipToTimeLineFinish(CKSClipWidget* clipWidget);
    void onTimelineTrackRefresh(CKSTimeline* timeline, CKSClipWidget* clipWidget);
    void onGraphisRectRotateChangebyPlayPanel(int rotate, RECTTYPE type);
    void onGraphisRectTranslationChangebyPlayPanel(CEkPointF point, RECTTYPE type);
    void onGraphisRectScaleChangebyPlayPanel(float scaleX, float scaleY, RECTTYPE type);
    void onCompoundCaptionTextRectClicked(int index);

signals:
    void signalTimelineSeekChange(int64_t time);
    void signalCapTionBoundChange(CKSTrackCaption* caption, EDITOPERATION operation);
    void signalStickerBoundChange(CKSTrackSticker* sticker, EDITOPERATION operation);
    void signalCompoundCaptionBoundChange(CKSTrackCompoundCaption* caption,
                                          EDITOPERATION operation);
    void signalClipBoundChange(CKSVideoClip* clip, EDITOPERATION operation);
    void signalSpeedChange();
    void signalTransitionApplyAll();
    void signalTransitionParamChange();
    void signalAudioChange();
    void signalapplyAll();
};
