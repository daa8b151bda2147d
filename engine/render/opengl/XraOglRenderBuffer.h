#pragma once

#include "engine/render/api/XraRenderBuffer.h"
#include "engine/render/opengl/XraOglGL.h"

class CXraOglContext;

// A render buffer as one GL render buffer, or two for a depth and a stencil
// part that the device cannot pack into one.
class CXraOglRenderBuffer : public CXraRenderBuffer {
public:
    // Allocates the GL storage at once; a failure leaves the buffer invalid.
    CXraOglRenderBuffer(CXraOglContext* context, const SXraRenderBufferDesc& desc);
    ~CXraOglRenderBuffer() override;

    bool IsValid() const override { return m_name || m_stencilName; }

    // The colour, depth or packed depth-stencil buffer; 0 when there is none.
    GLuint GetGLName() const { return m_name; }
    GLuint GetStencilGLName() const { return m_stencilName; }
    bool IsPacked() const { return m_packed; }
    bool UsesMultisampleExt() const { return m_multisampleExt; }

private:
    CXraOglContext* oglContext() const;
    bool allocate(GLuint* name, GLenum internalFormat);
    void deleteNames();

    GLuint m_name = 0;
    GLuint m_stencilName = 0;
    bool m_packed = false;
    bool m_multisampleExt = false;
};
