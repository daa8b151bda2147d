#pragma once

#include "engine/render/frames/EkGpuFrameBase.h"

// A GPU frame as OpenGL code outside the render API sees it: an RGBA8 frame
// whose GetTexture answers the GL texture name (a 32-bit integer in the
// pointer) in place of a render texture. Only foreign renderers read it, and
// only that way; GetGlTextureName gives the same without the cast.
class CEkOglTexVideoFrameWrapper : public CEkGpuFrameBase {
public:
    // Takes the size, aspect ratio and proxy scale of `source`, which must
    // not be null, and its GL name when it is a GPU frame on an OpenGL
    // context (else 0). An uploaded texture is marked "ogl-tex-upside-down".
    explicit CEkOglTexVideoFrameWrapper(IEkVideoFrame* source);

    CXraTexture* GetTexture() override;
    uint32_t GetGlTextureName() const { return m_glName; }

private:
    ~CEkOglTexVideoFrameWrapper() override = default;

    uint32_t m_glName;
};

// The attribute that tells foreign code a texture's rows run top down.
constexpr char EkFrameAttrOglTexUpsideDown[] = "ogl-tex-upside-down";
