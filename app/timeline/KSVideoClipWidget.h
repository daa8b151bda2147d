#pragma once

#include "app/timeline/KSClipWidget.h"
#include "app/timeline/KSIconGenerator.h"
#include "app/timeline/KSWaveformGenerator.h"

#include <QImage>
#include <QPixmap>

#include <cstdint>
#include <map>
#include <vector>

class QPainter;

// A video, image or audio clip on a track row. Over the base's body it draws
// a strip of thumbnails of the file (an image clip repeats the image), the
// audio envelope, the spans of the clip's animation packages, effect and
// filter badges, a duration tag and the name. Each layout asks the engine
// only for the thumbnails of two desktop widths around the visible rows and
// for an envelope of about one group of samples per pixel; results arrive on
// the GUI thread, possibly inside the request. GUI thread only.
class CKSVideoClipWidget : public CKSClipWidget,
                           public IEkIconGeneratorCallBack,
                           public IKSWaveformGeneratorCallBack {
    Q_OBJECT
public:
    // Kind 0 for a video or image clip, 1 for an audio clip.
    explicit CKSVideoClipWidget(int kind, QWidget* parent = nullptr);
    ~CKSVideoClipWidget() override;

    void updateWidth() override;

    void onIconGenerated(CEkIconImage* icon, int64_t time, int64_t taskId) override;
    void onWaveformGenerated(const std::vector<float>& first, const std::vector<float>& second,
                             int samplesPerGroup, int64_t start, int64_t taskId) override;

    // Groups of samples that make about one pixel column of the content.
    int64_t calcSamplesPerPixel() const;
    // "5s", "1min15s"; "00:00" for a negative duration (microseconds).
    static QString durationText(int64_t duration);

    // A thumbnail of the current layout. The task id is -1 before a request,
    // the engine's while one is in flight and 0 once the image is in hand.
    struct SThumbnailEntry {
        int64_t taskId = -1;
        QImage image;
        int64_t time = 0;
    };
    const std::map<int64_t, SThumbnailEntry>& thumbnails() const { return m_thumbnails; }
    int64_t pendingEnvelopeRequest() const { return m_pendingEnvelope; }
    int samplesPerGroup() const { return m_samplesPerGroup; }
    int64_t totalSamples() const { return m_totalSamples; }
    int contentWidth() const { return m_contentWidth; }
    const CKSIconGenerator& iconGenerator() const { return m_iconGenerator; }

    // Written by the owners, who then repaint.
    bool effectMark = false;
    bool filterMark = false;
    bool muteMark = false;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // The file times (microseconds) that a layout shows: from the one at the
    // widget's left edge, which stays one desktop width left of the visible
    // rows for a clip that begins further left, to the end of the
    // thumbnails of two desktop widths.
    struct SFileSpan {
        int64_t first = 0;
        int64_t last = 0;
    };
    SFileSpan shownFileSpan() const;
    // The file time of the frame a freeze clip shows all along; -1 for any
    // other clip.
    int64_t frozenFrame() const;
    void requestThumbnails();
    void requestThumbnail(int64_t time);
    void cancelThumbnails();
    // Cancels this widget's envelope request in flight, if any, and marks a
    // new one as wanted.
    void wantEnvelope();
    QImage fitToTile(const QImage& image) const;

    // Painting steps.
    void paintBadges(QPainter& painter, const QRect& nameRect);
    QRect paintBadge(QPainter& painter, int left, const QPixmap& badge, const QString& text,
                     bool fitToText);
    // One picture in tiles along the whole body, from `top`.
    void paintRepeatedTiles(QPainter& painter, const QImage& image, int top);
    void paintThumbnailStrip(QPainter& painter);
    void paintTile(QPainter& painter, const QImage& image, int x, int y, int tileWidth);
    // False when the animation spans are not to follow.
    bool paintEnvelope(QPainter& painter);
    void paintAnimationSpans(QPainter& painter);
    void paintTagAndName(QPainter& painter, const QString& name, const QRect& nameRect);
    QString tagText() const { return durationText((getOutPoint() - getInPoint()) * 1000); }

    CKSIconGenerator m_iconGenerator;
    CKSWaveformGenerator m_waveformGenerator;
    std::map<int64_t, SThumbnailEntry> m_thumbnails;
    int m_thumbnailWidth = 0;
    std::vector<int64_t> m_thumbnailTimes;
    int64_t m_pendingEnvelope = 0;
    bool m_envelopeWanted = false;
    std::vector<float> m_firstEnvelope;
    std::vector<float> m_secondEnvelope;
    int64_t m_totalSamples = 0;
    int m_samplesPerGroup = 0;
    QPixmap m_effectBadge;
    QPixmap m_filterBadge;
    int m_contentWidth = 0;
};
