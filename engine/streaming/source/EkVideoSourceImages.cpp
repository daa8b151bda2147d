#include "engine/streaming/source/EkVideoSourceImages.h"

// Image clips show nothing until the image reader cache lands.
CEkVideoSourceImages::CEkVideoSourceImages(CEkStreamingVideoSource* source) : m_source(source) {}
CEkVideoSourceImages::~CEkVideoSourceImages() = default;
void CEkVideoSourceImages::initialise(uint32_t) {}
IEkImageFileReader* CEkVideoSourceImages::acquireImageReader(const CEkString&)
{
    return nullptr;
}
void CEkVideoSourceImages::releaseImageReader(IEkImageFileReader*) {}
void CEkVideoSourceImages::evictImageReaders(int32_t) {}
bool CEkVideoSourceImages::prepareImageTrack(SEkVideoTrackReaderState&)
{
    return false;
}
IEkVideoFrame* CEkVideoSourceImages::readImageFrame(SEkVideoTrackReaderState&,
                                                    CEkSourceVideoFrameDesc*)
{
    return nullptr;
}
int32_t CEkVideoSourceImages::cachedCount() const
{
    return 0;
}
