#pragma once

#include "engine/core/geometry/EkRational.h"
#include "engine/core/text/EkString.h"
#include "engine/io/files/EkFile.h"
#include "engine/media/caf/EkCafDecoder.h"
#include "tools/caftool/format/EkCafFormat.h"
#include "tools/caftool/format/EkCafFrameIndexAt.h"
#include "tools/caftool/format/EkCafRepeatPattern.h"

#include <QImage>

#include <memory>
#include <vector>

struct IEkVideoFrame;

// Reads one CAF image sequence: the header when constructed, the frame index
// on first need, the frames as images or video frames. A reader has no lock:
// one thread uses it at a time.
class CEkCafReader {
public:
    // Open when the header was valid (its faults are logged).
    explicit CEkCafReader(const CEkString& path);
    ~CEkCafReader();
    CEkCafReader(const CEkCafReader&) = delete;
    CEkCafReader& operator=(const CEkCafReader&) = delete;

    bool isOpen() const { return m_open; }
    const CEkString& path() const { return m_path; }
    int32_t width() const { return m_open ? int32_t(m_header.width) : 0; }
    int32_t height() const { return m_open ? int32_t(m_header.height) : 0; }
    SEkRational pixelAspectRatio() const;
    SEkRational frameRate() const;
    // JPEG and PNG: the header's count. MP4: the colour video's frame count
    // once the index could be read (it is read now when needed), else 0.
    uint32_t frameCount();
    int32_t loopMode() const { return m_open ? m_header.loopMode : -1; }
    int32_t imageKind() const { return m_open ? m_header.imageKind : -1; }
    float durationMs() const { return m_open ? EkCafDurationMs(m_header) : 0.0f; }
    // The companion file's pattern, or null.
    const SEkCafRepeatPattern* repeatPattern() const { return m_hasPattern ? &m_pattern : nullptr; }

    // The frame as an image (MP4 frames with alpha premultiplied), or null.
    QImage readFrameImage(uint32_t index);
    // Clears both outputs, then gives the frame and, for an MP4 with an alpha
    // video when alpha is asked for, its grey alpha frame.
    void readFrame(uint32_t index, IEkVideoFrame** frame, IEkVideoFrame** alpha = nullptr);

private:
    bool ensureFrameIndex();
    // ensureFrameIndex with its failure logged.
    bool frameIndexReady();
    bool ensureDecoders();
    std::unique_ptr<CEkCafDecoder> decoderOf(size_t entry, bool alpha) const;

    CEkString m_path;
    bool m_open = false;
    SEkCafHeader m_header;
    int32_t m_mp4FrameCount = 0;
    std::vector<SEkCafIndexEntry> m_frameIndex;
    bool m_hasPattern = false;
    SEkCafRepeatPattern m_pattern;
    std::unique_ptr<CEkCafDecoder> m_colorDecoder;
    std::unique_ptr<CEkCafDecoder> m_alphaDecoder;
    CEkFile m_file;
};

// The colour frame (planar 4:2:0, NV12 or NV21) as a 32-bit image, every
// channel multiplied by the alpha frame's grey value when there is one; null
// when either frame does not fit.
QImage EkVideoFrameToQImage(IEkVideoFrame* frame, IEkVideoFrame* alpha);
