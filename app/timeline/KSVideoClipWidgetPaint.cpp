/*
 * Paints a clip's widget in layers: what the base class draws, then the pictures with the sound
 * wave and animation spans, then the badges, and last the duration tag and the name. paintEvent
 * fixes the name's rectangle before anything else is drawn, because the badges line up after its
 * right edge and the name is drawn into it at the end. An image clip repeats one picture, while
 * other clips get the thumbnail strip and, unless muted, the wave. Thumbnail gaps and animation
 * spans are held in microseconds and divided by 1000 before pixelsPerMsec turns them into pixels.
 */
#include "app/timeline/KSVideoClip.h"
#include "app/timeline/KSVideoClipFilter.h"
#include "app/timeline/KSVideoClipWidget.h"

#include <QFontMetrics>
#include <QPainter>
#include <QTextOption>
#include <QtDebug>

#include <cmath>

namespace {

constexpr int kPaintHandle = CKSClipWidget::kHandleWidth;
// The duration tag's text box, at the top left of the body.
constexpr int kTagLeft = kPaintHandle + 13;
constexpr int kTagTop = 8;
constexpr int kPaintTileHeight = 50;
// Thumbnails sit at the top of the body, the leading part, the tail and the
// image tiles a little lower.
constexpr int kStripTop = 4;
constexpr int kTileTop = 13;

QFont pointFont(int points)
{
    QFont font;
    font.setPointSize(points);
    return font;
}

// Halves go up for negative values too: 2.5 gives 3 and -2.5 gives -2, where std::round would give
// -3. Neighbouring wave columns so round in one direction on both sides of zero.
int roundHalfUp(double value)
{
    return int(std::floor(value + 0.5));
}

// An animation package span of the positioner, in microseconds of clip time.
struct SAnimationSpan {
    double in = 0;
    double out = 0;
    QColor colour;
};

} // namespace

void CKSVideoClipWidget::paintEvent(QPaintEvent* event)
{
    if (mediaPath().isEmpty())
        return;
    CKSClipWidget::paintEvent(event);
    // While the clip is being moved only the base class's painting shows; the pictures, wave and
    // texts are left out.
    if (isMoving())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);

    QString name = label();
    const bool image = isImage();
    if (muteMark && !image)
        name += " " + tr("mute");
    const int w = width();
    // Must be the font size paintTagAndName draws with, as both the name's width and its place
    // after an audio clip's tag are measured here.
    const QFontMetrics metrics(pointFont(8));
    const int nameWidth = metrics.horizontalAdvance(name);
    // Below the thumbnails of a video clip; an audio clip is too low for
    // that row, so its name follows the duration tag on the tag's line.
    int nameLeft = kPaintHandle + 10;
    int nameTop = 58;
    if (getClipWidgetType() == AudioKind) {
        nameLeft = kTagLeft + metrics.horizontalAdvance(tagText()) + 1 + 10;
        nameTop = kTagTop + 2;
    }
    // The first rectangle is the room up to the right handle, the second what the text needs.
    // Their overlap cuts a long name off at the handle, and for a short name ends at the text, so
    // that the badges follow it closely.
    const QRect nameRect = QRect(nameLeft, nameTop, w - kPaintHandle - nameLeft, 72) &
                           QRect(nameLeft, nameTop, nameWidth + 1, 72);
    if (image) {
        paintRepeatedTiles(painter, imageThumbnail().toImage(), kTileTop);
    }
    else {
        paintThumbnailStrip(painter);
        // The spans depend on the wave: a muted clip, or one whose paintEnvelope answers false,
        // shows no animation spans either.
        if (!muteMark && paintEnvelope(painter))
            paintAnimationSpans(painter);
    }
    // Over the pictures: the thumbnails start above the badges' bottom.
    paintBadges(painter, nameRect);
    paintTagAndName(painter, name, nameRect);
}

void CKSVideoClipWidget::paintBadges(QPainter& painter, const QRect& nameRect)
{
    // QRect::right() is the last column inside the rectangle, so adding 5 leaves four free pixels:
    // a name ending at column 55 puts the badge at 60.
    int left = nameRect.right() + 5;
    if (effectMark)
        left = paintBadge(painter, left, m_effectBadge, tr("Effect"), true).right() + 5;
    // The filter badge starts after the effect's word, which is why that word's rectangle is
    // fitted to its text. Nothing follows the filter's word, so it may take the room that is left.
    if (filterMark)
        paintBadge(painter, left, m_filterBadge, tr("Filter"), false);
}

// Draws a badge from `left` and its word after it; answers the word's
// rectangle, cut to the word's width when asked.
QRect CKSVideoClipWidget::paintBadge(QPainter& painter, int left, const QPixmap& badge,
                                     const QString& text, bool fitToText)
{
    const QSize size = m_effectBadge.size();
    QRect badgeRect = QRect(left, 0, size.width(), size.height()) & rect().adjusted(0, 0, -10, 0);
    // A badge cut by the margin of 10 pixels at the widget's right edge starts 5 pixels further
    // left. drawPixmap then scales the pixmap into whatever rectangle remains.
    if (badgeRect.width() < size.width())
        badgeRect.setLeft(badgeRect.left() - 5);
    painter.drawPixmap(badgeRect, badge);

    const QFont font = pointFont(9);
    painter.setFont(font);
    painter.setPen(Qt::white);
    const int textLeft = badgeRect.right() + 5;
    QRect textRect(textLeft, 4, m_contentWidth - badgeRect.right() - (fitToText ? 20 : 10), 72);
    if (fitToText)
        textRect &= QRect(textLeft, 4, QFontMetrics(font).horizontalAdvance(text) + 1, 72);
    painter.drawText(textRect, text, QTextOption());
    return textRect;
}

// One tile cut from the image: a narrower image is centred in it.
void CKSVideoClipWidget::paintTile(QPainter& painter, const QImage& image, int x, int y,
                                   int tileWidth)
{
    // A negative source offset does the centring: for a 60 pixel tile and a 40 pixel image it is
    // -10, and since Qt draws just the part of the source inside the image, the picture lands at
    // columns 10 to 49 of the tile. An image at least as wide as the tile gives 0 and shows its
    // left part unscaled.
    const int sourceLeft = -std::max(0, (tileWidth - image.width()) / 2);
    painter.drawImage(QRect(x, y, tileWidth, kPaintTileHeight), image,
                      QRect(sourceLeft, 0, tileWidth, kPaintTileHeight));
}

void CKSVideoClipWidget::paintRepeatedTiles(QPainter& painter, const QImage& image, int top)
{
    const int w = width();
    const int end = w - kPaintHandle - 5;
    for (int x = kPaintHandle + 5; x < w; x += 60) {
        // The last tile takes what is left before the right margin: with 95 pixels to fill, the
        // tiles are 60 and 35 wide. A tile is cut, not squeezed, because paintTile takes a source
        // of the same width.
        const int tileWidth = x + 60 < end ? 60 : end - x;
        if (tileWidth <= 0)
            break;
        paintTile(painter, image, x, top, tileWidth);
    }
}

void CKSVideoClipWidget::paintThumbnailStrip(QPainter& painter)
{
    if (m_thumbnails.empty())
        return;
    // A freeze clip shows its one frame all along.
    if (frozenFrame() >= 0) {
        const QImage& frame = m_thumbnails.begin()->second.image;
        if (!frame.isNull())
            paintRepeatedTiles(painter, frame, kStripTop);
        return;
    }
    const double p = pixelsPerMsec();
    // The tiles lie from the widget's left edge on, where the layout began
    // asking.
    const SFileSpan span = shownFileSpan();
    const int64_t start = span.first;
    const int64_t end = span.last;
    const int w = width();
    const int stripEnd = w - kPaintHandle - 5;
    int x = kPaintHandle + 5;
    bool firstInWindow = true;
    const SThumbnailEntry* previous = nullptr;
    for (const auto& item : m_thumbnails) {
        const SThumbnailEntry& entry = item.second;
        const int64_t time = item.first;
        // Entries outside the shown span draw nothing, but the latest one is remembered. As the
        // entries come in rising time, previous is the nearest thumbnail before the window when
        // the first one inside is reached.
        if (time < start || time > end) {
            previous = &entry;
            continue;
        }
        if (firstInWindow && previous) {
            // The tail of the thumbnail before the window fills the gap up
            // to the first one inside it.
            const int gap = int(double(time - start) / 1000.0 * p);
            if (gap > 0 && gap < m_thumbnailWidth && !previous->image.isNull()) {
                const QImage& before = previous->image;
                painter.drawImage(QRect(x, kTileTop, gap, kPaintTileHeight), before,
                                  QRect(before.width() - gap, 0, gap, kPaintTileHeight));
                x += gap;
            }
        }
        firstInWindow = false;
        previous = &entry;
        // An entry without an image takes no room: x stays, and the next picture is drawn at that
        // place.
        if (entry.image.isNull() || x >= w)
            continue;
        const int tileWidth = x + m_thumbnailWidth < stripEnd ? m_thumbnailWidth : stripEnd - x;
        if (tileWidth <= 0)
            continue;
        paintTile(painter, entry.image, x, kStripTop, tileWidth);
        x += tileWidth;
    }
    // Room left after the last tile is filled with whole copies of the newest thumbnail. The width
    // test is also what lets the loop end, since a width of 0 would never move x on.
    const QImage& last = m_thumbnails.rbegin()->second.image;
    if (m_thumbnailWidth <= 0 || last.isNull())
        return;
    for (; x + m_thumbnailWidth < w - kPaintHandle; x += m_thumbnailWidth)
        painter.drawImage(QRect(x, kTileTop, m_thumbnailWidth, kPaintTileHeight), last);
}

// Draws the sound wave, one line per pixel column, from pairs of lowest and highest sample value.
// False means there is no wave to show, and paintEvent then skips the animation spans; true with
// no column to draw in still lets them be painted.
bool CKSVideoClipWidget::paintEnvelope(QPainter& painter)
{
    if (m_envelopeWanted) {
        // Cleared before asking, so that repeated paint events don't start the same request again.
        // The id is kept in m_pendingEnvelope, and this paint goes on with the envelope already
        // held.
        m_envelopeWanted = false;
        m_pendingEnvelope =
            m_waveformGenerator.getWaveform(mediaPath(), int(calcSamplesPerPixel()), 0, 0);
    }
    const float scale = volumeLevel();
    if (m_samplesPerGroup <= 0 || m_firstEnvelope.size() < 2 || scale <= 0.0f ||
        sourceDuration <= 0)
        return false;
    const int h = height();
    int top = 0;
    int band = 0;
    // The volume shrinks the band, and its top moves down by half the loss to keep it centred. An
    // audio clip 63 high has a body of 40; at volume 0.5 the top is 10 + 23 = 33 and the band 20 -
    // 5 = 15. A video clip has just its lowest 13 pixels for the wave.
    if (getClipWidgetType() == AudioKind) {
        const int body = h - 23;
        top = int((1.0f - scale) * float(body) * 0.5f + float(h - body));
        band = int(float(body) * scale - 5.0f);
    }
    else {
        top = int((1.0f - scale) * 13.0f * 0.5f + float(h - 13));
        band = int(scale * 13.0f - 5.0f);
    }
    const QRect area =
        QRect(kPaintHandle + 1, top, width() - 2 * kPaintHandle - 3, band).adjusted(1, 1, -2, -2);
    const int left = area.left();
    const int areaTop = area.top();
    const int columns = area.width();
    const double duration = double(sourceDuration);
    // A widget that stops left of its clip's start shows the file from its
    // left edge on.
    const double shownFrom = double(shownFileSpan().first) / 1000.0;
    // sourceDuration and trimOut count milliseconds, hence the division of the span's start above.
    // For a file of 10000 ms and 480000 samples shown from 2000 to 7000, firstSample is 96000 and
    // span 240000.
    const int64_t firstSample = int64_t(shownFrom / duration * double(m_totalSamples));
    const int64_t span = int64_t((double(trimOut) - shownFrom) / duration * double(m_totalSamples));
    if (span == 0)
        return false;
    if (columns < 1)
        return true;
    painter.save();
    // One crisp line per pixel column.
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(QColor("#02777F"));
    const size_t pairs = m_firstEnvelope.size() / 2;
    for (int x = left; x < left + columns; ++x) {
        const int64_t sample =
            int64_t(std::floor(double(span) * (x - left) / columns + double(firstSample) + 0.5));
        // With those numbers and 500 columns, column 100 falls on sample 144000; groups of 256
        // samples make that pair 562, held at indexes 1124 and 1125. Columns past the end of the
        // envelope stay empty.
        const size_t k = size_t(sample / m_samplesPerGroup);
        if (k >= pairs)
            continue;
        const float lo = m_firstEnvelope[2 * k];
        const float hi = m_firstEnvelope[2 * k + 1];
        // Sample values from 1 down to -1 map to 0 up to band: in a band of 20, a high of 0.5 lies
        // 5 below the top and a low of -0.5 lies 15 below.
        const int lineTop = areaTop + roundHalfUp((1.0 - (hi + 1.0) * 0.5) * band);
        const int lineBottom = areaTop + roundHalfUp((1.0 - (lo + 1.0) * 0.5) * band);
        painter.drawLine(x, std::max(lineTop, areaTop), x + 1, lineBottom);
    }
    painter.restore();
    return true;
}

void CKSVideoClipWidget::paintAnimationSpans(QPainter& painter)
{
    auto* clip = dynamic_cast<CKSVideoClip*>(getModelClip());
    CKSVideoClipFilter* positioner = clip ? clip->getPositionerFx() : nullptr;
    if (!positioner)
        return;
    std::vector<SAnimationSpan> spans;
    const double in1 = positioner->getFloatVal("Package Effect In");
    const double out1 = positioner->getFloatVal("Package Effect Out");
    const bool loop = !positioner->getAttachment("Animationloop").isEmpty();
    const double in2 = positioner->getFloatVal("Package2 Effect In");
    const double out2 = positioner->getFloatVal("Package2 Effect Out");
    const bool hasFirst = !positioner->getStringVal("Package Id").isEmpty() && in1 != out1;
    const bool hasExit = !positioner->getStringVal("Package2 Id").isEmpty() && in2 != out2;
    // Entrance, exit, loop.
    if (hasFirst && !loop)
        spans.push_back({in1, out1, QColor(0, 0, 255, 100)});
    if (hasExit)
        spans.push_back({in2, out2, QColor(255, 0, 0, 100)});
    if (hasFirst && loop)
        spans.push_back({in1, out1, QColor(255, 255, 128, 100)});
    const double p = pixelsPerMsec();
    painter.save();
    // Pixel-aligned spans, without soft edges.
    painter.setRenderHint(QPainter::Antialiasing, false);
    for (const SAnimationSpan& span : spans) {
        // Rounding the start up and the width down keeps a span from claiming a pixel it only
        // partly covers. At 0.1 pixels per millisecond, 500000 to 1500000 starts 50 pixels after
        // the handle and is 100 wide.
        const int left = int(std::ceil(span.in / 1000.0 * p)) + kPaintHandle;
        const int spanWidth = int(std::floor((span.out - span.in) / 1000.0 * p));
        const QRect area =
            isSelected() ? QRect(left, 0, spanWidth, 76) : QRect(left, 38, spanWidth, 38);
        qDebug() << "x pos:" << left;
        qDebug() << "width:" << spanWidth;
        // A span narrower than one pixel has width 0, which QRect counts as invalid.
        if (!area.isValid())
            continue;
        painter.setPen(span.colour);
        painter.setBrush(span.colour);
        painter.drawRect(area);
    }
    painter.restore();
}

void CKSVideoClipWidget::paintTagAndName(QPainter& painter, const QString& name,
                                         const QRect& nameRect)
{
    const QFont font = pointFont(8);
    painter.setFont(font);
    const QString tag = tagText();
    const QFontMetrics metrics(font);
    const QRect tagRect(kTagLeft, kTagTop, metrics.horizontalAdvance(tag) + 1, metrics.height());
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0, 0, 0, 128));
    painter.drawRoundedRect(tagRect.adjusted(-4, -2, 4, 2), 2, 2);
    // The pen was switched off to give the tag's box no outline; without a new one the text would
    // not show.
    painter.setPen(Qt::white);
    painter.drawText(tagRect, Qt::TextSingleLine, tag);
    painter.setPen(QColor(255, 255, 255, 200));
    painter.drawText(nameRect.adjusted(0, -2, 0, 0), Qt::TextSingleLine, name);
}
