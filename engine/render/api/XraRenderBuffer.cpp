/*
 * Tells from the description alone which aspects a buffer has; a colour buffer has neither.
 */
#include "engine/render/api/XraRenderBuffer.h"

#include "engine/render/api/XraTextureFormat.h"

bool CXraRenderBuffer::HasDepth() const
{
    // The range test needs the formats from D16 to D32F to be numbered consecutively.
    return m_desc.kind == XraRenderBufferDepthStencil && m_desc.format >= XraFormatD16 &&
           m_desc.format <= XraFormatD32F;
}

bool CXraRenderBuffer::HasStencil() const
{
    return m_desc.kind == XraRenderBufferDepthStencil &&
           (m_desc.format == XraFormatD24S8 || m_desc.stencilFormat == XraFormatS8 ||
            m_desc.stencilFormat == XraFormatS16);
}
