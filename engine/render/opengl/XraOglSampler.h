#pragma once

#include "engine/render/api/XraSampler.h"
#include "engine/render/opengl/XraOglGL.h"

class CXraOglContext;

// A sampler description as GL filter and wrap values, held by a GL sampler
// object where the context has them; elsewhere the values are applied to each
// texture when it is bound.
class CXraOglSampler : public CXraSampler {
public:
    CXraOglSampler(CXraOglContext* context, const SXraSamplerDesc& desc);
    ~CXraOglSampler() override;

    bool IsValid() const override;

    GLenum GetMinFilter() const { return m_minFilter; }
    GLenum GetMagFilter() const { return m_magFilter; }
    GLenum GetWrapS() const { return m_wrapS; }
    GLenum GetWrapT() const { return m_wrapT; }
    GLuint GetGLName() const { return m_name; }

private:
    bool m_samplerObjects = false;
    GLenum m_minFilter = GL_NEAREST;
    GLenum m_magFilter = GL_NEAREST;
    GLenum m_wrapS = GL_CLAMP_TO_EDGE;
    GLenum m_wrapT = GL_CLAMP_TO_EDGE;
    GLuint m_name = 0;
};
