#include "engine/render/frames/EkHostVideoFrame.h"

#include "engine/render/frames/EkHostImageBlock.h"

CEkHostVideoFrame::CEkHostVideoFrame(const SEkImagePlanes& planes, int32_t pixelFormat,
                                     const SEkImagePosition& position,
                                     const SEkRational& pixelAspectRatio,
                                     const SEkRational& proxyScale, int32_t displayRotation)
    : m_planes(planes)
{
    m_pixelFormat = pixelFormat;
    m_memoryLocation = EkMemoryLocationHost;
    m_imagePosition = position;
    m_pixelAspectRatio = pixelAspectRatio;
    m_proxyScale = proxyScale;
    SetDisplayRotation(displayRotation);
}

CEkHostVideoFrame::~CEkHostVideoFrame()
{
    EkFreeHostImageBlock(m_planes.planes[0]);
}

EkResult CEkHostVideoFrame::GetHostPlanes(SEkImagePlanes* planes)
{
    return EkCopyOut(m_planes, planes);
}

CEkHostVideoFrameWrapper::CEkHostVideoFrameWrapper(void* ownedBlock, const SEkImagePlanes& planes,
                                                   int32_t pixelFormat, int32_t width,
                                                   int32_t height,
                                                   const SEkRational& pixelAspectRatio,
                                                   int32_t displayRotation)
    : m_ownedBlock(ownedBlock), m_planes(planes)
{
    m_pixelFormat = pixelFormat;
    m_memoryLocation = EkMemoryLocationHost;
    m_imagePosition = {width, height, 0, 0};
    m_pixelAspectRatio = pixelAspectRatio;
    SetDisplayRotation(displayRotation);
}

CEkHostVideoFrameWrapper::~CEkHostVideoFrameWrapper()
{
    EkFreeHostImageBlock(m_ownedBlock);
}

EkResult CEkHostVideoFrameWrapper::GetHostPlanes(SEkImagePlanes* planes)
{
    return EkCopyOut(m_planes, planes);
}
