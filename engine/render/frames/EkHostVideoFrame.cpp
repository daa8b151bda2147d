/*
 * Supplies two kinds of host frame: one places its record and planes in a single malloc block, the
 * other presents planes laid out by its creator. For the first, create sizes the block, constructs
 * the record at its front, lays the planes out behind it and fills in the base class fields. Both
 * answer GetHostPlanes from the layout stored when they were made.
 */
#include "engine/render/frames/EkHostVideoFrame.h"

#include "engine/render/frames/EkHostImageBlock.h"

#include <cstdlib>

namespace {

constexpr uintptr_t kPlaneAlignment = 64;

} // namespace

CEkHostVideoFrame* CEkHostVideoFrame::create(int32_t pixelFormat, const SEkImagePosition& position,
                                             uint32_t rowAlignment,
                                             const SEkRational& pixelAspectRatio,
                                             const SEkRational& proxyScale, int32_t displayRotation)
{
    const uint32_t width = uint32_t(position.width);
    const uint32_t height = uint32_t(position.height);
    // One plain allocation with room to start the planes on a 64-byte
    // boundary after the record: cheaper than an aligned allocation, whose
    // split-off remainders make the heap tidy up on every large request.
    void* block = std::malloc(sizeof(CEkHostVideoFrame) + kPlaneAlignment - 1 +
                              EkcImageBufferSize(pixelFormat, width, height, rowAlignment));
    if (!block)
        return nullptr;
    // The placement form runs the constructor at the start of the block, so the frame pointer is
    // the address malloc gave, which operator delete relies on.
    auto* frame = new (block) CEkHostVideoFrame;
    // Rounds up to a multiple of 64, by at most 63 bytes, which the allocation has to spare: a
    // record ending at address 4112 gives (4112 + 63) & ~63 = 4160.
    const uintptr_t afterRecord = reinterpret_cast<uintptr_t>(frame + 1);
    uint8_t* planes =
        reinterpret_cast<uint8_t*>((afterRecord + kPlaneAlignment - 1) & ~(kPlaneAlignment - 1));
    EkcGetImagePlanesLayout(&frame->m_planes, planes, pixelFormat, width, height, rowAlignment);
    frame->m_pixelFormat = pixelFormat;
    frame->m_memoryLocation = EkMemoryLocationHost;
    frame->m_imagePosition = position;
    frame->m_pixelAspectRatio = pixelAspectRatio;
    frame->m_proxyScale = proxyScale;
    frame->m_displayRotation = displayRotation;
    return frame;
}

void CEkHostVideoFrame::operator delete(void* frame) noexcept
{
    std::free(frame);
}

EkResult CEkHostVideoFrame::GetHostPlanes(SEkImagePlanes* planes)
{
    return EkCopyOut(m_planes, planes);
}

CEkHostVideoFrameWrapper::CEkHostVideoFrameWrapper(void* ownedBlock, const SEkImagePlanes& planes,
                                                   int32_t pixelFormat, int32_t width,
                                                   int32_t height,
                                                   const SEkRational& pixelAspectRatio,
                                                   int32_t displayRotation,
                                                   const SEkRational& proxyScale)
    : m_ownedBlock(ownedBlock), m_planes(planes)
{
    m_pixelFormat = pixelFormat;
    m_memoryLocation = EkMemoryLocationHost;
    m_imagePosition = {width, height, 0, 0};
    m_pixelAspectRatio = pixelAspectRatio;
    m_displayRotation = displayRotation;
    m_proxyScale = proxyScale;
}

CEkHostVideoFrameWrapper::~CEkHostVideoFrameWrapper()
{
    // A null block is allowed here: std::free ignores it, and planes that belong to the creator
    // stay untouched.
    EkFreeHostImageBlock(m_ownedBlock);
}

EkResult CEkHostVideoFrameWrapper::GetHostPlanes(SEkImagePlanes* planes)
{
    return EkCopyOut(m_planes, planes);
}
