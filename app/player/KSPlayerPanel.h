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
class QLabel;

// The preview player as the main edit window sees it: the signals and slots
// the window wires, the current timeline and the playing flag. Until the
// player arrives it shows a black screen under its title.
class CKSPlayerPanel : public CKSBasePanel {
    Q_OBJECT
public:
    explicit CKSPlayerPanel(QWidget* parent = nullptr);

    bool isPlaying() const { return m_playing; }
    CKSTimeline* currentTimeline() const { return m_timeline; }
    int64_t currentTime() const { return m_time; }
    void setTitleText(const QString& text);
    // Selects the aspect-ratio entry matching the current timeline.
    void selectRatioForTimeline();

public slots:
    void setCurrentTimeline(CKSTimeline* timeline, int64_t time);
    void onTimelineSeekChange(int64_t time);
    void onClipClickedbyTimeline(CKSClipWidget* clipWidget);
    void onAddClipToTimeLineFinish(CKSClipWidget* clipWidget);
    void onTimelineTrackRefresh(CKSTimeline* timeline, CKSClipWidget* clipWidget);
    void onCaptionBoundChangebyEditPanel(CKSTrackCaption* caption, EDITOPERATION operation);
    void onStickerBoundChangebyEditPanel(CKSTrackSticker* sticker, EDITOPERATION operation);
    void onCompoundCaptionBoundChangebyEditPanel(CKSTrackCompoundCaption* caption,
                                                 EDITOPERATION operation);
    void onClipBoundChangebyEditPanel(CKSVideoClip* clip, EDITOPERATION operation);
    void onNeedleMouseisPressedbyTimeline(bool pressed);

signals:
    void signalFullscreenClicked();
    void signalPlayNormal();
    void hidePreviewLineAndSeekOldTime();
    void signalGraphisRectClick(int track, int clip);
    void signalGraphisRectRotateChange(int rotate, RECTTYPE type);
    void signalGraphisRectTranslationChange(CEkPointF point, RECTTYPE type);
    void signalGraphisRectScaleChange(float scaleX, float scaleY, RECTTYPE type);
    void signalCompoundCaptionTextRectClicked(int index);

private:
    QLabel* m_title = nullptr;
    CKSTimeline* m_timeline = nullptr;
    int64_t m_time = 0;
    bool m_playing = false;
};
