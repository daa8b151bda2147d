#pragma once

#include "engine/render/api/XraTexture.h"
#include "engine/render/opengl/XraOglGL.h"

#include <mutex>

class CXraOglContext;

// How a texture format is allocated and transferred on a context.
struct SXraOglTextureFormat {
    GLenum baseInternalFormat;
    GLenum internalFormat;
    GLenum pixelFormat;
    GLenum pixelType;
};

// The GL forms of `format` on `context`: sized where the context takes sized
// formats, and on desktop core profiles red and red-green in place of the
// luminance formats.
SXraOglTextureFormat XraOglTextureFormat(int32_t format, const CXraOglContext& context);

// A texture as one GL texture object, which it owns unless it wraps a native
// one. Textures are shared between the contexts of a share group, so the
// sampling parameters last given to the GL object are kept under a mutex of
// the texture's own.
class CXraOglTexture : public CXraTexture {
public:
    // Allocates the GL texture at once; a failure leaves the texture invalid.
    CXraOglTexture(CXraOglContext* context, EXraTextureFormat format, const SXraSize& size,
                   int32_t sampleCount, uint32_t usage);
    // Wraps the GL texture of `native` without owning it.
    CXraOglTexture(CXraOglContext* context, const SXraNativeTextureDesc& native,
                   EXraTextureFormat format, const SXraSize& size, int32_t sampleCount,
                   uint32_t usage);
    ~CXraOglTexture() override;

    bool IsValid() const override { return m_name != 0; }
    int32_t GetOrientation() const override { return m_orientation; }
    SXraNativeHandle GetNativeHandle() const override { return {m_name, 0}; }
    void SetOrientation(int32_t orientation) { m_orientation = orientation; }

    GLuint GetGLName() const { return m_name; }
    GLenum GetTarget() const { return m_target; }
    // The target a transfer addresses: the face of a cube map, else the
    // texture's target.
    GLenum GetImageTarget(uint32_t face) const;
    const SXraOglTextureFormat& GetGLFormat() const { return m_format; }
    int32_t GetLevelCount() const { return m_levelCount; }

    // Each acts on the texture bound to its target by the caller and calls
    // glTexParameteri only for values that differ from those GL has.
    void SetFilters(GLenum minFilter, GLenum magFilter);
    void SetSamplingParameters(GLenum minFilter, GLenum magFilter, GLenum wrapS, GLenum wrapT);
    // The minification filter GL has; 0 while unknown.
    GLenum GetMinFilter();
    // After foreign code had the texture: every parameter becomes unknown.
    void ForgetSamplingParameters();

private:
    CXraOglContext* oglContext() const;
    // The checks every texture passes before GL hears of it; false with a
    // message.
    bool describe(int32_t sampleCount, uint32_t usage);
    bool allocate();
    bool allocateLevels(bool storage);
    bool allocateSingleLevel(bool storage);
    void setParameter(GLenum name, GLenum value, GLenum& cached);

    GLuint m_name = 0;
    bool m_ownsName = false;
    GLenum m_target = GL_TEXTURE_2D;
    SXraOglTextureFormat m_format{};
    int32_t m_levelCount = 1;
    int32_t m_orientation = XraOrientationBottomUp;
    std::mutex m_samplingMutex;
    // 0 while unknown.
    GLenum m_minFilter = 0;
    GLenum m_magFilter = 0;
    GLenum m_wrapS = 0;
    GLenum m_wrapT = 0;
};
