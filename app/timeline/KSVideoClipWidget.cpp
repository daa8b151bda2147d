#include "app/timeline/KSVideoClipWidget.h"

#include "app/panels/KSTimeText.h"
#include "app/shell/KSEngineManager.h"
#include "app/timeline/KSVideoClip.h"
#include "engine/core/text/EkString.h"
#include "engine/export/thumbnails/EkIconImage.h"

#include <algorithm>
#include <cmath>

namespace {

// The file time under one tile, and the tile size.
constexpr int kTileWidth = 60;
constexpr int kClipTileHeight = 50;

QPixmap badgePixmap(const char* path)
{
    return QPixmap(path).scaledToHeight(13, Qt::SmoothTransformation);
}

} // namespace

CKSVideoClipWidget::CKSVideoClipWidget(int kind, QWidget* parent)
    : CKSClipWidget(kind, parent),
      m_effectBadge(badgePixmap(":/res/images/browser/btn_effect.png")),
      m_filterBadge(badgePixmap(":/res/images/browser/btn_filter.png"))
{
    m_iconGenerator.setCallBack(this);
    m_waveformGenerator.setStreamingContext(CKSEngineManager::getInstance()->streamingContext());
    m_waveformGenerator.setCallBack(this);
}

CKSVideoClipWidget::~CKSVideoClipWidget()
{
    m_iconGenerator.setCallBack(nullptr);
    m_waveformGenerator.setCallBack(nullptr);
    cancelThumbnails();
    if (CKSClipWidget* before = getPreTransitionWidget())
        before->setPostClipWidget(nullptr);
    if (CKSClipWidget* after = getPostTransitionWidget())
        after->setPreClipWidget(nullptr);
}

CKSVideoClipWidget::SFileSpan CKSVideoClipWidget::shownFileSpan() const
{
    const double p = pixelsPerMsec();
    const int w = desktopWidth();
    // Clip time at the widget's left edge, which stays one desktop width left
    // of the rows for a clip that begins further left; negative otherwise.
    const int64_t visibleStart =
        int64_t((kHandleWidth + scrollOffset() - w - 140) / p * 1000.0) - getInPoint() * 1000;
    const int64_t length = int64_t(2.0 * w / p * 1000.0);
    // Clip time runs through the file at the clip's speed from its trim in.
    const double speed = getModelSpeed();
    SFileSpan span;
    span.first = trimIn * 1000 + int64_t(speed * double(std::max<int64_t>(0, visibleStart)));
    span.last = std::min(span.first + int64_t(speed * double(length)), trimOut * 1000);
    return span;
}

int64_t CKSVideoClipWidget::frozenFrame() const
{
    const auto* clip = dynamic_cast<const CKSVideoClip*>(getModelClip());
    return clip && clip->isClipFreezeFrameEnabled() ? clip->getFreezeFramePosition() : -1;
}

void CKSVideoClipWidget::updateWidth()
{
    const QWidget* parent = parentWidget();
    if (!isVisible() || !parent || !parent->isVisible() || sourceDuration <= 0 ||
        getOutPoint() - getInPoint() <= 0)
        return;
    // Rounded as the base rounds, so that adjacent clips meet on the row's
    // rounded positions without a gap.
    m_contentWidth = int(std::lround(double(getOutPoint() - getInPoint()) * pixelsPerMsec()));
    // A long clip at a large scale stops one desktop width right of its out
    // point's x instead of making a huge widget.
    const int reach = timeToX(getOutPoint()) + desktopWidth();
    m_contentWidth = std::min(m_contentWidth, reach);
    resize(m_contentWidth + 2 * kHandleWidth, height());
    if (isImage()) {
        update();
        return;
    }
    requestThumbnails();

    if (m_totalSamples == 0)
        m_totalSamples = m_waveformGenerator.getTotalSamples(mediaPath());
    if (m_samplesPerGroup <= 0) {
        wantEnvelope();
        return;
    }
    if (calcSamplesPerPixel() == m_samplesPerGroup)
        return;
    // The envelope in hand stays drawn until the new grouping arrives.
    wantEnvelope();
    update();
}

void CKSVideoClipWidget::requestThumbnails()
{
    m_thumbnailTimes.clear();
    cancelThumbnails();
    m_thumbnails.clear();
    m_thumbnailWidth = kTileWidth;
    if (getClipWidgetType() != VideoKind)
        return;

    const double p = pixelsPerMsec();
    const int64_t fileTimePerTile = int64_t(kTileWidth / p * 1000.0);
    const int64_t step = int64_t(getModelSpeed() * float(fileTimePerTile));
    // A step of nothing would never end the list.
    if (step <= 0)
        return;
    // One thumbnail of a freeze clip's frame, which the strip repeats.
    const int64_t frozen = frozenFrame();
    const SFileSpan span = shownFileSpan();
    if (frozen >= 0)
        m_thumbnailTimes.push_back(frozen);
    else
        for (int64_t t = span.first; t < span.last; t += step)
            m_thumbnailTimes.push_back(t);
    for (int64_t t : m_thumbnailTimes)
        requestThumbnail(t);
}

void CKSVideoClipWidget::requestThumbnail(int64_t time)
{
    const CEkString path = CEkString::fromQString(mediaPath());
    // The entry exists before the request: an icon the engine answers inside
    // the call finds its place.
    SThumbnailEntry& entry = m_thumbnails[time];
    entry.time = time;
    if (CEkIconImage* cached = m_iconGenerator.getIconFromCache(path, time, 0)) {
        entry.image = fitToTile(*cached);
        entry.taskId = 0;
        cached->release();
        return;
    }
    const int64_t taskId = m_iconGenerator.getIcon(path, time, 0);
    if (entry.image.isNull())
        entry.taskId = taskId;
}

void CKSVideoClipWidget::cancelThumbnails()
{
    // Every request in flight is this widget's, so one cancellation by the
    // generator withdraws them all and touches no other widget's.
    const bool pending = std::any_of(m_thumbnails.begin(), m_thumbnails.end(),
                                     [](const auto& item) { return item.second.taskId > 0; });
    if (pending)
        m_iconGenerator.cancelTask(0);
}

void CKSVideoClipWidget::wantEnvelope()
{
    m_envelopeWanted = true;
    // Cancelling "no request" would withdraw every widget's envelope.
    if (m_pendingEnvelope > 0)
        m_waveformGenerator.cancelTask(m_pendingEnvelope);
    m_pendingEnvelope = 0;
}

QImage CKSVideoClipWidget::fitToTile(const QImage& image) const
{
    return image.scaled(m_thumbnailWidth, kClipTileHeight, Qt::KeepAspectRatio,
                        Qt::SmoothTransformation);
}

void CKSVideoClipWidget::onIconGenerated(CEkIconImage* icon, int64_t time, int64_t /*taskId*/)
{
    const auto found = m_thumbnails.find(time);
    // A late icon for a time this layout no longer shows.
    if (!icon || found == m_thumbnails.end())
        return;
    found->second.image = fitToTile(*icon);
    found->second.taskId = 0;
    update();
}

void CKSVideoClipWidget::onWaveformGenerated(const std::vector<float>& first,
                                             const std::vector<float>& second, int samplesPerGroup,
                                             int64_t /*start*/, int64_t /*taskId*/)
{
    m_firstEnvelope = first;
    m_secondEnvelope = second;
    m_samplesPerGroup = samplesPerGroup;
    m_pendingEnvelope = 0;
    update();
}

int64_t CKSVideoClipWidget::calcSamplesPerPixel() const
{
    if (sourceDuration <= 0)
        return 1;
    // Wider than an int: a few hours of high-rate sound pass two billion.
    const int64_t span =
        int64_t(double(trimOut - trimIn) / double(sourceDuration) * double(m_totalSamples));
    const int columns = width() - 2 * kHandleWidth - 1;
    if (columns <= 0)
        return 1;
    return std::max<int64_t>(1, (span + columns / 2) / columns);
}

QString CKSVideoClipWidget::durationText(int64_t duration)
{
    if (duration < 0)
        return "00:00";
    const int64_t seconds = displayedDurationSeconds(duration);
    const int64_t minutes = seconds / 60;
    const int64_t rest = seconds - 60 * minutes;
    if (minutes > 0)
        return QString("%1min%2s").arg(minutes).arg(rest);
    return QString("%1s").arg(rest);
}

#include "moc_KSVideoClipWidget.cpp"
