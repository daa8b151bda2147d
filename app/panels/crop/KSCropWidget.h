#pragma once

#include <QDialog>
#include <QPoint>
#include <QPointer>
#include <QRectF>
#include <QSize>
#include <QWeakPointer>

#include <cstdint>

class CEkLiveWindowWidget;
class CKSCropLabel;
class CKSTimeline;
class CKSVideoClip;
class CKSVideoClipFilter;
class QWidget;

// The modal dialog in which one video clip is cropped, free or at a fixed
// ratio, and turned. It previews the clip's file on a crop timeline of its
// own, with the crop canvas over the picture and the turn applied live; OK
// writes the crop as a polygon region on the clip's default "Mask
// Generator", the turn on its default "Transform 2D", and the crop's anchor,
// translation and scale on its positioner, its mirror "Transform 2D" and the
// clip itself. It writes nothing, and ends rejected, when any size it needs
// is empty or any result would not be finite. GUI thread only; times in
// microseconds.
class CKSCropWidget : public QDialog {
    Q_OBJECT
public:
    explicit CKSCropWidget(QWidget* parent = nullptr);
    // Releases the crop timeline if the owner has not.
    ~CKSCropWidget() override;

    // Opens the dialog on the clip: the transform it already has, the
    // playhead's place in it, the preview, and 300 ms later the rectangles.
    // A clip that is gone, or goes while the dialog is open, ends it
    // rejected.
    void setClip(CKSVideoClip* clip);
    // Makes the crop timeline of the clip's file and shows it in the live
    // window; nothing without a current timeline or when the file is
    // missing ("path is not exists").
    void prepareCropPreview();
    // Clears the picture and takes the crop timeline out of the engine.
    void releaseCropTimeline();
    // The rectangle, in the canvas's coordinates, that a centred frame of
    // the size covers in the crop timeline's canvas.
    QRectF videoAreaInView(const QSizeF& size);

    bool eventFilter(QObject* watched, QEvent* event) override;

    // For the owner's checks and the tests.
    CKSCropLabel* canvas() const { return m_canvas; }
    CEkLiveWindowWidget* liveWindow() const { return m_liveWindow; }
    CKSTimeline* cropTimeline() const { return m_cropTimeline.toStrongRef().data(); }
    CKSVideoClipFilter* previewTransform() const { return m_previewTransform; }
    QSize videoSize() const { return m_videoSize; }
    // The preview's place in the clip, from the clip's start on the timeline.
    int64_t position() const { return m_position; }
    float rotationZoom() const { return m_rotationZoom; }

public slots:
    void on_prograssValueChanged(int64_t value);
    void on_slideValudeChange(double dValue);
    void on_ratioBoxChange(int nIndex);
    void on_btn_reset_clicked();
    void on_btn_cropClose_clicked();
    void on_btn_cropOk_clicked();
    void initCropRect();

private:
    struct Form;

    void buildForm();
    void connectForm();
    void seekCropTimeline();
    // Writes the crop onto the clip; false, with nothing written, when a
    // size is empty or a result not finite.
    bool applyCrop();

    Form* m_form = nullptr;
    QWeakPointer<CKSTimeline> m_cropTimeline;
    QPointer<CKSVideoClip> m_clip;
    CKSVideoClip* m_previewClip = nullptr;
    CKSVideoClipFilter* m_previewTransform = nullptr;
    int64_t m_position = 0;
    int64_t m_duration = 0;
    bool m_dragging = false;
    QPoint m_dragOffset;
    QSize m_videoSize;
    QRectF m_videoRect;
    CKSCropLabel* m_canvas = nullptr;
    CEkLiveWindowWidget* m_liveWindow = nullptr;
    float m_rotationZoom = 1.0f;
    float m_baseTranslationX = 0.0f;
    float m_baseTranslationY = 0.0f;
    float m_baseScale = 1.0f;
};

// What the timeline's crop button does with the selected clip: runs the
// dialog modally over the parent and, when it ends accepted, refreshes the
// current timeline's picture and records the undo step "clip crop
// operator"; the crop timeline is released in every case. True when the
// crop was applied (the owner then refreshes the clip's track).
bool runClipCropDialog(QWidget* parent, CKSVideoClip* clip);
