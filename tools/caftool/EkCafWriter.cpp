/*
 * Writes payloads behind a gap left for header and index, and fills the header in last, when frame
 * count and index position are known. open() checks the parameters, makes the folder and places
 * the file at the first payload position. Each writeFrame() appends one encoded image and records
 * its place in m_entries, from which finish() derives the index and its offset. Seeks and writes
 * go through seekTo() and writeAll(), which share the m_failed flag; once set, it is not cleared.
 */
#include "tools/caftool/EkCafWriter.h"

#include <QBuffer>
#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QImage>

CEkCafWriter* CEkCafWriter::open(const QString& path, int codec, int width, int height,
                                 SEkRational pixelAspectRatio, SEkRational frameRate, int loopMode,
                                 int spareValue)
{
    // Checked before the disk is touched, so refused parameters create neither folder nor file.
    // This refusal is not logged.
    if (path.isEmpty() || codec > EkCafPng || width <= 0 || height <= 0 ||
        pixelAspectRatio.num <= 0 || pixelAspectRatio.den <= 0 || frameRate.den == 0 ||
        loopMode > EkCafLoopRepeatLastFrame)
        return nullptr;
    const QString folder = QFileInfo(path).path();
    if (!QDir().mkpath(folder)) {
        qWarning() << "Failed to make path " << folder;
        return nullptr;
    }

    CEkCafWriter* writer = new CEkCafWriter;
    writer->m_path = path;
    writer->m_codec = codec;
    writer->m_width = width;
    writer->m_height = height;
    writer->m_pixelAspectRatio = pixelAspectRatio;
    writer->m_pixelAspectRatio.reduce();
    writer->m_frameRate = frameRate;
    writer->m_frameRate.reduce();
    writer->m_loopMode = loopMode;
    writer->m_spareValue = spareValue;
    writer->m_file.setFileName(path);
    // Unbuffered, so that a failed write shows in the result of write() itself and not at a later
    // flush.
    if (!writer->m_file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered)) {
        qWarning() << "Failed to open file " << path;
        writer->m_failed = true;
    }
    else if (!writer->seekTo(EkCafFirstPayloadOffset)) {
        // The file was made before the seek failed: it must not stay.
        writer->closeAndRemove();
    }
    if (writer->m_failed) {
        qWarning() << "Failed to intialize " << path;
        delete writer;
        return nullptr;
    }
    return writer;
}

bool CEkCafWriter::seekTo(uint64_t offset)
{
    if (!m_file.seek(qint64(offset)))
        m_failed = true;
    // Reports the flag and not just this seek: after an earlier failure the answer stays false
    // even if the seek worked.
    return !m_failed;
}

bool CEkCafWriter::writeAll(const char* data, qint64 size)
{
    // A short write counts as a failure too, since the payload or table would be cut off.
    if (m_file.write(data, size) != size)
        m_failed = true;
    return !m_failed;
}

void CEkCafWriter::closeAndRemove()
{
    m_file.close();
    QFile::remove(m_path);
}

bool CEkCafWriter::writeFrame(const QImage& image, int quality)
{
    // A refused image does not set m_failed, so the writer stays usable for a further frame.
    if (!m_file.isOpen() || m_failed || image.isNull() || image.width() != m_width ||
        image.height() != m_height)
        return false;
    // A first payload of 100 bytes ends at 4260, so the second one starts at 4272, the next
    // multiple of 16.
    const uint64_t position = EkCafAlignUp(uint64_t(m_file.pos()));
    if (position != uint64_t(m_file.pos()) && !seekTo(position))
        return false;
    // Encoded in memory first: a failing encoder then leaves no partial image in the file, and the
    // payload's size is known for the index.
    QByteArray encoded;
    QBuffer buffer(&encoded);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, m_codec == EkCafPng ? "PNG" : "JPG", quality))
        return false;
    if (!writeAll(encoded.constData(), encoded.size()))
        return false;
    // Recorded only after the whole payload is written, so no index entry names a partial image.
    m_entries.push_back(SEkCafIndexEntry{position, uint32_t(encoded.size())});
    return true;
}

bool CEkCafWriter::finish()
{
    if (!m_file.isOpen())
        return true;
    if (m_failed) {
        closeAndRemove();
        return false;
    }
    // Without frames the payload end is the first payload offset, 4160, and the empty index is
    // placed at 64.
    const uint64_t payloadEnd = m_entries.empty() ? EkCafFirstPayloadOffset
                                                  : m_entries.back().offset + m_entries.back().size;
    const uint64_t indexOffset = EkCafIndexOffset(m_entries.size(), payloadEnd);
    if (!writeHeader(uint32_t(m_entries.size()), indexOffset)) {
        qWarning() << "Failed to write header to " << m_path;
        closeAndRemove();
        return false;
    }
    if (!writeIndex(indexOffset)) {
        qWarning() << "Failed to write frame index table to " << m_path;
        closeAndRemove();
        return false;
    }
    m_file.close();
    return true;
}

bool CEkCafWriter::writeHeader(uint32_t frameCount, uint64_t indexOffset)
{
    if (m_failed || !seekTo(0))
        return false;
    SEkCafHeader header;
    // Everything but PNG counts as JPEG, the same choice writeFrame() makes for the encoder; the
    // two must agree.
    header.imageKind = m_codec == EkCafPng ? EkCafPng : EkCafJpeg;
    header.width = uint32_t(m_width);
    header.height = uint32_t(m_height);
    header.pixelAspectRatio = m_pixelAspectRatio;
    header.frameRate = m_frameRate;
    header.frameCount = frameCount;
    // Negative modes become "none"; open() has already refused those above the last mode.
    header.loopMode = m_loopMode >= EkCafLoopRepeat ? m_loopMode : EkCafLoopNone;
    header.spareValue = m_spareValue;
    header.indexOffset = indexOffset;
    unsigned char bytes[EkCafHeaderSize];
    EkCafEncodeHeader(header, bytes);
    return writeAll(reinterpret_cast<const char*>(bytes), EkCafHeaderSize);
}

bool CEkCafWriter::writeIndex(uint64_t indexOffset)
{
    if (m_failed || !seekTo(indexOffset))
        return false;
    const std::vector<unsigned char> index = EkCafEncodeIndex(m_entries);
    return writeAll(reinterpret_cast<const char*>(index.data()), qint64(index.size()));
}
