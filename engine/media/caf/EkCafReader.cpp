/*
 * Opens a CAF file and serves its frames by index, doing the costly work on demand. The header is
 * read at construction, the frame index at the first frame or MP4 count request, and the decoders
 * at the first MP4 frame. In an MP4 sequence, index entry 0 is the colour video and entry 1, when
 * there is one, the alpha video; for other kinds the entries are the single pictures. readFrame
 * and readFrameImage call each other, but for opposite image kinds, so the calls never loop.
 */
#include "engine/media/caf/EkCafReader.h"

#include "engine/core/log/EkDebug.h"
#include "engine/core/log/EkMessageLogger.h"
#include "engine/io/image/EkImageDecoding.h"
#include "engine/render/frames/EkQImageVideoFrame.h"
#include "tools/caftool/format/EkCafFileReading.h"

CEkCafReader::CEkCafReader(const CEkString& path) : m_path(path)
{
    m_open = EkOpenCafFile(&m_file, path, &m_header);
    // The pattern needs the duration, which comes from the header that was just read.
    if (m_open)
        m_hasPattern = EkLoadCafRepeatPattern(path, EkCafDurationMs(m_header), &m_pattern);
}

CEkCafReader::~CEkCafReader()
{
    // The decoders read the file through their own handles.
    m_colorDecoder.reset();
    m_alphaDecoder.reset();
    m_file.close();
}

SEkRational CEkCafReader::pixelAspectRatio() const
{
    return m_open ? m_header.pixelAspectRatio : SEkRational{1, 1};
}

SEkRational CEkCafReader::frameRate() const
{
    return m_open ? m_header.frameRate : SEkRational{25, 1};
}

uint32_t CEkCafReader::frameCount()
{
    if (!m_open)
        return 0;
    if (m_header.imageKind != EkCafMp4)
        return m_header.frameCount;
    return ensureFrameIndex() ? uint32_t(m_mp4FrameCount) : 0;
}

// A header count of 0 succeeds with an empty index, so callers must still check their index or
// m_frameIndex itself.
bool CEkCafReader::ensureFrameIndex()
{
    if (m_header.frameCount == 0 || !m_frameIndex.empty())
        return true;
    // The table is refused before anything is allocated when the file is too
    // short to hold it, whatever count the header claims.
    std::vector<SEkCafIndexEntry> entries;
    if (!EkReadCafFrameIndex(m_file, m_header, &entries))
        return false;
    if (m_header.imageKind == EkCafMp4) {
        const SEkCafIndexEntry& colour = entries.front();
        m_mp4FrameCount = EkCafMp4FrameCount(m_path, int64_t(colour.offset),
                                             int64_t(colour.offset + colour.size));
        if (m_mp4FrameCount <= 0) {
            ekCritical() << "Failed to read video frame count for " << m_path;
            m_mp4FrameCount = 0;
            return false;
        }
    }
    // Stored last: after a failure the index is still empty, and the next call tries again.
    m_frameIndex = std::move(entries);
    return true;
}

bool CEkCafReader::frameIndexReady()
{
    if (ensureFrameIndex())
        return true;
    ekCritical() << "Failed to read frame index table of " << m_path;
    return false;
}

std::unique_ptr<CEkCafDecoder> CEkCafReader::decoderOf(size_t entry, bool alpha) const
{
    // The region is half open: offset 100 and size 50 give the bytes [100, 150).
    const SEkCafIndexEntry& region = m_frameIndex[entry];
    return CEkCafDecoder::create(m_path, alpha, m_header.frameRate, int64_t(region.offset),
                                 int64_t(region.offset + region.size));
}

bool CEkCafReader::ensureDecoders()
{
    if (m_frameIndex.empty())
        return false;
    if (!m_colorDecoder)
        m_colorDecoder = decoderOf(0, false);
    if (!m_colorDecoder)
        return false;
    if (m_frameIndex.size() >= 2 && !m_alphaDecoder) {
        m_alphaDecoder = decoderOf(1, true);
        if (!m_alphaDecoder) {
            // Dropping the colour decoder too leaves either both or neither, so the next call
            // starts afresh.
            m_colorDecoder.reset();
            return false;
        }
    }
    return true;
}

QImage CEkCafReader::readFrameImage(uint32_t index)
{
    if (!m_open || !frameIndexReady())
        return QImage();
    if (m_header.imageKind != EkCafMp4) {
        // This also keeps an empty index from being accessed, since a count of 0 refuses every
        // frame.
        if (index >= m_header.frameCount)
            return QImage();
        const CEkByteArray payload = EkReadCafPayload(m_file, m_frameIndex[index]);
        if (payload.isEmpty())
            return QImage();
        return EkReadImageFromData(payload, false, 0, 0, Qt::IgnoreAspectRatio);
    }
    IEkVideoFrame* frame = nullptr;
    IEkVideoFrame* alpha = nullptr;
    readFrame(index, &frame, &alpha);
    QImage image;
    // Checked after readFrame, which creates the decoders. When an alpha video exists but gave no
    // frame, the image stays null instead of coming out opaque.
    if (frame && (alpha || !m_alphaDecoder))
        image = EkVideoFrameToQImage(frame, alpha);
    if (frame)
        frame->Release();
    if (alpha)
        alpha->Release();
    return image;
}

// The caller owns the frames it gets and must release them. A colour frame can arrive without its
// alpha when the alpha decoder yields none.
void CEkCafReader::readFrame(uint32_t index, IEkVideoFrame** frame, IEkVideoFrame** alpha)
{
    if (frame)
        *frame = nullptr;
    if (alpha)
        *alpha = nullptr;
    if (!frame || !m_open || !frameIndexReady())
        return;
    if (m_header.imageKind != EkCafMp4) {
        const QImage image = readFrameImage(index);
        if (!image.isNull())
            EkImageToVideoFrame(image, 0, frame);
        return;
    }
    // The count is never negative, because a failed count is reset to 0, so the cast is exact. The
    // colour video's count bounds the alpha request as well.
    if (index >= uint32_t(m_mp4FrameCount) || !ensureDecoders())
        return;
    m_colorDecoder->frameAt(index, frame);
    if (*frame && m_alphaDecoder && alpha)
        m_alphaDecoder->frameAt(index, alpha);
}
