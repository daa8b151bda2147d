#pragma once

#include "engine/core/geometry/EkRational.h"
#include "engine/core/text/EkString.h"
#include "engine/render/api/XraRef.h"
#include "engine/render/api/XraTexture.h"
#include "engine/render/worker/EkStringKeyHash.h"
#include "tools/caftool/format/EkCafRepeatPattern.h"

#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <optional>
#include <unordered_map>

class CEkCafReader;
struct IEkVideoEffectResourceManager;
struct IEkVideoFrame;

// Frames an effect supplies itself in place of the file's, asked before the
// reader is.
struct IEkSequenceFrameProvider {
    // The colour host frame of the sequence at `path` and, when the picture
    // has a separate matte, the alpha host frame, each with a reference for
    // the caller; false (or a null colour frame) lets the reader decode it.
    virtual bool provideFrame(const CEkString& path, int32_t index, IEkVideoFrame** color,
                              IEkVideoFrame** alpha) = 0;

protected:
    ~IEkSequenceFrameProvider() = default;
};

// A sequence frame's texture (one reference, held here) and the sequence's
// pixel aspect ratio.
struct SEkSequenceFrameTexture {
    CXraRef<CXraTexture> texture;
    SEkRational pixelAspectRatio{1, 1};
};

// The frames of the CAF image sequences an effect plays, as textures on its
// render thread, keyed by path and frame index. The cache keeps at most a
// number of frames, or of texture bytes once a memory capacity is set; the
// least recently used frames go first, and a sequence left without frames
// is forgotten while its reader stays open. One thread only: the effect's
// render thread, with its render context current.
class CEkEffectSequenceTextureCache {
public:
    // What the cache knows of one sequence, copied from its reader.
    struct SSequence {
        CEkString path;
        int32_t repeatMode = -1;
        std::optional<SEkCafRepeatPattern> repeatPattern;
        int32_t width = -1;
        int32_t height = -1;
        SEkRational pixelAspectRatio{1, 1};
        SEkRational frameRate{25, 1};
        int32_t frameCount = 0;
    };

    // Holds a reference on the manager until release; limits by frames.
    CEkEffectSequenceTextureCache(IEkVideoEffectResourceManager* manager, int32_t frameCapacity);
    ~CEkEffectSequenceTextureCache();
    CEkEffectSequenceTextureCache(const CEkEffectSequenceTextureCache&) = delete;
    CEkEffectSequenceTextureCache& operator=(const CEkEffectSequenceTextureCache&) = delete;

    // Limits by frames, or by texture bytes, from now on; trims at once.
    void setCapacity(int32_t frames);
    void setMemoryCapacity(uint64_t bytes);

    // The sequence's record, made on first use from its reader (opened
    // now when needed). Null, logged, when no reader opens; owned by the
    // cache until its last frame goes.
    const SSequence* getSequence(const CEkString& path);
    // The frame to show `timeUs` microseconds into the sequence by the
    // repeat mode (a negative one takes the sequence's own), decoded and
    // uploaded on a miss. False, with an empty result, when there is no
    // such sequence, frame or texture.
    bool getFrameTexture(const CEkString& path, int64_t timeUs, int32_t repeatMode,
                         SEkSequenceFrameTexture* result);
    bool getFrameTextureFrom(IEkSequenceFrameProvider* provider, const CEkString& path,
                             int64_t timeUs, int32_t repeatMode, SEkSequenceFrameTexture* result);
    // Loads frames 0, 1, ... until one fails, all are cached or the cache
    // is over its capacity (the frame that crossed it stays until the next
    // getFrameTexture trims).
    void preloadSequence(IEkSequenceFrameProvider* provider, const CEkString& path);

    // 0, 0/1 and -1 x -1 without a sequence.
    int32_t getFrameCount(const CEkString& path);
    SEkRational getFrameRate(const CEkString& path);
    void getFrameSize(const CEkString& path, int32_t* width, int32_t* height);
    bool isSequenceFullyCached(const CEkString& path);

    void trimToCapacity();
    // Closes every reader and drops every frame and sequence.
    void clear();
    // clear, then lets go of the manager.
    void release();

    // Sequences with a record (readers may stay open beyond them).
    size_t sequenceCount() const { return m_sequences.size(); }
    int32_t cachedFrameCount() const { return m_cachedFrameCount; }
    uint64_t cachedBytes() const { return m_cachedBytes; }
    bool isByteCapacity() const { return m_byteMode; }
    int32_t frameCapacity() const { return m_frameCapacity; }
    uint64_t byteCapacity() const { return m_byteCapacity; }

private:
    struct SCachedFrame {
        CEkString path;
        int32_t index = 0;
        CXraRef<CXraTexture> texture;
        uint32_t bytes = 0;
    };
    using Recency = std::list<SCachedFrame>;
    struct SSequenceEntry {
        SSequence record;
        std::map<int32_t, Recency::iterator> frames;
    };

    // The open reader of the path, opened now when needed, or null.
    CEkCafReader* reader(const CEkString& path);
    SSequenceEntry* sequenceEntry(const CEkString& path);
    // The cached frame moved to the front, or decoded, uploaded and put
    // there; null on failure. No trim.
    const SCachedFrame* loadFrame(SSequenceEntry& sequence, IEkSequenceFrameProvider* provider,
                                  int32_t index);
    CXraRef<CXraTexture> decodeFrame(const CEkString& path, IEkSequenceFrameProvider* provider,
                                     int32_t index);
    bool overCapacity() const;

    IEkVideoEffectResourceManager* m_manager;
    int32_t m_frameCapacity;
    uint64_t m_byteCapacity = 0;
    bool m_byteMode = false;
    std::unordered_map<CEkString, std::unique_ptr<CEkCafReader>, SEkStringKeyHash> m_readers;
    std::unordered_map<CEkString, std::unique_ptr<SSequenceEntry>, SEkStringKeyHash> m_sequences;
    int32_t m_cachedFrameCount = 0;
    uint64_t m_cachedBytes = 0;
    // Most recently used first.
    Recency m_recency;
};
