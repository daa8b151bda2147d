/*
 * Supplies the frames of still-image clips. prepareImageTrack binds a cached or newly created
 * reader to the track state, and readImageFrame then reads and uploads the picture once, keeps it
 * in the state and builds each output frame from it. Readers are shared by path through m_cache,
 * where preloaded ones wait with no user until a clip acquires them.
 */
#include "engine/streaming/source/EkVideoSourceImages.h"

#include "engine/core/log/EkMessageLogger.h"
#include "engine/core/kernel/EkResult.h"
#include "engine/effects/framework/EkVideoFrameTransfers.h"
#include "engine/media/readers/EkCommonImageReader.h"
#include "engine/media/frames/EkFrameSizeHelpers.h"
#include "engine/media/probing/EkMediaProbing.h"
#include "engine/media/frames/EkSourceVideoFrameDesc.h"
#include "engine/media/capture/EkVideoCaptureDevice.h"
#include "engine/media/web/EkWebImageReader.h"
#include "engine/project/EkClipCallback.h"
#include "engine/render/frames/EkVideoFrame.h"
#include "engine/streaming/processor/EkConvertSourceVideoFrame.h"
#include "engine/streaming/timeline/EkStreamingClip.h"
#include "engine/streaming/engine/EkStreamingEngineEvents.h"
#include "engine/streaming/timeline/EkStreamingTimeline.h"
#include "engine/streaming/source/EkStreamingVideoSource.h"

CEkVideoSourceImages::CEkVideoSourceImages(CEkStreamingVideoSource* source)
    : m_source(source), m_cache(EkStreamingImageReaderCount())
{
}

CEkVideoSourceImages::~CEkVideoSourceImages() = default;

void CEkVideoSourceImages::initialise(uint32_t maxTextureSize, CEkWebReaderManager* webManager)
{
    CreateCommonImageReaderFactory(int32_t(maxTextureSize), m_localFactory.receive());
    EkCreateWebImageReaderFactory(webManager, int32_t(maxTextureSize), m_webFactory.receive());
}

IEkImageFileReaderFactory* CEkVideoSourceImages::factoryForPath(const CEkString& path) const
{
    return EkIsPlaylistPath(path) ? m_webFactory.get() : m_localFactory.get();
}

IEkImageFileReader* CEkVideoSourceImages::acquireImageReader(const CEkString& path)
{
    if (path.isEmpty())
        return nullptr;
    // A hit skips both the eviction and the factory. On a miss, room is made before the file is
    // opened, so a cache full of readers in use costs no file access.
    if (IEkImageFileReader* cached = m_cache.use(path))
        return cached;
    if (!m_cache.makeRoom(m_cache.limit()))
        return nullptr;
    IEkImageFileReaderFactory* factory = factoryForPath(path);
    if (!factory) {
        ekCritical(EkIsPlaylistPath(path) ? "Missing web image reader factory!"
                                          : "Missing image reader factory!");
        return nullptr;
    }
    IEkImageFileReader* reader = nullptr;
    if (EkFailed(factory->CreateReader(path, 0, &reader)) || !reader) {
        m_source->reportUnopenableSource(path);
        ekCritical("Failed to create image file reader for %s", path.toUtf8().constData());
        return nullptr;
    }
    // The reader enters the cache with one user, the caller; installPreloadedReader inserts with
    // none, which leaves its reader open to eviction until it is acquired.
    m_cache.insert(path, reader, 1);
    return reader;
}

void CEkVideoSourceImages::releaseImageReader(IEkImageFileReader* reader)
{
    if (reader)
        m_cache.release(reader);
}

bool CEkVideoSourceImages::installPreloadedReader(const CEkString& path, IEkImageFileReader* reader)
{
    if (m_cache.contains(path))
        return true;
    if (!m_cache.makeRoom(kPreloadLimit))
        return false;
    m_cache.insert(path, reader, 0);
    return true;
}

void CEkVideoSourceImages::makeRoomForPreloads(int32_t incoming)
{
    // With three readers cached and two incoming, one is evicted. The clamp matters because a
    // negative count would evict every unused reader: one cached and two incoming gives -1 before
    // it.
    m_cache.evict(std::max(0, incoming + m_cache.size() - kPreloadLimit));
}

bool CEkVideoSourceImages::prepareImageTrack(SEkVideoTrackReaderState& state)
{
    // Adopts the reference that acquireImageReader returns, so no further one is added.
    state.imageReader =
        CEkUnknownRef<IEkImageFileReader>::adopt(acquireImageReader(state.clip->filePath));
    // The engine reports no high-dynamic-range support, and image streams
    // are never flagged HDR: images go to the GPU as 8-bit RGBA.
    state.halfFloatUpload = 0;
    return bool(state.imageReader);
}

// Failures return an empty frame and leave the state's cached frame unset, so the next output
// frame tries the read again.
CEkVideoFrameRef CEkVideoSourceImages::uploadImageFrame(SEkVideoTrackReaderState& state)
{
    CEkVideoFrameRef none;
    // Without a timeline there is no size to fit, and -1 is passed for both dimensions.
    const CEkStreamingTimeline* timeline = m_source->currentTimeline();
    const SEkFrameSize limit =
        timeline ? EkComputeImageUploadSize(timeline->videoResolution()) : SEkFrameSize{-1, -1};
    const int32_t requested[2] = {limit.width, limit.height};
    CEkVideoFrameRef host;
    const EkResult read =
        state.imageReader->ReadImage(requested, state.extraRotation, host.receive());
    if (EkFailed(read) || !host) {
        // A reader that is not ready yet is not reported, as a later request may succeed.
        if (read != EkErrNotReady) {
            CEkString path;
            state.imageReader->GetFilePath(&path);
            m_source->reportStatus(EkStatusPlaybackException, 0, path);
        }
        return none;
    }
    if (host->GetMemoryLocation() == EkMemoryLocationGpu)
        return host;

    CEkVideoFrameRef uploaded;
    if (EkFailed(EkUploadVideoFrameToGpu(host.get(), m_source->gpu().resourceManager(),
                                         uploaded.receive())) ||
        !uploaded) {
        ekCritical("Failed to upload image frame to GPU!");
        return none;
    }
    // The upload yields a new frame object, so the mark is copied over for describe, which reads
    // it from the uploaded frame.
    if (host->GetAttribute("subimage").toBool())
        uploaded->SetAttribute("subimage", CEkVariant(true));
    const bool seeking = m_source->mode() == EkVideoSourceSeek;
    const bool hostFramesWanted =
        (m_source->requestFlags() & (seeking ? EkSeekHostFrames : EkPlaybackHostFrames)) != 0;
    // The host copy travels with the GPU frame when the request wants host frames and this track
    // needs them.
    if (hostFramesWanted && state.needsHostFrames)
        uploaded->SetArbitraryData(EkCapturedHostFrameKey, host.get());
    return uploaded;
}

void CEkVideoSourceImages::describe(const SEkVideoTrackReaderState& state, IEkVideoFrame* frame,
                                    CEkSourceVideoFrameDesc* desc) const
{
    SEkClipCallback* callback = state.clip->callback;
    if (frame->GetAttribute("subimage").toBool())
        desc->flags |= EkSourceFrameSubImage;
    desc->motionMode = callback->getImageMotionMode();
    if (callback->isImageMotionAnimationDisabled())
        desc->flags |= EkSourceFrameMotionOff;
    callback->getImageSourceRegion(&desc->regionOfInterest);
    // The gain applies only to half-float uploads; prepareImageTrack turns those off, which gives
    // 1.0.
    desc->hdrGain = state.halfFloatUpload ? m_source->sdrToHdrGain() : 1.0f;
}

// Hands out a reference of the caller's own on each path that returns a frame, while the state
// keeps its own for the following output frames.
IEkVideoFrame* CEkVideoSourceImages::readImageFrame(SEkVideoTrackReaderState& state,
                                                    CEkSourceVideoFrameDesc* desc)
{
    if (!state.imageReader)
        return nullptr;
    if (!state.currentFrame)
        state.currentFrame = uploadImageFrame(state);
    IEkVideoFrame* frame = state.currentFrame.get();
    if (!frame)
        return nullptr;
    // Without the callback the description cannot be filled in, so the frame goes out unconverted.
    if (!state.clip->callback) {
        ekCritical("Clip callback interface pointer is missing!");
        frame->AddRef();
        return frame;
    }
    describe(state, frame, desc);
    // Here the conversion is left for later: the frame goes out as uploaded, and the flag says
    // that it still has to be converted.
    if (desc->rawFirst || desc->positionerEnabled) {
        desc->flags |= EkSourceFrameNeedsConversion;
        frame->AddRef();
        return frame;
    }
    SEkVideoResolution target = m_source->requestResolution();
    const CEkStreamingTimeline* timeline = m_source->currentTimeline();
    // A valid proxy scale on the track replaces the requested resolution with the timeline's own,
    // scaled by it.
    if (state.proxyScale.num > 0 && state.proxyScale.den > 0 && timeline)
        target = EkScaleVideoResolution(timeline->videoResolution(), state.proxyScale);
    const CEkGpuWorkerContext& gpu = m_source->gpu();
    return EkConvertSourceVideoFrame(frame, target, gpu.resourceManager(), gpu.gpuAllocator(),
                                     *desc);
}
