/*
 * Turns the version, kind and extension list of an OpenGL context into two bit masks. Each mask
 * function builds a probe over the context and ORs in a bit for every rule that holds, starting
 * from 0. A rule usually accepts either a core version or an extension name, with separate terms
 * for desktop and ES. Some rules also query GL itself, which answers for the context current on
 * the thread, so the context passed in has to be that one.
 */
#include "engine/render/opengl/EkOpenGLCapabilities.h"

#include "engine/render/opengl/EkOpenGLContext.h"

#include <GLES3/gl3.h>

#include <cstring>

namespace {

// A desktop query that the ES header included above does not declare.
constexpr GLenum kGlFramebufferSrgbCapable = 0x8DBA;

// The context's kind, version and listed extensions, as the masks ask them.
class CEkCapabilityProbe {
public:
    explicit CEkCapabilityProbe(CEkOpenGLContext& context) : m_context(context) {}

    bool es() const { return m_context.isOpenGLES(); }
    bool desktop() const { return !es(); }
    // True for every ES context below 3.0. Together with es3 it splits the ES contexts in two, and
    // both are false on desktop.
    bool es2() const { return es() && !atLeast(3, 0); }
    bool es3() const { return es() && atLeast(3, 0); }
    bool atLeast(int32_t major, int32_t minor) const
    {
        return EkOpenGLVersionAtLeast(m_context, major, minor);
    }
    bool desktopAtLeast(int32_t major, int32_t minor) const
    {
        return desktop() && atLeast(major, minor);
    }
    // The first lookup makes the context load its extension list; later ones only search the
    // loaded set.
    bool has(const char* name) const { return m_context.hasExtension(name); }

    // Gives an empty text, never null, when the entry point is missing or GL has no answer, so the
    // result can go straight into strstr.
    const char* string(GLenum name) const
    {
        using GetString = const GLubyte* (*)(GLenum);
        const auto getString = reinterpret_cast<GetString>(m_context.getProcAddress("glGetString"));
        const GLubyte* text = getString ? getString(name) : nullptr;
        return text ? reinterpret_cast<const char*>(text) : "";
    }
    bool boolean(GLenum name) const
    {
        using GetBooleanv = void (*)(GLenum, GLboolean*);
        const auto getBooleanv =
            reinterpret_cast<GetBooleanv>(m_context.getProcAddress("glGetBooleanv"));
        // GL leaves the variable alone when it rejects the query, so the starting value makes a
        // failed query read as false.
        GLboolean value = GL_FALSE;
        if (getBooleanv)
            getBooleanv(name, &value);
        return value == GL_TRUE;
    }

    // Desktop 2.0 and later, every ES context, or the extension below 2.0.
    bool core2Or(const char* extension) const { return es() || atLeast(2, 0) || has(extension); }
    // Desktop 3.0 or GL_ARB_framebuffer_object or `extension`; ES 2 with
    // either ES 2 form; every ES 3 context.
    bool framebufferRule(const char* extension, const char* es2First,
                         const char* es2Second = nullptr) const
    {
        // On desktop the ES names are not looked at, and below in the ES branch the desktop names
        // are not. A desktop 2.1 context thus needs one of the two desktop extensions, while 3.0
        // needs none.
        if (desktop())
            return atLeast(3, 0) || has("GL_ARB_framebuffer_object") || has(extension);
        if (es3())
            return true;
        // Reached by ES contexts below 3.0 only. The second name is optional, and its null default
        // must not reach has.
        return has(es2First) || (es2Second && has(es2Second));
    }

private:
    // Not const, because hasExtension may fill the context's extension set.
    CEkOpenGLContext& m_context;
};

// Bits are only ever added, so the order of the rules does not matter and a false condition never
// clears a bit.
void setBits(int32_t& mask, int32_t bits, bool condition)
{
    if (condition)
        mask |= bits;
}

} // namespace

// The minor number counts only when the major numbers are equal: 3.0 satisfies (2, 1) although 0
// is below 1, while 3.2 does not satisfy (3, 3).
bool EkOpenGLVersionAtLeast(const CEkOpenGLContext& context, int32_t major, int32_t minor)
{
    return context.majorVersion() > major ||
           (context.majorVersion() == major && context.minorVersion() >= minor);
}

// Many bits are tied to an extension name alone, so a newer core version does not set them. A
// desktop 3.3 context that lists no extensions gets 0x1DD8C92: framebuffer, BGRA, index, depth,
// mapping, geometry, norm16, swizzle, derivative and mipmap bits, but not
// EkGLExtPixelBufferObjects, which on desktop needs its extension.
int32_t EkComputeOpenGLExtensionMask(CEkOpenGLContext& current)
{
    const CEkCapabilityProbe p(current);
    int32_t mask = 0;
    const auto set = [&mask](int32_t bits, bool condition) { setBits(mask, bits, condition); };
    set(EkGLExtRectangleTextures, p.has("GL_ARB_texture_rectangle"));
    set(EkGLExtMipmapGeneration, p.es() || p.atLeast(1, 4) || p.has("GL_SGIS_generate_mipmap"));
    set(EkGLExtTextureCompression, p.has("GL_ARB_texture_compression"));
    set(EkGLExtMirroredRepeat, p.has("GL_ARB_texture_mirrored_repeat"));
    set(EkGLExtMultisampledFramebuffers,
        p.framebufferRule("GL_EXT_framebuffer_multisample", "GL_ANGLE_framebuffer_multisample",
                          "GL_NV_framebuffer_multisample"));
    set(EkGLExtTwoSidedStencil, p.has("GL_EXT_stencil_two_side"));
    set(EkGLExtStencilWrap, p.has("GL_EXT_stencil_wrap"));
    set(EkGLExtPackedDepthStencil,
        p.framebufferRule("GL_EXT_packed_depth_stencil", "GL_OES_packed_depth_stencil"));
    set(EkGLExtFloatBuffers, p.has("GL_NV_float_buffer"));
    set(EkGLExtPixelBufferObjects, p.has("GL_ARB_pixel_buffer_object") || p.es3());
    set(EkGLExtFramebufferBlit,
        p.framebufferRule("GL_EXT_framebuffer_blit", "GL_ANGLE_framebuffer_blit",
                          "GL_NV_framebuffer_blit"));
    set(EkGLExtBgraTextures, p.has("GL_EXT_bgra") || p.desktopAtLeast(1, 2) ||
                                 (p.es() && (p.has("GL_IMG_texture_format_BGRA8888") ||
                                             p.has("GL_EXT_texture_format_BGRA8888"))));
    set(EkGLExtS3tcCompression, p.has("GL_EXT_texture_compression_s3tc"));
    set(EkGLExtEtc1Compression, p.has("GL_OES_compressed_ETC1_RGB8_texture"));
    set(EkGLExtPvrtcCompression, p.has("GL_IMG_texture_compression_pvrtc"));
    set(EkGLExtElementIndexUint, p.desktop() || p.es3() || p.has("GL_OES_element_index_uint"));
    set(EkGLExtDepth24, p.desktop() || p.es3() || p.has("GL_OES_depth24"));
    set(EkGLExtSrgbFramebuffers,
        p.desktop() && p.has("GL_EXT_framebuffer_sRGB") && p.boolean(kGlFramebufferSrgbCapable));
    set(EkGLExtBufferMapping, p.desktop() || p.es3() || p.has("GL_OES_mapbuffer"));
    set(EkGLExtGeometryShaders, p.desktopAtLeast(3, 2) || p.has("GL_ARB_geometry_shader4"));
    set(EkGLExtBufferRangeMapping,
        p.desktopAtLeast(3, 0) || p.has("GL_ARB_map_buffer_range") || p.es3());
    set(EkGLExtFramebufferDiscard, p.es() && p.has("GL_EXT_discard_framebuffer"));
    set(EkGLExtNorm16Formats, p.desktop() || p.has("GL_EXT_texture_norm16"));
    set(EkGLExtTextureSwizzle, p.has("GL_ARB_texture_swizzle") || p.has("GL_EXT_texture_swizzle") ||
                                   p.desktopAtLeast(3, 3) || p.es3());
    set(EkGLExtStandardDerivatives, p.has("GL_OES_standard_derivatives") || p.desktopAtLeast(2, 0));
    return mask;
}

// An ES 3.0 context without extensions gets 0x1BFFF: the fourteen bits up to 0x2000, the RG
// formats and multiple render targets. If its renderer string contains "Mesa", the RG bit 0x8000
// drops out and 0x13FFF remains.
int32_t EkComputeOpenGLFeatureMask(CEkOpenGLContext& current)
{
    const CEkCapabilityProbe p(current);
    int32_t mask = 0;
    const auto set = [&mask](int32_t bits, bool condition) { setBits(mask, bits, condition); };
    set(EkGLFeatureMultitexture, p.core2Or("GL_ARB_multitexture"));
    set(EkGLFeatureShaders, p.core2Or("GL_ARB_shader_objects"));
    set(EkGLFeatureCore2Bit4 | EkGLFeatureCore2Bit20 | EkGLFeatureCore2Bit800,
        p.es() || p.atLeast(2, 0));
    set(EkGLFeatureFramebufferObjects, p.es() || p.atLeast(3, 0) ||
                                           p.has("GL_EXT_framebuffer_object") ||
                                           p.has("GL_ARB_framebuffer_object"));
    set(EkGLFeatureBlendColor, p.core2Or("GL_EXT_blend_color"));
    set(EkGLFeatureBlendEquationSeparate, p.core2Or("GL_EXT_blend_equation_separate"));
    set(EkGLFeatureBlendFuncSeparate, p.core2Or("GL_EXT_blend_func_separate"));
    set(EkGLFeatureBlendSubtract, p.core2Or("GL_EXT_blend_subtract"));
    set(EkGLFeatureCompressedTextures, p.core2Or("GL_ARB_texture_compression"));
    set(EkGLFeatureMultisample, p.core2Or("GL_ARB_multisample"));
    // Kept in a variable of its own because it decides repeat wrapping below ES 3.0:
    // GL_IMG_texture_npot alone sets the NPOT bit there but not the repeat bit.
    const bool oesNpot = p.has("GL_OES_texture_npot");
    const bool npot = p.es() ? (p.es3() || oesNpot || p.has("GL_IMG_texture_npot"))
                             : (p.atLeast(2, 0) || p.has("GL_ARB_texture_non_power_of_two"));
    set(EkGLFeatureNpotTextures, npot);
    set(EkGLFeatureNpotTextureRepeat, p.es2() ? oesNpot : npot);
    // Mesa's ES drivers are kept off the RG formats.
    const bool rg = p.es() ? (p.es3() || p.has("GL_EXT_texture_rg")) &&
                                 !std::strstr(p.string(GL_RENDERER), "Mesa")
                           : p.atLeast(3, 0) || p.has("GL_ARB_texture_rg");
    set(EkGLFeatureRgTextureFormats, rg);
    set(EkGLFeatureMultipleRenderTargets, p.desktop() ? p.atLeast(3, 0) ||
                                                            p.has("GL_EXT_framebuffer_object") ||
                                                            p.has("GL_ARB_framebuffer_object")
                                                      : p.es3());
    // The advanced blend equations are in the ES 3.2 core, so ES asks for that version plus the
    // coherent extension. Desktop has to list both forms.
    const bool advanced =
        p.has("GL_KHR_blend_equation_advanced") || p.has("GL_NV_blend_equation_advanced");
    // Coherent blending lets overlapping draws blend correctly without a barrier between them,
    // which the plain extension does not promise.
    const bool coherent = p.has("GL_KHR_blend_equation_advanced_coherent") ||
                          p.has("GL_NV_blend_equation_advanced_coherent");
    set(EkGLFeatureBlendEquationAdvanced,
        p.desktop() ? advanced && coherent
                    : p.atLeast(3, 2) && p.has("GL_KHR_blend_equation_advanced_coherent"));
    return mask;
}
