#pragma once

#include "engine/core/geometry/EkRational.h"
#include "tools/caftool/format/EkCafFormat.h"

#include <QFile>
#include <QString>

#include <vector>

class QImage;

// Writes one CAF file of JPEG or PNG frames: frames go after the index
// reserve as they come, and finish() writes the header and the index. The
// first failed seek or write marks the writer failed; it then refuses all
// further work and finish() removes the file.
class CEkCafWriter {
public:
    // A writer at the first payload position, or null (the reason logged when
    // the folder or the file cannot be made; no file is left behind).
    // codec: 0 JPEG, 1 PNG.
    static CEkCafWriter* open(const QString& path, int codec, int width, int height,
                              SEkRational pixelAspectRatio, SEkRational frameRate, int loopMode,
                              int spareValue);
    // Closes the file without header or index; the caller removes it.
    ~CEkCafWriter() = default;
    CEkCafWriter(const CEkCafWriter&) = delete;
    CEkCafWriter& operator=(const CEkCafWriter&) = delete;

    // Encodes the image (quality -1: the encoder's default) at the next
    // aligned position. An image of another size is refused.
    bool writeFrame(const QImage& image, int quality);
    // Writes header and index and closes the file; on failure removes it.
    // True, doing nothing, once the file is closed.
    bool finish();

    bool writeHeader(uint32_t frameCount, uint64_t indexOffset);
    bool writeIndex(uint64_t indexOffset);

    int frameCount() const { return int(m_entries.size()); }

private:
    CEkCafWriter() = default;
    bool seekTo(uint64_t offset);
    bool writeAll(const char* data, qint64 size);
    void closeAndRemove();

    QString m_path;
    int m_codec = EkCafPng;
    int m_width = 0;
    int m_height = 0;
    SEkRational m_pixelAspectRatio;
    SEkRational m_frameRate;
    int m_loopMode = EkCafLoopNone;
    int m_spareValue = -1;
    QFile m_file;
    bool m_failed = false;
    std::vector<SEkCafIndexEntry> m_entries;
};
