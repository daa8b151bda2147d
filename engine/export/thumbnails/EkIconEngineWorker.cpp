/*
 * Turns one pending request per event into an icon: still images go through the image decoder,
 * everything else through a pooled video reader, a crop and scale, and a rotation. Finished
 * requests go back to the engine's queue, followed by a delivery event if that queue was empty.
 * The reader factory is created at the first video request and kept. Readers, factory and
 * converter are used on the worker thread without a lock, so other threads should reach them only
 * through posted commands.
 */
#include "engine/export/thumbnails/EkIconEngineWorker.h"

#include "engine/core/log/EkMessageLogger.h"
#include "engine/effects/framework/EkVideoEffectResourceManager.h"
#include "engine/export/thumbnails/EkCropScaleImage.h"
#include "engine/export/thumbnails/EkIconEngine.h"
#include "engine/io/image/EkImageDecoding.h"
#include "engine/media/ffmpeg/EkFFmpegVideoReader.h"
#include "engine/media/readers/EkInterruptionRefObject.h"
#include "engine/media/probing/EkMediaProbing.h"
#include "engine/render/frames/EkHostVideoFrameAllocator.h"
#include "engine/render/frames/EkVideoFrameColorInfo.h"

#include <QTransform>
#include <QtGlobal>

#include <algorithm>

namespace {

// A frame decoded earlier within this distance of the time is reused.
constexpr int64_t kFrameTolerance = 100000;

// Accepts whole decimal numbers from 1 to 127; anything else, such as 0, 128 or text, gives the
// default of 64.
size_t readerLimitFromEnvironment()
{
    bool ok = false;
    const int value = qEnvironmentVariable("EK_MAX_ICON_READER").toInt(&ok, 10);
    return ok && value >= 1 && value <= 127 ? size_t(value)
                                            : CEkIconEngineWorker::kDefaultReaderLimit;
}

// The size of the side that is not the icon size: rounded, at least 1, even.
int32_t scaledSide(int32_t iconSize, int32_t longer, int32_t shorter)
{
    // For an icon size of 64 and a 640x480 frame: 64 * 640 / 480 + 0.5 is 85.83, cut to 85 and
    // then raised to the even 86.
    const int32_t side =
        std::max<int32_t>(1, int32_t(double(iconSize) * double(longer) / double(shorter) + 0.5));
    return (side + 1) & ~1;
}

} // namespace

int32_t EkIconSizeForRequest(int32_t requested)
{
    // Widened to 64 bits so that adding 1 to the largest int32_t cannot overflow. 65 becomes 66,
    // 10 becomes 64 and 1000 becomes 512.
    const int64_t even = (int64_t(requested) + 1) & ~int64_t(1);
    return int32_t(std::clamp<int64_t>(even, 64, 512));
}

CEkIconEngineWorker::CEkIconEngineWorker(CEkIconEngine* engine, int32_t iconSize,
                                         CEkInterruptionRefObject* abort)
    : m_engine(engine), m_iconSize(EkIconSizeForRequest(iconSize)), m_abort(abort),
      m_readers(readerLimitFromEnvironment())
{
    m_abort->addRef();
    ekDebug("max file reader in icon Engine:%d", int(m_readers.limit()));
    EkcInitImageConverter(&m_converter);
}

CEkIconEngineWorker::~CEkIconEngineWorker()
{
    // The readers go before the factory that made them, and the abort flag, which they poll, is
    // let go last.
    m_readers.clear();
    m_factory.reset();
    EkcReleaseImageConverter(&m_converter);
    m_abort->release();
}

void CEkIconEngineWorker::customEvent(CEkEvent* event)
{
    if (event->type() == kProcessEvent) {
        processNextRequest();
        return;
    }
    if (event->type() != CEkIconEngineRequest::kType)
        return;
    EkCarryOutEngineWorkerCommand(event, [this] {
        m_readers.clear();
        EkcReleaseImageConverter(&m_converter);
    });
}

void CEkIconEngineWorker::processNextRequest()
{
    // Null when the request was withdrawn after its event was posted, or when an earlier event
    // already took it.
    auto request = m_engine->m_queues.takeFirstPending();
    if (!request)
        return;
    if (createIcon(request.get())) {
        const bool wasEmpty = m_engine->m_queues.appendFinished(std::move(request));
        // When the queue was not empty, a delivery event is already due and will take this request
        // along.
        if (wasEmpty)
            CEkPlatformEventHandler::postEvent(m_engine,
                                               new CEkEvent(CEkIconEngine::kDeliverEvent));
    }
    // Frees a failed request before the next one is started; a finished one has already been moved
    // away.
    request.reset();
    // Posting instead of looping lets commands from the engine, such as a flush, run between two
    // requests.
    if (m_engine->m_queues.hasPending())
        CEkObject::postEvent(this, new CEkEvent(kProcessEvent));
}

bool CEkIconEngineWorker::createIcon(SEkIconRequest* request)
{
    if (EkGetAVFileTypeFromPath(request->path) == EkAVFileTypeImage) {
        // Expanding makes the picture cover the icon square, so its shorter side gets the icon
        // size, as with video frames.
        const QImage picture =
            EkReadImageFile(request->path, true, uint32_t(m_iconSize), uint32_t(m_iconSize),
                            Qt::KeepAspectRatioByExpanding);
        if (picture.isNull())
            return false;
        request->icon.reset(new CEkIconImage(picture, request->time));
        return true;
    }
    const CEkVideoFrameRef frame = getVideoFrame(*request);
    if (!frame)
        return false;
    SEkImagePosition position;
    frame->GetImagePosition(&position);
    if (position.width <= 0 || position.height <= 0)
        return false;
    int32_t width = m_iconSize;
    int32_t height = m_iconSize;
    // The shorter side keeps the icon size and the other follows the frame's proportions. Both
    // come out even, which EkCropScaleImage() demands.
    if (position.width >= position.height)
        width = scaledSide(m_iconSize, position.width, position.height);
    else
        height = scaledSide(m_iconSize, position.height, position.width);
    QImage image(width, height, QImage::Format_RGBA8888_Premultiplied);
    if (image.isNull())
        return false;
    int32_t matrix = 0;
    bool fullRange = false;
    EkGetVideoFrameYuvColorInfo(frame.get(), &matrix, &fullRange);
    SEkImagePlanes source;
    frame->GetHostPlanes(&source);
    SEkRational pixelAspectRatio;
    frame->GetPixelAspectRatio(&pixelAspectRatio);
    SEkImagePlanes destination;
    destination.planes[0] = image.bits();
    destination.lineSizes[0] = int32_t(image.bytesPerLine());
    if (!EkCropScaleImage(&m_converter, &source, frame->GetPixelFormat(), uint32_t(position.width),
                          uint32_t(position.height), pixelAspectRatio, &destination,
                          uint32_t(width), uint32_t(height), matrix, fullRange))
        return false;
    // Rotation is counted in quarter turns and applied after scaling: one turn makes a 228x128
    // icon 128x228, so the shorter side is still the icon size. Right angles need no smoothing.
    if (const int32_t turns = frame->GetDisplayRotation())
        image =
            image.transformed(QTransform().rotate(90.0 * turns, Qt::ZAxis), Qt::FastTransformation);
    request->icon.reset(new CEkIconImage(image, request->time));
    return true;
}

CEkVideoFrameRef CEkIconEngineWorker::getVideoFrame(const SEkIconRequest& request)
{
    CEkVideoFrameRef frame;
    const EkUnknownPtr<IEkVideoFileReader> reader = getReader(request.path);
    if (!reader)
        return frame;
    int64_t time = request.time;
    if (reader->GetStreamCount() > 0) {
        SEkVideoStreamInfo info;
        reader->GetStreamInfo(0, &info);
        if (info.width == 0 || info.height == 0) {
            ekCritical("Invalid width and/or height for video file %s",
                       request.path.toUtf8().constData());
            return frame;
        }
        // A time past the end is pulled back to the duration: 12000000 in a file of 10000000 reads
        // at 10000000. A negative duration counts as 0, since std::clamp needs its upper bound not
        // below the lower. Only the local time changes; the icon is still stamped and cached with
        // the time asked for.
        time = std::clamp<int64_t>(time, 0, std::max<int64_t>(info.duration, 0));
    }
    SEkVideoReadRequest read;
    read.readFlags = (request.flags & EkIconFlagKeyframe) ? uint32_t(EkReadStopAtKeyframe) : 0u;
    // The outcome is judged by the frame alone: createIcon() makes no icon if it is empty.
    reader->GetFrameAtTime(time, kFrameTolerance, nullptr, 0, &read, frame.receive());
    return frame;
}

bool CEkIconEngineWorker::ensureFactory()
{
    if (m_factory)
        return true;
    if (m_factoryFailed)
        return false;
    // Set in advance, so that each early return below leaves the failure recorded. It is cleared
    // only on success, so after one failed attempt this worker makes no more video icons and does
    // not try again.
    m_factoryFailed = true;
    IEkVideoFrameAllocator* allocator = nullptr;
    if (EkFailed(EkCreateHostVideoFrameAllocator(0, &allocator)))
        return false;
    const EkUnknownPtr<IEkVideoFrameAllocator> heldAllocator(allocator);
    IEkVideoEffectResourceManager* manager = nullptr;
    if (EkFailed(CreateVideoEffectResourceManager(allocator, nullptr, true, &manager)))
        return false;
    const EkUnknownPtr<IEkVideoEffectResourceManager> heldManager(manager);
    IEkVideoFileReaderFactory* factory = nullptr;
    if (EkFailed(CreateFFmpegVideoReaderFactory(manager, 0, m_abort, nullptr, &factory))) {
        ekWarning("Failed to create ffmpeg video file reader factory!");
        return false;
    }
    m_factory.reset(factory);
    m_factoryFailed = false;
    return true;
}

EkUnknownPtr<IEkVideoFileReader> CEkIconEngineWorker::getReader(const CEkString& path)
{
    if (!ensureFactory())
        return nullptr;
    // find() has already added the caller's reference, which the returned pointer takes over.
    if (IEkVideoFileReader* pooled = m_readers.find(path))
        return EkUnknownPtr<IEkVideoFileReader>(pooled);
    EkVariantMap options;
    options[CEkString("icon-reader")] = CEkVariant(true);
    IEkAVFileExtraInfo* extra = nullptr;
    // Missing file information is logged but does not stop the opening; the reader is then created
    // without a key interval. The option is also left out when the largest GOP size is not
    // positive.
    if (!DetectVideoFileKeyframeInterval(path, false, &extra) || !extra) {
        ekCritical("failed to get file extra info");
    }
    else {
        if (extra->GetMaxGopSize() > 0)
            options[CEkString(EkReaderOptionKeyInterval)] = CEkVariant(int(extra->GetMaxGopSize()));
        extra->Release();
    }
    IEkVideoFileReader* reader = nullptr;
    if (EkFailed(m_factory->CreateReader(path, options, nullptr, nullptr, &reader)) || !reader) {
        ekCritical("Failed to create icon video file reader for %s", path.toUtf8().constData());
        return nullptr;
    }
    // The pool takes a reference of its own and the one from creation passes to the caller, so the
    // reader stays usable even if it later drops out of the pool. The path cannot be in the pool
    // yet, because find() has just missed it.
    m_readers.insert(path, reader);
    return EkUnknownPtr<IEkVideoFileReader>(reader);
}
