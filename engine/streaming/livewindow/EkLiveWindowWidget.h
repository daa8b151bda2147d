#pragma once

#include "engine/streaming/output/EkLiveWindowViewTransform.h"

#include <QOpenGLFunctions>
#include <QOpenGLWidget>

#include <cstdint>

class CEkStreamingContext;
struct IEkVideoFrame;

// The preview surface: shows the last GPU frame delivered for it, placed by
// its fill mode, and maps points between the view, the timeline canvas and
// normalised coordinates. GUI thread only.
class CEkLiveWindowWidget : public QOpenGLWidget, protected QOpenGLFunctions {
    Q_OBJECT
    Q_PROPERTY(int fillMode READ fillMode WRITE setFillMode NOTIFY fillModeChanged)
    Q_PROPERTY(int preferredAspectRatio READ preferredAspectRatio WRITE setPreferredAspectRatio
                   NOTIFY preferredAspectRatioChanged)

public:
    enum FillMode {
        FillModePreserveAspectCrop = EkLiveWindowFillModePreserveAspectCrop,
        FillModePreserveAspectFit = EkLiveWindowFillModePreserveAspectFit,
        FillModeStretch = EkLiveWindowFillModeStretch,
    };
    Q_ENUM(FillMode)
    enum PreferredAspectRatio {
        PreferredAspectRatioNone = 0,
        PreferredAspectRatio16v9 = 1,
        PreferredAspectRatio1v1 = 2,
        PreferredAspectRatio9v16 = 3,
    };
    Q_ENUM(PreferredAspectRatio)

    explicit CEkLiveWindowWidget(QWidget* parent = nullptr);
    ~CEkLiveWindowWidget() override;

    int fillMode() const { return m_fillMode; }
    void setFillMode(int mode);
    int preferredAspectRatio() const { return m_preferredAspectRatio; }
    void setPreferredAspectRatio(int ratio);
    int heightForWidth(int width) const override;

    // Keeps one reference to a GPU frame and repaints.
    void setVideoFrame(IEkVideoFrame* frame, int64_t streamTime);
    void clearVideoFrame();
    int64_t videoFrameStreamTime() const { return m_streamTime; }
    // A frame is waiting to be painted in a visible widget: replacing it now
    // would lose it.
    bool hasUnshownVideoFrame() const { return m_frame && !m_drawn && isVisible(); }
    // Drops the current frame, without repaint or fence, when the context
    // delivered it ("lw-owner"): that context is going away.
    void dropFrameOfContext(CEkStreamingContext* context);

    // The context that has a container for this widget; set and cleared by
    // the container.
    CEkStreamingContext* ownerContext() const { return m_ownerContext; }
    void setOwnerContext(CEkStreamingContext* context) { m_ownerContext = context; }

    CEkPointF mapCanvasToView(const CEkPointF& point) { return m_view.mapCanvasToView(point); }
    CEkPointF mapViewToCanvas(const CEkPointF& point) { return m_view.mapViewToCanvas(point); }
    CEkPointF mapNormalizedToView(const CEkPointF& point)
    {
        return m_view.mapNormalizedToView(point);
    }
    CEkPointF mapViewToNormalized(const CEkPointF& point)
    {
        return m_view.mapViewToNormalized(point);
    }
    // The timeline's canvas, or an empty rectangle when disconnected.
    void setCanvasRect(const SEkRect& rect);

signals:
    void fillModeChanged();
    void preferredAspectRatioChanged();
    // The picture the view shows (the frame's rectangle, else the canvas)
    // changed: what is drawn over the view in canvas units moves with it.
    void pictureRectChanged();

protected:
    void initializeGL() override;
    void resizeGL(int width, int height) override;
    void paintGL() override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // Fences a drawn frame so that the engine waits for this widget's reads
    // before reusing its texture, then lets it go.
    void releaseFrame();
    bool drawFrame();

    CEkLiveWindowViewTransform m_view;
    CEkStreamingContext* m_ownerContext = nullptr;
    int m_fillMode = FillModePreserveAspectCrop;
    int m_preferredAspectRatio = PreferredAspectRatioNone;
    IEkVideoFrame* m_frame = nullptr;
    int64_t m_streamTime = 0;
    bool m_drawn = false;
};
