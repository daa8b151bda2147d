#pragma once

#include "app/timeline/KSTimelineWidgetTypes.h"

#include <QList>
#include <QPixmap>
#include <QPointer>
#include <QWidget>

#include <cstdint>

class CKSClip;
class CKSTimeline;
class CKSTimelineFilter;
class CKSTrackWidget;

// One item on a track row: a media clip, an effect-like item (caption,
// sticker, timeline effect, filter, adjustment) or a transition marker. It
// keeps the item's times in milliseconds, sizes and places itself from the
// class-wide time scale, paints its body and trim handles, holds the one
// selection of the whole timeline and trims its item with the mouse. Every
// live clip widget is in a class-wide registry so that a scale or scroll
// change reaches all of them. GUI thread only.
class CKSClipWidget : public QWidget {
    Q_OBJECT
public:
    enum Kind : int { VideoKind = 0, AudioKind = 1, EffectKind = 2, TransitionKind = 3 };
    // Meaningful for the effect kind only.
    enum EffectSubtype : int {
        CaptionSubtype = 0,
        RendererCaptionSubtype = 1,
        CompoundCaptionSubtype = 2,
        SpeechCaptionSubtype = 3,
        StickerSubtype = 4,
        EffectSubtypeFx = 5,
        FilterSubtype = 6,
        AdjustSubtype = 7,
    };

    CKSClipWidget(int kind, QWidget* parent = nullptr, int subtype = EffectSubtypeFx);
    ~CKSClipWidget() override;

    // The item's hooks, overridden by the specialised widgets. The base sizes
    // itself from its times and keeps its neighbour links and model object,
    // so that a row can use it as it is for clips and cuts.
    virtual void updateWidth();
    virtual void setPreClipWidget(CKSClipWidget* widget);
    virtual CKSClipWidget* getPreClipWidget() const;
    virtual void setPostClipWidget(CKSClipWidget* widget);
    virtual CKSClipWidget* getPostClipWidget() const;
    virtual void setPreTransitionWidget(CKSClipWidget* widget);
    virtual CKSClipWidget* getPreTransitionWidget() const;
    virtual void setPostTransitionWidget(CKSClipWidget* widget);
    virtual CKSClipWidget* getPostTransitionWidget() const;
    virtual void setModelObject(QObject* object);
    virtual QObject* getModelObject() const;

    int getClipWidgetType() const { return m_kind; }
    // A video or audio clip: the widgets that Split cuts.
    bool isMediaClip() const { return m_kind == VideoKind || m_kind == AudioKind; }
    int getEffectType() const { return m_subtype; }
    int64_t getInPoint() const { return inPoint; }
    int64_t getOutPoint() const { return outPoint; }
    // Index in the row's clip list; 0 without a live row.
    int getIndexInTrack() const;
    int handleSize() const { return kHandleWidth; }
    // Widths of the handle areas at each end.
    static constexpr int kHandleWidth = 10;

    void setLabel(const QString& text);
    const QString& label() const { return m_label; }
    // Probes the file and keeps its type; an image is also kept as a 60 x 50
    // thumbnail.
    void setMediaPath(const QString& path);
    const QString& mediaPath() const { return m_mediaPath; }
    // In and out points, and a source of the duration used from 0.
    void setTimes(int64_t in, int64_t out, int64_t duration);
    void setInOut(int64_t in, int64_t out);
    void setTrackWidget(CKSTrackWidget* row);
    CKSTrackWidget* trackWidget() const;
    void setMoving(bool moving) { m_moving = moving; }
    bool isMoving() const { return m_moving; }
    void setPlaceable(bool placeable);
    bool isPlaceable() const { return m_placeable; }
    // Selects this widget alone (over all rows), or clears its mark.
    void setSelected(bool selected);
    bool isSelected() const { return m_selected; }
    bool isClippedLeft() const { return m_clippedLeft; }

    // The class-wide scale and scroll state, set by the track list.
    static void setPixelsPerMsec(double value);
    static void setTickSpacingPx(int value);
    static void setTickFrames(int value);
    static void setScrollOffset(int value);
    static double pixelsPerMsec() { return s_pixelsPerMsec; }
    static int scrollOffset() { return s_scrollOffset; }
    static int desktopWidth() { return s_desktopWidth; }
    static void clearAllSelection();
    // The x of a time in row coordinates, on the ruler's frame grid.
    static int timeToX(int64_t msec);

    // Moves the widget to its in point, parked at minus the desktop width
    // when it lies further left.
    void updatePosition();

    // The model clip behind the widget through its row; null without one.
    CKSClip* getModelClip() const;
    float getModelSpeed() const;
    int getVideoTrackIndex(CKSTimeline* timeline) const;
    void refreshVolume();
    float volumeLevel() const { return m_volumeLevel; }
    void refreshTrack();
    bool isImage();
    bool hasAudioStream();
    const QPixmap& imageThumbnail() const { return m_image; }

    // The timeline effects of an adjustment widget.
    QList<QPointer<CKSTimelineFilter>> filters;

    // Trims to a time inside the item, as the toolbar's trim commands do.
    void trimLeftTo(int64_t msec);
    void trimRightTo(int64_t msec);

    // The used part of the source, and how far trim out may go (ms).
    int64_t trimIn = 0;
    int64_t trimOut = 0;
    int64_t sourceDuration = 0;

signals:
    void posChanged();
    void triming(int offset, ClipMoveType moveType);
    void seekOnTriming(int64_t curTime);
    void signaltrimingMaintrackClip(CKSClipWidget* clipWidget);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

    // Resizes to the body width plus the two handles.
    void resizeToBody(int bodyWidth);
    bool isFxItem() const;
    bool isEffectItem() const { return m_kind == EffectKind; }

    static int s_desktopWidth;
    static int s_twiceDesktopWidth;

private:
    static int64_t positionX(int64_t msec);
    bool onMainRow() const;
    void recordUndoStep(const char* name) const;
    // Opens the model clip to its whole source on a handle press.
    void openModelClipForTrim(ClipMoveType type, bool isMain);
    void trimTransition(int dx, int64_t dms);
    void trimRightEdge(int dx, int64_t dms);
    void trimLeftEdge(int dx);
    void commitTrim();
    // Undoes what a handle press opened when the release changed nothing.
    void restoreOpenedTrim();
    void setFilterTimes(bool in, bool out);

    int m_kind;
    int m_subtype;
    QString m_label;
    QString m_mediaPath;
    int m_mediaType = -1;
    QPixmap m_image;
    float m_volumeLevel = 0.5f;
    QPointer<CKSTrackWidget> m_row;
    QPointer<QObject> m_modelObject;
    QPointer<CKSClipWidget> m_preClip;
    QPointer<CKSClipWidget> m_postClip;
    QPointer<CKSClipWidget> m_preTransition;
    QPointer<CKSClipWidget> m_postTransition;
    QPixmap m_leftHandle;
    QPixmap m_rightHandle;
    bool m_moving = false;
    bool m_placeable = true;
    bool m_selected = false;
    bool m_trimmed = false;
    bool m_extendedLeft = false;
    bool m_clippedLeft = false;

    int64_t inPoint = 0;
    int64_t outPoint = 0;
    int64_t headExtension = 0;
    // Copies taken at a press.
    struct Saved {
        int64_t in = 0, out = 0, trimIn = 0, trimOut = 0, sourceDuration = 0;
    } m_saved;
    // The press that a move or release belongs to; none between presses.
    bool m_pressed = false;
    bool m_openedForTrim = false;
    // The model clip's trims (microseconds) before a handle press opened it.
    int64_t m_openedTrimIn = 0;
    int64_t m_openedTrimOut = 0;
    ClipMoveType m_moveType = MoveBody;
    int m_pressGlobalX = 0;
    int m_pressWidth = 0;
    int m_pressX = 0;

    static double s_pixelsPerMsec;
    static int s_tickSpacingPx;
    static int s_tickFrames;
    static int s_scrollOffset;
    static QList<CKSClipWidget*> s_registry;

    friend class CKSTrackWidget;
};
