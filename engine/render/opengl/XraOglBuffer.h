#pragma once

#include "engine/render/api/XraBuffer.h"
#include "engine/render/opengl/XraOglGL.h"

class CXraOglContext;

// A buffer as GL objects. Uniform buffers live in a host copy that goes to GL
// when they are bound; small dynamic buffers keep a host copy too and
// alternate between two GL buffers, so that a write never waits for the GPU
// to finish with the copy it drew from. On contexts with client-side vertex
// arrays such a vertex buffer gets its GL buffers only at first use.
class CXraOglBuffer : public CXraBuffer {
public:
    // Creates the GL objects at once; a failure leaves the buffer invalid.
    CXraOglBuffer(CXraOglContext* context, int32_t usage, int32_t updateKind, int32_t size);
    ~CXraOglBuffer() override;

    bool IsValid() const override;
    bool BackendQuery() const override { return false; }

    // Brings the current GL copy up to the host copy before a draw reads it;
    // false for an invalid buffer or when its GL buffers cannot be made.
    bool UploadBeforeUse();
    // The GL buffer of a uniform buffer bound as a real block, made at the
    // first bind and brought up to the host copy's written range; 0 when it
    // cannot be made (the next bind tries again).
    GLuint PrepareUniformBuffer();
    // A write committed from the context's upload queue.
    void Write(int32_t offset, const void* data, int32_t length);
    // Double-buffered buffers move to their other GL copy after a commit.
    void SwitchCopy();

    bool IsDoubleBuffered() const { return m_doubleBuffered; }
    bool IsClientOnly() const { return m_clientOnly; }
    GLenum GetTarget() const { return m_target; }
    // The GL buffer of copy 0 or 1; 0 when it has none.
    GLuint GetGLName(int copy) const { return m_names[copy]; }
    uint32_t GetCurrentCopy() const { return m_current; }
    bool IsCopyUpToDate(int copy) const { return m_upToDate[copy]; }
    const unsigned char* GetHostCopy() const { return m_hostCopy; }
    // The part of a uniform buffer's host copy written since the last bind;
    // size 0 when none.
    int32_t GetDirtyOffset() const { return m_dirtyOffset; }
    int32_t GetDirtySize() const { return m_dirtySize; }

private:
    CXraOglContext* oglContext() const;
    bool createGLBuffers(int count);
    void deleteGLBuffers();

    GLuint m_names[2] = {};
    bool m_upToDate[2] = {};
    bool m_clientOnly = false;
    bool m_doubleBuffered = false;
    uint32_t m_current = 0;
    GLenum m_target = GL_ARRAY_BUFFER;
    unsigned char* m_hostCopy = nullptr;
    int32_t m_dirtyOffset = 0;
    int32_t m_dirtySize = 0;
};
