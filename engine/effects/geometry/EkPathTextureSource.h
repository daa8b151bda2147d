#pragma once

#include "engine/core/text/EkString.h"

#include <cstdint>
#include <memory>

class CEkEffectImageTextureCache;
class CEkEffectSequenceTextureCache;
class CXraTexture;
struct IEkVideoEffectResourceManager;

// The texture an effect takes by file path: the frame of a CAF image
// sequence for a path ending in ".caf" (as written: ".CAF" is an image),
// else a still image, of which only the current path's is kept. Lives on
// the effect's render thread from InitRenderer to ReleaseRenderer.
class CEkPathTextureSource {
public:
    CEkPathTextureSource(IEkVideoEffectResourceManager* manager, uint64_t imageCapacity,
                         int32_t sequenceFrameCapacity);
    ~CEkPathTextureSource();
    CEkPathTextureSource(const CEkPathTextureSource&) = delete;
    CEkPathTextureSource& operator=(const CEkPathTextureSource&) = delete;

    static bool isSequencePath(const CEkString& path);

    // The texture for `timeUs` with a reference for the caller, or null when
    // the file cannot be read. `repeatMode` as the sequence cache takes it.
    CXraTexture* texture(const CEkString& path, int64_t timeUs, int32_t repeatMode);
    // Drops every image and frame; the source stays usable.
    void clear();

private:
    std::unique_ptr<CEkEffectImageTextureCache> m_images;
    std::unique_ptr<CEkEffectSequenceTextureCache> m_sequences;
};
