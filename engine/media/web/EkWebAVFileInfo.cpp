/*
 * Reads an m3u8 playlist line by line into a record of the asset and a table of segments laid end
 * to end on one time line. parse() gives lines with a tag and a value to the tag handlers and
 * other lines to addSegment(); both work on one ParseContext, where a pending duration waits for
 * the address line that uses it up. Once the lines are read, completeStreamCounts() has to run
 * before isValid(), which judges the record by those counts.
 */
#include "engine/media/web/EkWebAVFileInfo.h"

#include "engine/core/text/EkByteArray.h"
#include "engine/core/log/EkMessageLogger.h"
#include "engine/io/files/EkFile.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <memory>

namespace {

// Chooses how readPlaylist() opens the path: these prefixes go through CEkFile, all others through
// a standard file stream.
bool isEngineFilePath(const CEkString& path)
{
    return path.startsWith(CEkLatin1String(":/")) || path.startsWith(CEkLatin1String("assets:/")) ||
           path.startsWith(CEkLatin1String("content://"));
}

// The whole playlist; false when it cannot be opened.
bool readPlaylist(const CEkString& path, CEkByteArray& bytes)
{
    if (isEngineFilePath(path)) {
        CEkFile file(path);
        if (!file.open(CEkIODevice::ReadOnly | CEkIODevice::Text))
            return false;
        bytes = file.readAll();
        return true;
    }
    std::ifstream stream(path.toLocal8Bit().constData(), std::ios::binary);
    if (!stream)
        return false;
    const std::string text((std::istreambuf_iterator<char>(stream)),
                           std::istreambuf_iterator<char>());
    bytes = CEkByteArray(text.data(), int(text.size()));
    return true;
}

// Hands out the lines up to each line feed, the last one without it.
class CLineReader {
public:
    explicit CLineReader(const CEkByteArray& bytes) : m_bytes(bytes) {}
    bool next(CEkByteArray& line)
    {
        // A line feed at the very end gives no extra empty line: "a\nb\n" and "a\nb" both give "a"
        // and "b".
        if (m_position >= m_bytes.size())
            return false;
        int end = m_bytes.indexOf('\n', m_position);
        if (end < 0)
            end = m_bytes.size();
        line = m_bytes.mid(m_position, end - m_position);
        m_position = end + 1;
        return true;
    }

private:
    // Only a reference, so the array must outlive the reader.
    const CEkByteArray& m_bytes;
    int m_position = 0;
};

// Makes a segment of an address line, starting where the previous one ended: durations of 4000000
// and 6000000 give starts of 0 and 4000000, and the next start is 10000000. An address without a
// positive pending duration adds nothing.
void addSegment(CEkWebAVFileInfo::ParseContext& context, const CEkByteArray& line)
{
    if (!line.isEmpty() && context.pendingDuration > 0) {
        int64_t end = 0;
        // Signed overflow is undefined in C++, so the sum is checked as it is made; the flag ends
        // the loop in parse(), which then refuses the playlist.
        if (__builtin_add_overflow(context.nextSegmentStart, context.pendingDuration, &end)) {
            context.durationsOverflow = true;
            return;
        }
        CEkWebAVFileInfo& info = *context.info;
        // The host is read at this moment, so its tag must come before the first address.
        info.segments.push_back(
            SEkWebSegment{context.nextSegmentStart, context.pendingDuration,
                          info.host + CEkString("/") + CEkString::fromUtf8(line)});
        context.nextSegmentStart = end;
    }
    // Cleared even when no segment was added, so that one duration cannot serve two addresses.
    context.pendingDuration = 0;
}

} // namespace

CEkWebAVFileInfo* CEkWebAVFileInfo::parse(const CEkString& path, bool headerOnly)
{
    const CEkByteArray pathUtf8 = path.toUtf8();
    CEkByteArray bytes;
    if (!readPlaylist(path, bytes)) {
        ekWarning("Failed to open web AV file: %s", pathUtf8.constData());
        return nullptr;
    }
    CLineReader lines(bytes);
    CEkByteArray line;
    if (!lines.next(line) || line != CEkByteArray("#EXTM3U")) {
        ekWarning("Invalid m3u8 header of file: %s", pathUtf8.constData());
        return nullptr;
    }
    std::unique_ptr<CEkWebAVFileInfo> info(new CEkWebAVFileInfo);
    ParseContext context;
    context.info = info.get();
    // The first empty line ends the reading, and the overflow flag is tested first so that no line
    // is taken after it is set.
    while (!context.durationsOverflow && lines.next(line) && !line.isEmpty()) {
        const int colon = line.indexOf(':');
        if (line.startsWith("#")) {
            // A tag without a colon has no value to hand over.
            if (colon < 0)
                continue;
            const CEkByteArray tag = line.left(colon);
            if (headerOnly && tag == CEkByteArray("#EXTINF"))
                break;
            EkApplyWebPlaylistTag(tag, context, line.mid(colon + 1));
        }
        else if (!headerOnly) {
            addSegment(context, line);
        }
    }
    if (context.durationsOverflow) {
        ekWarning("Segment durations of m3u8 file out of range: %s", pathUtf8.constData());
        return nullptr;
    }
    info->completeStreamCounts();
    if (!info->isValid()) {
        ekWarning("Incomplete m3u8 header of file: %s", pathUtf8.constData());
        return nullptr;
    }
    return info.release();
}

// Raises a count of zero to one when the header describes such a stream fully enough; std::max
// keeps a larger count that is already there. An image needs a width and a height, without frame
// rate or GOP size.
void CEkWebAVFileInfo::completeStreamCounts()
{
    switch (mediaType) {
    case 0:
        if (width > 0 && height > 0 && frameRate.num > 0 && frameRate.den > 0 && gopSize > 0)
            videoStreamCount = std::max(videoStreamCount, 1);
        if (sampleRate >= 1 && channelCount > 0)
            audioStreamCount = std::max(audioStreamCount, 1);
        break;
    case 1:
        if (sampleRate > 0 && channelCount > 0)
            audioStreamCount = std::max(audioStreamCount, 1);
        break;
    case 2:
        if (width > 0 && height > 0)
            videoStreamCount = std::max(videoStreamCount, 1);
        break;
    default:
        break;
    }
}

bool CEkWebAVFileInfo::isValid() const
{
    if (host.isEmpty() || assetUuid.isEmpty())
        return false;
    switch (mediaType) {
    case 0:
        return duration > 0 && (videoStreamCount > 0 || audioStreamCount > 0);
    case 1:
        return duration > 0 && audioStreamCount > 0;
    case 2:
        return videoStreamCount > 0;
    // Also refuses the initial -1 of a playlist that set no media type.
    default:
        return false;
    }
}

// The binary search relies on ascending starts, which addSegment() ensures by adding positive
// durations only. With starts of 0, 4 and 10 and a last duration of 5, time 4 matches segment 1
// exactly, 7 finds segment 2 and steps back to 1, 12 falls in the last one, and 15 gives -1.
int32_t CEkWebAVFileInfo::segmentIndexAt(int64_t time) const
{
    if (segments.empty())
        return -1;
    const auto found =
        std::lower_bound(segments.begin(), segments.end(), time,
                         [](const SEkWebSegment& segment, int64_t t) { return segment.start < t; });
    // Every segment starts before the time, so just the end of the last one is left to check.
    if (found == segments.end()) {
        const SEkWebSegment& last = segments.back();
        return time < last.start + last.duration ? int32_t(segments.size() - 1) : -1;
    }
    if (found->start == time)
        return int32_t(found - segments.begin());
    return found == segments.begin() ? -1 : int32_t(found - segments.begin() - 1);
}
