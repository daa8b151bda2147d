#include "engine/effects/geometry/EkPathTextureSource.h"

#include "engine/render/worker/EkEffectImageTextureCache.h"
#include "engine/render/worker/EkEffectSequenceTextureCache.h"

CEkPathTextureSource::CEkPathTextureSource(IEkVideoEffectResourceManager* manager,
                                           uint64_t imageCapacity, int32_t sequenceFrameCapacity)
    : m_images(std::make_unique<CEkEffectImageTextureCache>(manager, imageCapacity)),
      m_sequences(std::make_unique<CEkEffectSequenceTextureCache>(manager, sequenceFrameCapacity))
{
}

CEkPathTextureSource::~CEkPathTextureSource()
{
    m_images->release();
    m_sequences->release();
}

bool CEkPathTextureSource::isSequencePath(const CEkString& path)
{
    return path.endsWith(CEkString(".caf"));
}

CXraTexture* CEkPathTextureSource::texture(const CEkString& path, int64_t timeUs,
                                           int32_t repeatMode)
{
    if (isSequencePath(path)) {
        SEkSequenceFrameTexture frame;
        if (!m_sequences->getFrameTexture(path, timeUs, repeatMode, &frame))
            return nullptr;
        return frame.texture.Take();
    }
    CXraTexture* texture = nullptr;
    // A new path: the images of the old one go.
    return m_images->getOnlyImageTexture(path, &texture) ? texture : nullptr;
}

void CEkPathTextureSource::clear()
{
    m_images->clear();
    m_sequences->clear();
}
