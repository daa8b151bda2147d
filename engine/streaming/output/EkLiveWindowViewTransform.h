#pragma once

#include "engine/core/geometry/EkPointF.h"
#include "engine/core/geometry/EkRational.h"
#include "engine/core/geometry/EkRect.h"
#include "engine/core/geometry/EkTransform.h"

// Fill modes of a live window: crop keeps the aspect and covers the view,
// fit keeps the aspect and shows the whole picture, stretch fills both ways.
enum EkLiveWindowFillMode : int {
    EkLiveWindowFillModePreserveAspectCrop = 0,
    EkLiveWindowFillModePreserveAspectFit = 1,
    EkLiveWindowFillModeStretch = 2,
};

// Maps points between a live window's view (logical pixels, y down), the
// timeline canvas (y up) and normalised coordinates (-1..1, y up). The
// picture's rectangle is the shown frame's, else the timeline's canvas.
class CEkLiveWindowViewTransform {
public:
    void setFillMode(int mode);
    // A fuzzy comparison keeps resizes by rounding errors from recomputing.
    void setViewSize(float width, float height);
    // An empty rectangle forgets the frame. Both say whether the rectangle
    // changed, and with it perhaps where the canvas lies in the view.
    bool setFrameRect(const SEkRect& rect);
    bool setCanvasRect(const SEkRect& rect);

    CEkPointF mapCanvasToView(const CEkPointF& point);
    CEkPointF mapViewToCanvas(const CEkPointF& point);
    // Before any rectangle and any size these log and give their input back.
    CEkPointF mapNormalizedToView(const CEkPointF& point);
    CEkPointF mapViewToNormalized(const CEkPointF& point);

private:
    void update();
    const SEkRect* pictureRect() const;
    bool hasViewSize() const { return m_viewWidth > 0.0f && m_viewHeight > 0.0f; }

    CEkTransform m_canvasToView;
    CEkTransform m_viewToCanvas;
    bool m_valid = false;
    int m_fillMode = EkLiveWindowFillModePreserveAspectCrop;
    float m_viewWidth = -1.0f;
    float m_viewHeight = -1.0f;
    SEkRect m_frameRect;
    SEkRect m_canvasRect;
};

// The size of the quad that shows a frame of frameWidth x frameHeight pixels
// with its pixel aspect ratio and display rotation (quarter turns) in a
// viewWidth x viewHeight view, by fill mode.
void EkComputeLiveWindowQuadSize(int fillMode, float viewWidth, float viewHeight, int frameWidth,
                                 int frameHeight, const SEkRational& pixelAspectRatio,
                                 int displayRotation, float* quadWidth, float* quadHeight);
