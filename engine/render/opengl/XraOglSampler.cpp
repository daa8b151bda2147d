/*
 * Translates a sampler description into GL filter and wrap values and, where the context has
 * sampler objects, stores them in one. The values are worked out in both cases, since without an
 * object the getters are their only source. The destructor removes the object from the state cache
 * as well as from GL.
 */
#include "engine/render/opengl/XraOglSampler.h"

#include "engine/core/log/EkMessageLogger.h"
#include "engine/render/opengl/XraOglContext.h"

namespace {

// Address modes other than the two repeating ones clamp to the edge.
GLenum wrapMode(int32_t addressMode)
{
    switch (addressMode) {
    case XraAddressRepeat:
        return GL_REPEAT;
    case XraAddressMirroredRepeat:
        return GL_MIRRORED_REPEAT;
    default:
        return GL_CLAMP_TO_EDGE;
    }
}

// The min filter decides both filters; the mag filter is not read.
GLenum minificationFilter(int32_t filter, int32_t mipmapMode)
{
    const bool linear = filter == XraFilterLinear;
    switch (mipmapMode) {
    case XraMipmapNone:
        return linear ? GL_LINEAR : GL_NEAREST;
    case XraMipmapNearest:
        return linear ? GL_LINEAR_MIPMAP_NEAREST : GL_NEAREST_MIPMAP_NEAREST;
    default:
        return linear ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_LINEAR;
    }
}

} // namespace

CXraOglSampler::CXraOglSampler(CXraOglContext* context, const SXraSamplerDesc& desc)
    : CXraSampler(context, desc), m_samplerObjects(context->HasCapabilityB(16)),
      m_minFilter(minificationFilter(desc.minFilter, desc.mipmapMode)),
      m_magFilter(desc.minFilter == XraFilterLinear ? GL_LINEAR : GL_NEAREST),
      m_wrapS(wrapMode(desc.addressU)), m_wrapT(wrapMode(desc.addressV))
{
    if (!m_samplerObjects)
        return;
    const SXraOglFunctions& gl = context->GetGL();
    gl.GenSamplers(1, &m_name);
    // A name of 0 means that GL created no object; IsValid() then reports false.
    if (!m_name)
        return;
    gl.SamplerParameteri(m_name, GL_TEXTURE_MIN_FILTER, GLint(m_minFilter));
    gl.SamplerParameteri(m_name, GL_TEXTURE_MAG_FILTER, GLint(m_magFilter));
    gl.SamplerParameteri(m_name, GL_TEXTURE_WRAP_S, GLint(m_wrapS));
    gl.SamplerParameteri(m_name, GL_TEXTURE_WRAP_T, GLint(m_wrapT));
}

CXraOglSampler::~CXraOglSampler()
{
    auto* context = static_cast<CXraOglContext*>(GetContext());
    if (!context || !m_name)
        return;
    if (!context->IsOwnerThread()) {
        ekCritical("You are trying to release an OpenGL sampler from a wrong thread!");
        return;
    }
    // GL may hand out a deleted name again, and a stale cache entry could make the new sampler
    // look already bound.
    context->GetStateCache().ForgetSampler(m_name);
    context->GetGL().DeleteSamplers(1, &m_name);
}

bool CXraOglSampler::IsValid() const
{
    // Without sampler objects a name of 0 is normal, so the sampler counts as valid.
    return !m_samplerObjects || m_name != 0;
}
