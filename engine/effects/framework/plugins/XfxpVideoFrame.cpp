/*
 * Wraps an engine frame as a property set that a plug-in can read, and counts how many references
 * are lent out. The constructor takes a reference to the engine frame and copies its geometry,
 * format and memory details into properties once, so later changes to its position or format do
 * not show. Frames in host memory get plane pointers and line sizes; GPU frames get a texture name
 * when the render context is OpenGL.
 */
#include "engine/effects/framework/plugins/XfxpVideoFrame.h"

#include "engine/effects/framework/plugins/XfxpClassSchemas.h"
#include "engine/effects/framework/plugins/XfxpPluginApi.h"
#include "engine/render/frames/EkVideoFrame.h"
#include "engine/render/frames/EkVideoFrameGlInterop.h"
#include "engine/render/image/EkImagePlanes.h"
#include "engine/render/image/EkPixelFormat.h"
#include "engine/render/opengl/EkOglTexVideoFrameWrapper.h"

namespace {

// Frames exposed by an external rendering phase carry the GL name directly.
uint32_t glTextureOf(IEkVideoFrame* frame)
{
    if (auto* wrapper = dynamic_cast<CEkOglTexVideoFrameWrapper*>(frame))
        return wrapper->GetGlTextureName();
    return EkGetVideoFrameGlTexture(frame);
}

} // namespace

// The code has to be read together with the memory location: 0 stands for RGBA8 among textures and
// is the fallback in host memory, while 2 is RGB24 in host memory and the fallback among textures.
int EkXfxpPixelFormatCode(int enginePixelFormat, bool gpu)
{
    if (gpu) {
        switch (enginePixelFormat) {
        case EK_PIXFMT_TEXTURE_RGBA16F:
            return 8;
        case EK_PIXFMT_TEXTURE_RGBA8:
            return 0;
        default:
            return 2;
        }
    }
    switch (enginePixelFormat) {
    case EK_PIXFMT_YUV420P:
        return 4;
    case EK_PIXFMT_NV12:
        return 5;
    case EK_PIXFMT_NV21:
        return 6;
    case EK_PIXFMT_GRAY8:
        return 7;
    case EK_PIXFMT_RGB24:
        return 2;
    default:
        return 0;
    }
}

// The pin is a plain pointer that EkXfxpReleasePinVideoFrame follows, so it must outlive the
// frame's last return.
CXfxpVideoFrame::CXfxpVideoFrame(CXfxpVideoEffectPinInstance* pin, IEkVideoFrame* frame,
                                 int renderContext)
    : CXfxpObject(9), m_pin(pin), m_frame(frame), m_renderContext(renderContext)
{
    m_frame->AddRef();
    describeFrame();
}

CXfxpVideoFrame::~CXfxpVideoFrame()
{
    m_frame->Release();
}

bool CXfxpVideoFrame::takeBack()
{
    // A failed exchange reloads lent, so the test is repeated on the current count. With one
    // reference out and two threads returning, one moves 1 to 0 and the other then sees 0 and
    // fails.
    int lent = m_lent.load();
    while (lent > 0)
        if (m_lent.compare_exchange_weak(lent, lent - 1))
            return true;
    return false;
}

const XfxpPropertySchema* CXfxpVideoFrame::propertySchema() const
{
    return EkXfxpClassSchema(9);
}

void CXfxpVideoFrame::describeFrame()
{
    auto defineInts = [this](int id, std::vector<CEkVariant> values) {
        m_properties.defineValue(id, XfxpTypeInt, true, int(values.size()), values);
    };
    const bool gpu = m_frame->GetMemoryLocation() == EkMemoryLocationGpu;
    SEkRational aspect, proxy;
    m_frame->GetPixelAspectRatio(&aspect);
    m_frame->GetProxyScale(&proxy);
    SEkImagePosition rect;
    m_frame->GetImagePosition(&rect);
    // Halving truncates, so the opposite edges come from the full size. With centre 960, 540 and
    // size 1921 by 1081, the bounds are 0, -1, 1921, 1080.
    const int x1 = rect.centerX - rect.width / 2;
    const int y2 = rect.centerY + rect.height / 2;
    defineInts(XfxpPropObjectType, {CEkVariant(9)});
    defineInts(XfxpPropFramePixelAspect, {CEkVariant(aspect.num), CEkVariant(aspect.den)});
    defineInts(XfxpPropFrameProxyScale, {CEkVariant(proxy.num), CEkVariant(proxy.den)});
    defineInts(XfxpPropFrameMemoryLocation, {CEkVariant(gpu ? 1 : 0)});
    defineInts(XfxpPropFrameReserved, {CEkVariant(0)});
    defineInts(XfxpPropFramePixelFormat,
               {CEkVariant(EkXfxpPixelFormatCode(m_frame->GetPixelFormat(), gpu))});
    defineInts(XfxpPropFrameBounds, {CEkVariant(x1), CEkVariant(y2 - rect.height),
                                     CEkVariant(x1 + rect.width), CEkVariant(y2)});
    if (!gpu) {
        SEkImagePlanes planes;
        m_frame->GetHostPlanes(&planes);
        std::vector<CEkVariant> pointers, lineSizes;
        // Both lists grow together, so entry i of each describes the same plane.
        for (int i = 0; i < EkcPlaneCountOfPixelFormat(m_frame->GetPixelFormat()) && i < 4; ++i) {
            pointers.emplace_back(static_cast<void*>(planes.planes[i]));
            lineSizes.emplace_back(planes.lineSizes[i]);
        }
        m_properties.defineValue(XfxpPropFramePlanes, XfxpTypePointer, true, -1, pointers);
        m_properties.defineValue(XfxpPropFrameLineSizes, XfxpTypeInt, true, -1, lineSizes);
    }
    else if (m_renderContext == XfxpRenderContextOpenGL) {
        // A missing attribute counts as upright and gives 0.
        const CEkVariant upsideDown = m_frame->GetAttribute("ogl-tex-upside-down");
        defineInts(XfxpPropFrameTexture, {CEkVariant(int(glTextureOf(m_frame)))});
        m_properties.defineValue(XfxpPropFrameUpsideDown, XfxpTypeInt, false, 1,
                                 {CEkVariant(upsideDown.isValid() && upsideDown.toBool() ? 1 : 0)});
    }
}
