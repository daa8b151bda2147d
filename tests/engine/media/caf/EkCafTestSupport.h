#pragma once

#include "engine/render/frames/EkVideoFrame.h"
#include "tests/engine/io/EkIoTestSupport.h"
#include "tests/engine/media/EkMediaTestSupport.h"
#include "tools/caftool/format/EkCafFormat.h"

#include <QImage>

#include <cmath>
#include <string>
#include <vector>

// A CAF file written here from payload bytes: header, index in the reserve
// (or after the payloads past 256 entries), payloads at aligned offsets.
// Entries may name the same payload more than once (payloadOf[i]).
inline std::string EkWriteCafFixture(const std::string& path, const SEkCafHeader& header,
                                     const std::vector<std::string>& payloads,
                                     const std::vector<size_t>& payloadOf = {})
{
    std::string bytes(EkCafFirstPayloadOffset, '\0');
    std::vector<SEkCafIndexEntry> stored;
    for (const std::string& payload : payloads) {
        bytes.resize(EkCafAlignUp(bytes.size()), '\0');
        stored.push_back({bytes.size(), uint32_t(payload.size())});
        bytes += payload;
    }
    std::vector<SEkCafIndexEntry> entries = stored;
    if (!payloadOf.empty()) {
        entries.clear();
        for (size_t which : payloadOf)
            entries.push_back(stored[which]);
    }
    SEkCafHeader written = header;
    written.frameCount = uint32_t(entries.size());
    written.indexOffset = EkCafIndexOffset(entries.size(), bytes.size());
    const std::vector<unsigned char> index = EkCafEncodeIndex(entries);
    bytes.resize(std::max<size_t>(bytes.size(), written.indexOffset + index.size()), '\0');
    bytes.replace(written.indexOffset, index.size(), reinterpret_cast<const char*>(index.data()),
                  index.size());
    unsigned char head[EkCafHeaderSize];
    EkCafEncodeHeader(written, head);
    bytes.replace(0, EkCafHeaderSize, reinterpret_cast<const char*>(head), EkCafHeaderSize);
    EkWriteFile(path, bytes);
    return path;
}

inline SEkCafHeader EkCafHeaderOf(int32_t kind, int width, int height, SEkRational rate,
                                  int32_t loopMode)
{
    SEkCafHeader header;
    header.imageKind = kind;
    header.width = uint32_t(width);
    header.height = uint32_t(height);
    header.frameRate = rate;
    header.loopMode = loopMode;
    return header;
}

// The files ffmpeg wrote for a pattern of numbered files (%02d from 1).
inline std::vector<std::string> EkReadNumberedFiles(const std::string& folder,
                                                    const std::string& extension, int count)
{
    std::vector<std::string> files;
    char name[32];
    for (int i = 1; i <= count; ++i) {
        std::snprintf(name, sizeof name, "/f%02d.%s", i, extension.c_str());
        files.push_back(EkReadFile(folder + name));
    }
    return files;
}

// Peak signal-to-noise ratio of the RGB channels of two images of one size,
// compared premultiplied.
inline double EkPsnr(const QImage& a, const QImage& b)
{
    const QImage x = a.convertToFormat(QImage::Format_RGBA8888_Premultiplied);
    const QImage y = b.convertToFormat(QImage::Format_RGBA8888_Premultiplied);
    double sum = 0;
    for (int row = 0; row < x.height(); ++row) {
        const uchar* p = x.constScanLine(row);
        const uchar* q = y.constScanLine(row);
        for (int i = 0; i < x.width() * 4; ++i) {
            if (i % 4 != 3)
                sum += double(p[i] - q[i]) * double(p[i] - q[i]);
        }
    }
    const double mse = sum / (double(x.width()) * x.height() * 3);
    return mse == 0 ? 99.0 : 10 * std::log10(255.0 * 255.0 / mse);
}

// The first byte of plane 0 at (x, y) of a host frame.
inline int EkFrameByte(IEkVideoFrame* frame, int x, int y)
{
    SEkImagePlanes planes;
    frame->GetHostPlanes(&planes);
    return planes.planes[0][y * planes.lineSizes[0] + x];
}
