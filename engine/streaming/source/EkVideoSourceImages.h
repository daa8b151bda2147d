#pragma once

#include "engine/core/EkString.h"
#include "engine/media/EkImageFileReader.h"

#include <cstdint>

class CEkSourceVideoFrameDesc;
class CEkStreamingVideoSource;
struct IEkVideoFrame;
struct SEkVideoTrackReaderState;

// The still-image side of the video source: the image reader factories,
// the cache of image readers shared by all timelines and the uploaded frame
// of image clips. Source thread only.
class CEkVideoSourceImages {
public:
    explicit CEkVideoSourceImages(CEkStreamingVideoSource* source);
    ~CEkVideoSourceImages();

    // Event 1000: the factories, limited to the engine's texture size.
    void initialise(uint32_t maxTextureSize);
    IEkImageFileReader* acquireImageReader(const CEkString& path);
    void releaseImageReader(IEkImageFileReader* reader);
    // Closes up to `count` readers not in use (all when negative).
    void evictImageReaders(int32_t count);
    // Binds an image clip to its track state; false skips the clip.
    bool prepareImageTrack(SEkVideoTrackReaderState& state);
    // The clip's frame for one output frame, with a new reference, filling
    // the description; null when the clip has none.
    IEkVideoFrame* readImageFrame(SEkVideoTrackReaderState& state, CEkSourceVideoFrameDesc* desc);
    // Image readers still in the cache (destruction reports them).
    int32_t cachedCount() const;

private:
    CEkStreamingVideoSource* const m_source;
};
