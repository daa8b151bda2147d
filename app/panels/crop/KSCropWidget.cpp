/*
 * Runs the modal crop dialog for one clip. setClip, called before exec, notes the clip's placement
 * without its earlier crop, builds a separate crop timeline of the clip's file and starts a timer
 * that places the rectangles later. While the dialog is open, the angle and position go only to
 * that preview timeline, and the crop rectangle lives in the canvas widget. On OK, applyCrop turns
 * the rectangle into normalised edges and a placement, checks all the numbers, and only then
 * writes them to the clip's fx. The crop timeline is held weakly, so each use first takes a strong
 * reference and copes with its absence.
 */
#include "app/panels/crop/KSCropWidget.h"

#include "app/panels/KSTimeText.h"
#include "app/panels/crop/KSCropGeometry.h"
#include "app/panels/crop/KSCropLabel.h"
#include "app/panels/crop/KSCropWidgetForm.h"
#include "app/player/KSPrograssSlider.h"
#include "app/player/controls/KSDoubleSlider.h"
#include "app/player/overlay/KSOverlayGeometry.h"
#include "app/shell/KSEngineManager.h"
#include "app/timeline/KSTimeline.h"
#include "app/timeline/KSVideoClip.h"
#include "app/timeline/KSVideoClipFilter.h"
#include "app/timeline/KSVideoTrack.h"
#include "engine/project/effects/EkMaskGeneratorRegionInfo.h"
#include "engine/streaming/livewindow/EkLiveWindowWidget.h"

#include <QComboBox>
#include <QDebug>
#include <QFileInfo>
#include <QMouseEvent>
#include <QTimer>

namespace {

// Both previews render at the size that fits their live window.
constexpr int kSeekSizeMode = 1;
// The rectangles are placed once the live window has its size and canvas.
constexpr int kInitCropRectDelay = 300;

bool isDefaultFx(const CKSVideoClipFilter* fx, const char* name)
{
    // Accepts null, so the search below can pass on whatever the index lookup returns.
    return fx && fx->getAttachment("default") == "true" && fx->name().toQString() == name;
}

// The clip's default raw fx of the name: the first one, or the last.
CKSVideoClipFilter* defaultRawFx(CKSVideoClip* clip, const char* name, bool last)
{
    CKSVideoClipFilter* found = nullptr;
    for (int i = 0; i < int(clip->rawFxCount()); ++i) {
        CKSVideoClipFilter* fx = clip->getRawFxByIndex(i);
        if (!isDefaultFx(fx, name))
            continue;
        // When the last one is wanted the scan goes on, and a later match replaces this one. The
        // result is null if nothing matches.
        found = fx;
        if (!last)
            break;
    }
    return found;
}

CKSVideoClipFilter* mirrorTransform(CKSVideoClip* clip)
{
    for (int i = 0; i < int(clip->rawFxCount()); ++i) {
        CKSVideoClipFilter* fx = clip->getRawFxByIndex(i);
        // The mirror's fx has the same name as the one for rotation; the attachment alone tells
        // them apart.
        if (fx && fx->getAttachment("forMirror") == "true" &&
            fx->name().toQString() == "Transform 2D")
            return fx;
    }
    return nullptr;
}

QPointF toQPointF(const CEkPointF& point)
{
    return QPointF(point.x, point.y);
}

QSizeF timelineSize(const CKSTimeline* timeline)
{
    // The timeline must not be null; callers check it first.
    const SEkVideoResolution& video = timeline->videoResolution();
    return QSizeF(video.imageWidth, video.imageHeight);
}

} // namespace

CKSCropWidget::CKSCropWidget(QWidget* parent) : QDialog(parent)
{
    buildForm();
    connectForm();
}

CKSCropWidget::~CKSCropWidget()
{
    // Uses the live window, so it has to run while the widgets still exist. After
    // runClipCropDialog has already released the timeline, this call finds no timeline and stops
    // early.
    releaseCropTimeline();
    delete m_form;
    m_clip.clear();
}

void CKSCropWidget::setClip(CKSVideoClip* clip)
{
    m_clip = clip;
    // A direct reject() would be over before exec() starts its loop, and the dialog would then
    // open without a clip. The queued call arrives once the loop handles events.
    if (!clip) {
        // Ends the modal run about to start, or the one under way.
        QMetaObject::invokeMethod(this, &QDialog::reject, Qt::QueuedConnection);
        return;
    }
    // A clip destroyed while the dialog is open ends it as a cancel, since there is nothing left
    // to write to.
    connect(clip, &QObject::destroyed, this, &QDialog::reject);

    // Takes the earlier crop's share out of the placement, so a new crop replaces the old one and
    // does not add to it. Trans X -460 with a crop translation of -480 leaves 20; Scale X 3 with a
    // crop scale of 2 leaves 1.5.
    if (CKSVideoClipFilter* positioner = clip->getPositionerFx()) {
        const QPointF crop = clip->getCropTranslation();
        m_baseTranslationX = float(positioner->getFloatVal("Trans X") - crop.x());
        m_baseTranslationY = float(positioner->getFloatVal("Trans Y") - crop.y());
        m_baseScale = float(positioner->getFloatVal("Scale X")) / clip->getCropScale();
    }

    CKSEngineManager* manager = CKSEngineManager::getInstance();
    const int64_t playhead = manager->getTimelineCurrentPosition(manager->currentTimeline.data());
    const int64_t in = clip->getInPoint(), out = clip->getOutPoint();
    // Relative to the clip's start, with the out point excluded: for a clip from 200 to 500, a
    // playhead at 350 gives 150, while one at 500 gives 0.
    m_position = in <= playhead && playhead < out ? playhead - in : 0;
    m_duration = out - in;
    m_form->label_duration->setText(formatDurationHMS(m_duration));
    m_form->label_text_color->setText(formatTimeHMS(m_position));
    m_form->slider_prograss->setPrograssRange(0, m_duration);
    m_form->slider_prograss->setPrograssValue(m_position);

    prepareCropPreview();
    // With the dialog as context object, the timer does not fire once the dialog has been
    // destroyed.
    QTimer::singleShot(kInitCropRectDelay, this, &CKSCropWidget::initCropRect);
}

void CKSCropWidget::prepareCropPreview()
{
    CKSEngineManager* manager = CKSEngineManager::getInstance();
    if (!m_clip || !manager->currentTimeline)
        return;
    const QString path = m_clip->currentPath.toQString();
    // Without the file there is no crop timeline: seeks, rotations, ratio changes and resets then
    // do nothing, and OK ends as a reject.
    if (!QFileInfo::exists(path)) {
        qDebug() << "path is not exists";
        return;
    }
    m_liveWindow->setFillMode(CEkLiveWindowWidget::FillModePreserveAspectFit);
    manager->createCropTimeline(path);
    m_cropTimeline = manager->cropTimeline();
    const QSharedPointer<CKSTimeline> cropTimeline = m_cropTimeline.toStrongRef();
    if (!cropTimeline)
        return;
    manager->connectTimelineWithLiveWindow(cropTimeline.data(), m_liveWindow);
    m_clip->setPositionerEnabled(true);

    if (CKSVideoClipFilter* turn = defaultRawFx(m_clip, "Transform 2D", false)) {
        // Loading the stored angle is not an edit, so the slider must not announce it as one.
        const QSignalBlocker blocker(m_form->slider_angle);
        m_form->slider_angle->setValue(turn->getFloatVal("Rotation"));
        // Read back, not calculated: m_videoSize, which the calculation needs, is not known until
        // initCropRect has run.
        m_rotationZoom = float(turn->getFloatVal("Scale X"));
    }

    CKSVideoTrack* track = cropTimeline->getVideoTrackByIndex(0);
    m_previewClip = track ? dynamic_cast<CKSVideoClip*>(track->getClipByIndex(0)) : nullptr;
    if (m_previewClip) {
        // The preview clip gets a transform of its own, so turning the slider shows the result
        // without changing the edited clip.
        m_previewTransform = m_previewClip->appendBuiltinFx("Transform 2D");
        if (m_previewTransform) {
            m_previewTransform->setFloatVal("Rotation", m_form->slider_angle->value());
            m_previewTransform->setFloatVal("Scale X", m_rotationZoom);
            m_previewTransform->setFloatVal("Scale Y", m_rotationZoom);
        }
    }
    seekCropTimeline();
}

void CKSCropWidget::releaseCropTimeline()
{
    m_liveWindow->clearVideoFrame();
    // Both pointers lead into the crop timeline, so they are dropped before it is removed.
    m_previewTransform = nullptr;
    m_previewClip = nullptr;
    const QSharedPointer<CKSTimeline> cropTimeline = m_cropTimeline.toStrongRef();
    if (!cropTimeline)
        return;
    CKSEngineManager* manager = CKSEngineManager::getInstance();
    if (manager->streamingContext())
        manager->removeTimeline(cropTimeline.data());
    m_cropTimeline.clear();
}

QRectF CKSCropWidget::videoAreaInView(const QSizeF& size)
{
    // Canvas coordinates start at the centre with y upward: a size of 1920 x 1080 has its top-left
    // corner at (-960, 540) and its bottom-right one at (960, -540).
    const float w = float(size.width()) / 2, h = float(size.height()) / 2;
    const QPointF topLeft = toQPointF(m_liveWindow->mapCanvasToView(CEkPointF(-w, h)));
    const QPointF bottomRight = toQPointF(m_liveWindow->mapCanvasToView(CEkPointF(w, -h)));
    return QRectF(topLeft, bottomRight);
}

void CKSCropWidget::seekCropTimeline()
{
    // The crop timeline plays the whole file: the preview shows the frame the
    // clip shows at its position, past the clip's trim and under its speed,
    // or a freeze clip's one frame.
    const QSharedPointer<CKSTimeline> cropTimeline = m_cropTimeline.toStrongRef();
    if (cropTimeline && m_clip)
        CKSEngineManager::getInstance()->seekTimeline(
            cropTimeline.data(), m_clip->shownFilePosition(m_clip->getInPoint() + m_position),
            kSeekSizeMode, 0);
}

void CKSCropWidget::initCropRect()
{
    const QSharedPointer<CKSTimeline> cropTimeline = m_cropTimeline.toStrongRef();
    if (!m_clip || !cropTimeline)
        return;
    const QString path = m_clip->currentPath.toQString();
    m_videoSize = fittedClipSize(cropTimeline.data(), path);
    // An empty m_videoSize also keeps on_slideValudeChange from calculating a zoom.
    if (m_videoSize.isEmpty())
        return;
    m_videoRect = videoAreaInView(m_videoSize);
    m_canvas->setVideoRect(m_videoRect);

    // Without a stored crop region the rectangle covers the whole video.
    QRectF crop = m_videoRect;
    const std::vector<float> points = clipCropRegionPoints(m_clip);
    float fw = 0, fh = 0;
    // Eight floats are four corners as x, y pairs, in the order applyCrop writes them: top-left,
    // top-right, bottom-right, bottom-left. Left and top are therefore at 0 and 1, right at 2 and
    // bottom at 5.
    if (points.size() == 8 && mediaFrameSize(path, fw, fh)) {
        const QSizeF canvas = timelineSize(cropTimeline.data());
        const QSizeF halves = fittedFrameHalves(fw, fh, canvas.width(), canvas.height());
        const float hw = float(halves.width()), hh = float(halves.height());
        const CEkPointF topLeft(hw * points[0], hh * points[1]);
        const CEkPointF bottomRight(hw * points[2], hh * points[5]);
        crop = QRectF(toQPointF(m_liveWindow->mapCanvasToView(topLeft)),
                      toQPointF(m_liveWindow->mapCanvasToView(bottomRight)));
    }
    m_canvas->setCropRect(crop);
}

void CKSCropWidget::on_prograssValueChanged(int64_t value)
{
    // The value counts from the clip's start; seekCropTimeline adds the in point.
    m_position = value;
    m_form->label_text_color->setText(formatTimeHMS(value));
    seekCropTimeline();
}

void CKSCropWidget::on_slideValudeChange(double dValue)
{
    // The video size is missing until initCropRect has run, so an earlier change is ignored.
    if (!m_cropTimeline.toStrongRef() || !m_previewTransform || m_videoSize.isEmpty())
        return;
    // Kept in the member because applyCrop writes this same zoom to the clip. Both axes get it, so
    // the picture is not distorted.
    m_rotationZoom = cropRotationZoom(dValue, float(m_videoSize.width()),
                                      float(m_videoSize.height()));
    m_previewTransform->setFloatVal("Rotation", dValue);
    m_previewTransform->setFloatVal("Scale X", m_rotationZoom);
    m_previewTransform->setFloatVal("Scale Y", m_rotationZoom);
    seekCropTimeline();
}

void CKSCropWidget::on_ratioBoxChange(int nIndex)
{
    // Qt reports index -1 when the box has no current item, and there is no mode to read then.
    if (m_cropTimeline.toStrongRef() && nIndex >= 0)
        m_canvas->setRatioMode(m_form->comboBox->currentData().toInt());
}

void CKSCropWidget::on_btn_reset_clicked()
{
    if (!m_previewTransform)
        return;
    // Only the dialog's state goes back; the clip keeps its present crop until OK is pressed.
    m_canvas->setCropRect(m_videoRect);
    m_form->slider_angle->setValue(0);
}

void CKSCropWidget::on_btn_cropClose_clicked()
{
    // Closing a QDialog rejects it, so runClipCropDialog neither seeks nor saves an operator.
    close();
}

void CKSCropWidget::on_btn_cropOk_clicked()
{
    // A crop that could not be applied ends like a cancel, so no operator is saved for it.
    if (applyCrop())
        accept();
    else
        reject();
}

bool CKSCropWidget::applyCrop()
{
    const QSharedPointer<CKSTimeline> cropTimeline = m_cropTimeline.toStrongRef();
    CKSTimeline* project = CKSEngineManager::getInstance()->currentTimeline.data();
    if (!m_clip || !m_canvas || !cropTimeline || !project)
        return false;
    float fw = 0, fh = 0;
    if (!mediaFrameSize(m_clip->currentPath.toQString(), fw, fh))
        return false;

    const QRectF rect = m_canvas->getCropRect();
    if (!(rect.width() > 0 && rect.height() > 0))
        return false;
    // The rectangle is in widget coordinates with y downward. The mapping turns it into canvas
    // coordinates, where the top edge has the larger y.
    const QPointF topLeft = toQPointF(m_liveWindow->mapViewToCanvas(
        CEkPointF(float(rect.left()), float(rect.top()))));
    const QPointF bottomRight = toQPointF(m_liveWindow->mapViewToCanvas(
        CEkPointF(float(rect.right()), float(rect.bottom()))));
    // The crop timeline's size, not the project's: the rectangle was drawn over that timeline's
    // picture. The project's size matters only for the placement below.
    const QSizeF canvas = timelineSize(cropTimeline.data());
    const QSizeF halves = fittedFrameHalves(fw, fh, canvas.width(), canvas.height());
    // normalisedCropEdges divides by these halves.
    if (halves.isEmpty())
        return false;
    const SKSCropEdges e = normalisedCropEdges(topLeft, bottomRight, halves);
    const double angle = m_form->slider_angle->value();
    if (!allFinite({e.left, e.right, e.top, e.bottom, angle, m_rotationZoom}))
        return false;

    CKSVideoClipFilter* positioner = m_clip->getPositionerFx();
    SKSCropPlacement placement;
    // A clip without a positioner can still be cropped: the mask and the rotation are written, and
    // only the placement is left out.
    if (positioner) {
        const QSizeF projectSize = timelineSize(project);
        // The sums with the base values are checked too, not just the placement, because these
        // sums are what gets written.
        if (!cropPlacement(e, fw, fh, float(projectSize.width()), float(projectSize.height()),
                           placement) ||
            !allFinite({m_baseTranslationX - placement.anchorX,
                        m_baseTranslationY - placement.anchorY,
                        placement.scale * m_baseScale}))
            return false;
    }

    // Everything is known and finite: write it.
    if (CKSVideoClipFilter* mask = defaultRawFx(m_clip, "Mask Generator", true)) {
        const EkCountedPtr<CEkMaskGeneratorRegionInfo> regions(new CEkMaskGeneratorRegionInfo);
        SEkMaskRegion region;
        region.shape = SEkMaskRegion::Polygon;
        // The corners run round the rectangle, and initCropRect reads them back by index, so the
        // two must change together. The right half of a frame is 0, 1, 1, 1, 1, -1, 0, -1.
        region.points = {e.left, e.top, e.right, e.top, e.right, e.bottom, e.left, e.bottom};
        regions->regions().push_back(region);
        mask->setBooleanVal("Keep RGB", true);
        mask->setStringVal("Coordinate System", "ndc");
        mask->setArbDataVal("Region Info", regions.get());
    }
    if (CKSVideoClipFilter* turn = defaultRawFx(m_clip, "Transform 2D", true)) {
        turn->setFloatVal("Rotation", angle);
        turn->setFloatVal("Scale X", m_rotationZoom);
        turn->setFloatVal("Scale Y", m_rotationZoom);
    }
    if (positioner) {
        const float ax = placement.anchorX, ay = placement.anchorY;
        // Records the crop's share of the placement, which the next setClip takes out again. If
        // one is written without the other, the base values drift with each crop.
        m_clip->setCropTransform(QPointF(-ax, -ay), placement.scale);
        // With base 0 and the right half of a frame 1920 wide, ax is 480 and Trans X becomes -480,
        // which brings the crop's centre to the middle.
        positioner->setFloatVal("Trans X", m_baseTranslationX - ax);
        positioner->setFloatVal("Trans Y", m_baseTranslationY - ay);
        positioner->setFloatVal("Anchor X", ax);
        positioner->setFloatVal("Anchor Y", ay);
        positioner->setFloatVal("Scale X", placement.scale * m_baseScale);
        positioner->setFloatVal("Scale Y", placement.scale * m_baseScale);
        // The mirror fx gets the same anchor, so that it works about the crop's centre as the
        // positioner does.
        if (CKSVideoClipFilter* mirror = mirrorTransform(m_clip)) {
            mirror->setFloatVal("Anchor X", ax);
            mirror->setFloatVal("Anchor Y", ay);
        }
    }
    return true;
}

bool CKSCropWidget::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_form->widget_title) {
        // Only mouse events may be seen as one: the title bar gets paint and
        // hover events too.
        const auto mouse = [event] { return static_cast<QMouseEvent*>(event); };
        switch (event->type()) {
        case QEvent::MouseButtonPress:
            if (mouse()->button() == Qt::LeftButton) {
                m_dragging = true;
                // Where in the window it was gripped: a press at (500, 300) with the window at
                // (400, 250) gives (100, 50), and a move to (520, 310) then puts the window at
                // (420, 260).
                m_dragOffset = mouse()->globalPos() - pos();
                event->accept();
            }
            break;
        case QEvent::MouseButtonRelease:
            m_dragging = false;
            break;
        case QEvent::MouseMove:
            if (m_dragging) {
                move(mouse()->globalPos() - m_dragOffset);
                event->accept();
            }
            break;
        default:
            break;
        }
    }
    // The title bar's events are watched but not swallowed here; the base class decides whether
    // they go on.
    return QDialog::eventFilter(watched, event);
}

bool runClipCropDialog(QWidget* parent, CKSVideoClip* clip)
{
    CKSCropWidget* dialog = new CKSCropWidget(parent);
    dialog->setClip(clip);
    const bool accepted = dialog->exec() == QDialog::Accepted;
    if (accepted) {
        CKSEngineManager* manager = CKSEngineManager::getInstance();
        CKSTimeline* current = manager->currentTimeline.data();
        // Seeks to the position it is already at, so that the project's preview renders the frame
        // again with the new crop.
        manager->seekTimeline(current, manager->getTimelineCurrentPosition(current),
                              kSeekSizeMode, 0);
        manager->saveCurrentOperator("clip crop operator");
    }
    // Has to follow exec(), since the preview needs the timeline for as long as the dialog is
    // open.
    dialog->releaseCropTimeline();
    delete dialog;
    return accepted;
}

#include "moc_KSCropWidget.cpp"
