/*
 * Caches two transforms, canvas to view and the inverse, for a picture shown in a window. The
 * setters only record their input and clear m_valid; the next mapping call rebuilds both
 * transforms in update(). Normalised points go through the picture's rectangle and then through
 * the same transforms. Mapping may write the cache and no lock is taken here, so calls on one
 * object must not overlap. The quad-size function at the end uses none of this state.
 */
#include "engine/streaming/output/EkLiveWindowViewTransform.h"

#include "engine/core/log/EkMessageLogger.h"

#include <algorithm>
#include <cmath>

namespace {

// The tolerance is relative to the smaller value: 1920 and 1920.01 are equal (0.01 * 100000 = 1000
// <= 1920), 1920 and 1920.02 are not. Zero equals only zero.
bool fuzzyEqual(float a, float b)
{
    return std::fabs(a - b) * 100000.0f <= std::min(std::fabs(a), std::fabs(b));
}

bool sameRect(const SEkRect& a, const SEkRect& b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

constexpr char kEmptySizeMessage[] = "Live window size is empty!";

} // namespace

void CEkLiveWindowViewTransform::setFillMode(int mode)
{
    if (mode == m_fillMode)
        return;
    m_fillMode = mode;
    m_valid = false;
}

void CEkLiveWindowViewTransform::setViewSize(float width, float height)
{
    if (fuzzyEqual(width, m_viewWidth) && fuzzyEqual(height, m_viewHeight))
        return;
    m_viewWidth = width;
    m_viewHeight = height;
    m_valid = false;
}

bool CEkLiveWindowViewTransform::setFrameRect(const SEkRect& rect)
{
    // Empty rectangles are stored as one default value, so replacing one by another reports no
    // change.
    const SEkRect stored = rect.isEmpty() ? SEkRect() : rect;
    if (sameRect(stored, m_frameRect))
        return false;
    m_frameRect = stored;
    m_valid = false;
    return true;
}

bool CEkLiveWindowViewTransform::setCanvasRect(const SEkRect& rect)
{
    const SEkRect stored = rect.isEmpty() ? SEkRect() : rect;
    if (sameRect(stored, m_canvasRect))
        return false;
    m_canvasRect = stored;
    m_valid = false;
    return true;
}

const SEkRect* CEkLiveWindowViewTransform::pictureRect() const
{
    if (!m_frameRect.isEmpty())
        return &m_frameRect;
    if (!m_canvasRect.isEmpty())
        return &m_canvasRect;
    return nullptr;
}

void CEkLiveWindowViewTransform::update()
{
    if (m_valid)
        return;
    // Set before the early return too: without a rectangle or a size the reset transforms stay in
    // use until a setter clears the flag.
    m_valid = true;
    m_canvasToView.reset();
    m_viewToCanvas.reset();
    const SEkRect* rect = pictureRect();
    if (!rect || !hasViewSize())
        return;
    // A 1920x1080 canvas in a 960x960 view gives sx = 0.5 and sy = 0.889; fit takes 0.5 for both,
    // crop 0.889.
    float sx = m_viewWidth / (rect->right - rect->left);
    float sy = m_viewHeight / (rect->top - rect->bottom);
    if (m_fillMode == EkLiveWindowFillModePreserveAspectFit)
        sx = sy = std::min(sx, sy);
    else if (m_fillMode == EkLiveWindowFillModePreserveAspectCrop)
        sx = sy = std::max(sx, sy);
    // The last call acts first on a point. With fit and the canvas above centred on the origin,
    // corner (960, 540) is scaled to (480, 270), flipped to (480, -270) and moved to view point
    // (960, 210).
    CEkTransform transform;
    transform.translate(m_viewWidth / 2, m_viewHeight / 2);
    transform.scale(1.0f, -1.0f);
    transform.scale(sx, sy);
    transform.translate(-(rect->right + rect->left) / 2, -(rect->top + rect->bottom) / 2);
    m_canvasToView = transform;
    m_viewToCanvas = transform.inverted();
}

CEkPointF CEkLiveWindowViewTransform::mapCanvasToView(const CEkPointF& point)
{
    update();
    return m_canvasToView.map(point);
}

CEkPointF CEkLiveWindowViewTransform::mapViewToCanvas(const CEkPointF& point)
{
    update();
    return m_viewToCanvas.map(point);
}

CEkPointF CEkLiveWindowViewTransform::mapNormalizedToView(const CEkPointF& point)
{
    CEkPointF canvas;
    if (const SEkRect* rect = pictureRect()) {
        canvas = {rect->left + (rect->right - rect->left) * (point.x + 1) / 2,
                  rect->bottom + (rect->top - rect->bottom) * (point.y + 1) / 2};
    }
    else if (!hasViewSize()) {
        ekCritical(kEmptySizeMessage);
        return point;
    }
    else {
        // Without a rectangle the reset transform passes this point on, so (0, 0) in an 800x600
        // view gives (400, 300).
        canvas = {(point.x + 1) / 2 * m_viewWidth, (1 - (point.y + 1) / 2) * m_viewHeight};
    }
    return mapCanvasToView(canvas);
}

CEkPointF CEkLiveWindowViewTransform::mapViewToNormalized(const CEkPointF& point)
{
    const CEkPointF canvas = mapViewToCanvas(point);
    if (const SEkRect* rect = pictureRect()) {
        return {(canvas.x - rect->left) / (rect->right - rect->left) * 2 - 1,
                (canvas.y - rect->bottom) / (rect->top - rect->bottom) * 2 - 1};
    }
    if (!hasViewSize()) {
        ekCritical(kEmptySizeMessage);
        return point;
    }
    return {point.x / m_viewWidth * 2 - 1, -(point.y / m_viewHeight * 2 - 1)};
}

void EkComputeLiveWindowQuadSize(int fillMode, float viewWidth, float viewHeight, int frameWidth,
                                 int frameHeight, const SEkRational& pixelAspectRatio,
                                 int displayRotation, float* quadWidth, float* quadHeight)
{
    *quadWidth = viewWidth;
    *quadHeight = viewHeight;
    if (fillMode == EkLiveWindowFillModeStretch || frameWidth <= 0 || frameHeight <= 0 ||
        pixelAspectRatio.num <= 0 || pixelAspectRatio.den <= 0 || viewHeight <= 0)
        return;
    float pictureAspect = float(pixelAspectRatio.num) / float(pixelAspectRatio.den) *
                          float(frameWidth) / float(frameHeight);
    if (displayRotation == 1 || displayRotation == 3)
        pictureAspect = 1.0f / pictureAspect;
    // For 1920x1080 in a 1080x1080 view, 1.78 >= 1: crop keeps the height and widens the quad to
    // 1920, fit keeps the width and lowers the height to 607.5.
    const bool widerThanView = pictureAspect >= viewWidth / viewHeight;
    // Crop covers the view along the picture's short side, fit along its long one.
    const bool fullHeight = (fillMode == EkLiveWindowFillModePreserveAspectCrop) == widerThanView;
    if (fullHeight)
        *quadWidth = pictureAspect * viewHeight;
    else
        *quadHeight = viewWidth / pictureAspect;
}
