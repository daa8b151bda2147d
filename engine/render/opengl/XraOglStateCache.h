#pragma once

#include "engine/render/opengl/XraOglFunctions.h"

#include <array>
#include <cstdint>

// What the cache may use of the context, known once the context is probed.
struct SXraOglStateCacheCaps {
    bool vertexArrays = false;   // glBindVertexArray
    bool uniformBuffers = false; // the GL_UNIFORM_BUFFER binding
    bool storageBuffers = false; // the GL_SHADER_STORAGE_BUFFER binding
    bool pixelBuffers = false;   // the pixel pack and unpack bindings
    bool samplers = false;       // sampler objects
    bool instancing = false;     // vertex attribute divisors
    bool drawBuffers = false;    // glDrawBuffers
    // glFramebufferTexture2DMultisampleEXT, for multisampled render to texture.
    CEkGlEntry<PFNGLFRAMEBUFFERTEXTURE2DMULTISAMPLEEXTPROC> framebufferTexture2DMultisample;
    int32_t textureUnits = 0;     // tracked, at most 8
    int32_t vertexAttributes = 0; // tracked, at most 8
    int32_t drawBufferLimit = 0;  // tracked, at most 4
};

// Capabilities switched with glEnable and glDisable.
enum class EXraOglCapability : int32_t {
    Blend,
    DepthTest,
    PolygonOffsetFill,
    StencilTest,
    ScissorTest,
    CullFace,
};

// The last value the back end gave each piece of GL state, so that a setter
// calls GL only when the value changes. Every setter takes a force flag that
// issues the call regardless. The values are exact only while nothing else
// touches the GL context, which is why foreign rendering runs in an external
// phase that ends by forgetting everything.
class CXraOglStateCache {
public:
    explicit CXraOglStateCache(const SXraOglFunctions& gl) : m_gl(gl) {}

    void Configure(const SXraOglStateCacheCaps& caps) { m_caps = caps; }
    const SXraOglStateCacheCaps& GetCaps() const { return m_caps; }

    void SetViewport(GLint x, GLint y, GLsizei width, GLsizei height, bool force = false);
    void SetClearColor(float red, float green, float blue, float alpha, bool force = false);
    void SetClearDepth(float depth, bool force = false);
    void SetClearStencil(GLint stencil, bool force = false);
    void SetColorMask(bool red, bool green, bool blue, bool alpha, bool force = false);
    void SetCapability(EXraOglCapability capability, bool enabled, bool force = false);
    void SetBlendEquations(GLenum color, GLenum alpha, bool force = false);
    void SetBlendFuncs(GLenum sourceColor, GLenum destinationColor, GLenum sourceAlpha,
                       GLenum destinationAlpha, bool force = false);
    void SetBlendColor(float red, float green, float blue, float alpha, bool force = false);
    void SetDepthRange(float nearValue, float farValue, bool force = false);
    void SetDepthFunc(GLenum func, bool force = false);
    void SetDepthMask(bool write, bool force = false);
    void SetPolygonOffset(float factor, float units, bool force = false);
    // `face` is GL_FRONT or GL_BACK.
    void SetStencilWriteMask(GLenum face, GLuint mask, bool force = false);
    void SetStencilFunc(GLenum face, GLenum func, GLint reference, GLuint mask, bool force = false);
    void SetStencilOp(GLenum face, GLenum fail, GLenum depthFail, GLenum pass, bool force = false);
    void SetCullFace(GLenum face, bool force = false);
    void SetFrontFace(GLenum mode, bool force = false);
    void BindVertexArray(GLuint name, bool force = false);
    void BindBuffer(GLenum target, GLuint name, bool force = false);
    // `unit` counts from 0.
    void SetActiveTexture(int32_t unit, bool force = false);
    void BindSampler(int32_t unit, GLuint sampler, bool force = false);
    void SetVertexAttribArrayEnabled(int32_t location, bool enabled, bool force = false);
    void SetVertexAttribDivisor(int32_t location, GLuint divisor, bool force = false);
    // GL_UNPACK_ALIGNMENT, GL_UNPACK_ROW_LENGTH, GL_PACK_ALIGNMENT and
    // GL_PACK_ROW_LENGTH are cached; other names go to GL as they come.
    void SetPixelStore(GLenum name, GLint value, bool force = false);
    void UseProgram(GLuint program, bool force = false);
    void SetDrawBuffers(int32_t count, const GLenum* buffers, bool force = false);
    void SetReadBuffer(GLenum mode, bool force = false);
    // Attachments of the framebuffer bound to GL_FRAMEBUFFER; name 0 detaches.
    void AttachTexture(GLenum attachment, GLenum target, GLuint name, GLint level, GLsizei samples,
                       bool force = false);
    void AttachRenderBuffer(GLenum attachment, GLuint name, bool force = false);

    // Everything becomes unknown.
    void InvalidateAll();
    void InvalidateBufferBindings();
    void InvalidateProgram() { m_known.program.valid = false; }
    void InvalidateColorAttachment0() { m_known.attachments[0].valid = false; }
    // Entries that refer to a deleted object become unknown.
    void ForgetTexture(GLuint name);
    void ForgetRenderBuffers();
    void ForgetSampler(GLuint name);

private:
    template <typename T>
    struct SEntry {
        T value{};
        bool valid = false;
        // True when GL must hear `next`; remembers it.
        bool Update(const T& next, bool force)
        {
            if (valid && !force && value == next)
                return false;
            value = next;
            valid = true;
            return true;
        }
    };
    // What one attachment point holds; name 0 is nothing, however it was
    // detached.
    struct SAttachment {
        bool renderBuffer = false;
        GLenum target = 0;
        GLuint name = 0;
        GLint level = 0;
        GLsizei samples = 0;
        bool operator==(const SAttachment& other) const;
    };
    struct SDrawBuffers {
        int32_t count = 0;
        std::array<GLenum, 4> buffers{};
        bool operator==(const SDrawBuffers& other) const
        {
            return count == other.count && buffers == other.buffers;
        }
    };
    static constexpr int kCapabilityCount = 6;
    static constexpr int kBufferTargetCount = 6;
    static constexpr int kPixelStoreCount = 4;
    static constexpr int kAttachmentCount = 6;
    static constexpr int kTrackedUnits = 8;

    bool bufferTargetAvailable(int index) const;
    bool attachmentUpdate(GLenum attachment, const SAttachment& next, bool force);

    const SXraOglFunctions& m_gl;
    SXraOglStateCacheCaps m_caps;
    // Every entry starts unknown.
    struct SEntries {
        SEntry<std::array<GLint, 4>> viewport;
        SEntry<std::array<float, 4>> clearColor;
        SEntry<float> clearDepth;
        SEntry<GLint> clearStencil;
        SEntry<std::array<bool, 4>> colorMask;
        SEntry<bool> capabilities[kCapabilityCount];
        SEntry<std::array<GLenum, 2>> blendEquations;
        SEntry<std::array<GLenum, 4>> blendFuncs;
        SEntry<std::array<float, 4>> blendColor;
        SEntry<std::array<float, 2>> depthRange;
        SEntry<GLenum> depthFunc;
        SEntry<bool> depthMask;
        SEntry<std::array<float, 2>> polygonOffset;
        // Front, then back.
        SEntry<GLuint> stencilWriteMask[2];
        SEntry<std::array<GLuint, 3>> stencilFunc[2];
        SEntry<std::array<GLenum, 3>> stencilOp[2];
        SEntry<GLenum> cullFace;
        SEntry<GLenum> frontFace;
        SEntry<GLuint> vertexArray;
        SEntry<GLuint> buffers[kBufferTargetCount];
        SEntry<int32_t> activeTexture;
        SEntry<GLuint> samplers[kTrackedUnits];
        SEntry<bool> vertexAttribEnabled[kTrackedUnits];
        SEntry<GLuint> vertexAttribDivisor[kTrackedUnits];
        SEntry<GLint> pixelStore[kPixelStoreCount];
        SEntry<GLuint> program;
        SEntry<SDrawBuffers> drawBuffers;
        SEntry<GLenum> readBuffer;
        SEntry<SAttachment> attachments[kAttachmentCount];
    };
    SEntries m_known;
};
