/*
 * Resamples a GIF's varying frame delays to a constant output rate and hands each output frame to
 * a CEkCafWriter. The source is checked and its first frame decoded before the writer is opened,
 * so a refused GIF creates no file. After that one GIF frame at a time is decoded, and only the
 * current one is kept.
 */
#include "tools/caftool/ConvertGifToCaf.h"

#include "engine/core/log/EkDebug.h"
#include "engine/core/log/EkMessageLogger.h"
#include "tools/caftool/EkCafWriter.h"

#include <QDebug>
#include <QFile>
#include <QImage>
#include <QImageReader>

#include <memory>

namespace {

// The source's own faults go to the engine log, at critical level.
bool refuseSource(const QString& gifPath, const char* reason)
{
    CEkMessageLogger().critical() << CEkString::fromQString(gifPath) << reason;
    return false;
}

// Milliseconds from the first output frame to frame i.
int64_t outputTime(int64_t i, SEkRational frameRate)
{
    // The rate is turned over to give the length of one frame: at 15/1, frame 3 starts at 3 x 1/15
    // s, which is 200 ms.
    return EkRescaleRational(i, SEkRational{frameRate.den, frameRate.num}, SEkRational{1, 1000});
}

} // namespace

bool ConvertGifToCaf(const QString& gifPath, const QString& cafPath, int codec,
                     SEkRational frameRate, int loopMode, int64_t* durationMs)
{
    // Cleared before the first check, so that a failure at a later step leaves 0 there.
    if (durationMs)
        *durationMs = 0;
    QImageReader reader(gifPath);
    const QSize size = reader.size();
    // An unreadable or empty file has no size and no format either.
    if (size.isEmpty() || reader.format() != "gif")
        return refuseSource(gifPath, " is not a gif file!");
    if (reader.imageCount() <= 0)
        return refuseSource(gifPath, " is not a valid gif file!");
    QImage current = reader.read();
    if (current.isNull())
        return refuseSource(gifPath, " is not a valid gif file!");

    std::unique_ptr<CEkCafWriter> writer(CEkCafWriter::open(
        cafPath, codec, size.width(), size.height(), SEkRational{1, 1}, frameRate, loopMode, 0));
    if (!writer)
        return false;

    int64_t written = 0;
    int64_t elapsed = 0;
    for (bool more = true; more;) {
        if (!writer->writeFrame(current, -1)) {
            qWarning() << "Failed to write frame to " << cafPath;
            // Destroying the writer closes its file; an open file cannot be removed on every
            // platform.
            writer.reset();
            QFile::remove(cafPath);
            return false;
        }
        ++written;
        const int64_t target = outputTime(written, frameRate);
        // Advances the GIF until its accumulated delay reaches the next output time. With delays
        // of 100 ms at 15 frames a second, the target after two frames is about 133 ms, so elapsed
        // goes from 100 to 200 and the third GIF frame is taken. The next target is 200, which
        // elapsed already meets, so that frame is written again.
        while (more && elapsed < target) {
            elapsed += reader.nextImageDelay();
            const QImage next = reader.read();
            if (next.isNull())
                more = false;
            else
                current = next;
        }
    }
    if (!writer->finish())
        return false;
    if (durationMs)
        *durationMs = outputTime(written, frameRate);
    return true;
}

bool GifToCafTask(const QString& gifFilePath, const QString& cafFileDir)
{
    return ConvertGifToCaf(gifFilePath, cafFileDir + "/customimage.caf", EkCafPng,
                           SEkRational{15, 1}, EkCafLoopRepeat, nullptr);
}
