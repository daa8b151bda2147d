#pragma once

#include "engine/core/text/EkString.h"
#include "engine/media/readers/EkImageFileReader.h"
#include "engine/media/frames/EkVideoFrameRef.h"
#include "engine/streaming/source/EkImageReaderCache.h"
#include "engine/streaming/source/EkUnknownRef.h"

#include <cstdint>

class CEkSourceVideoFrameDesc;
class CEkStreamingVideoSource;
class CEkWebReaderManager;
struct IEkVideoFrame;
struct SEkVideoTrackReaderState;

// The still-image side of the video source: the image reader factories,
// the cache of image readers shared by all timelines and the uploaded frame
// of image clips, read and uploaded once per clip. Source thread only.
class CEkVideoSourceImages {
public:
    explicit CEkVideoSourceImages(CEkStreamingVideoSource* source);
    ~CEkVideoSourceImages();
    CEkVideoSourceImages(const CEkVideoSourceImages&) = delete;
    CEkVideoSourceImages& operator=(const CEkVideoSourceImages&) = delete;

    // Event 1000: the factories, limited to the engine's texture size; the
    // web one only with a web reader manager.
    void initialise(uint32_t maxTextureSize, CEkWebReaderManager* webManager);
    // The factory of a path: the web one for playlists, else the local one;
    // null when missing.
    IEkImageFileReaderFactory* factoryForPath(const CEkString& path) const;

    // The reader of the path with a new reference, from the cache or made
    // now; null for an empty path, a full cache of readers in use, or a file
    // that does not open (status 15 with the path).
    IEkImageFileReader* acquireImageReader(const CEkString& path);
    void releaseImageReader(IEkImageFileReader* reader);
    // Closes up to `count` readers not in use (all when negative).
    void evictImageReaders(int32_t count) { m_cache.evict(count); }
    bool isCached(const CEkString& path) const { return m_cache.contains(path); }
    // A reader the preloader opened joins the cache unused; false (the
    // reader not taken) when four or more readers stay in use.
    bool installPreloadedReader(const CEkString& path, IEkImageFileReader* reader);
    // Evicts readers not in use until `incoming` more fit under the
    // preloader's limit.
    void makeRoomForPreloads(int32_t incoming);

    // Binds an image clip to its track state; false skips the clip.
    bool prepareImageTrack(SEkVideoTrackReaderState& state);
    // The clip's frame for one output frame, with a new reference, filling
    // the description; null when the clip has none.
    IEkVideoFrame* readImageFrame(SEkVideoTrackReaderState& state, CEkSourceVideoFrameDesc* desc);
    // Image readers still in the cache (destruction reports them).
    int32_t cachedCount() const { return m_cache.size(); }

    // The preloader keeps four readers whatever the cache's own limit.
    static constexpr int32_t kPreloadLimit = 4;

private:
    // Reads the image at the current timeline's upload size and puts it on
    // the GPU; null on failure.
    CEkVideoFrameRef uploadImageFrame(SEkVideoTrackReaderState& state);
    void describe(const SEkVideoTrackReaderState& state, IEkVideoFrame* frame,
                  CEkSourceVideoFrameDesc* desc) const;

    CEkStreamingVideoSource* const m_source;
    CEkImageReaderCache m_cache;
    CEkUnknownRef<IEkImageFileReaderFactory> m_localFactory;
    CEkUnknownRef<IEkImageFileReaderFactory> m_webFactory;
};
