/*
 * Turns what the GL context reports into the stored facts that the capability queries answer from:
 * identification strings, limits, optional entry points and two words of capability bits. probe
 * runs the steps in a fixed order, since the ES and core profile bits and the version choose the
 * thresholds in all that follows. Entry points are looked up by name and may be missing, in which
 * case the matching limit or bit falls back to a low value. Probing is not a pure read: its
 * capability step also enables some GL state, so the context has to be current.
 */
#include "engine/core/log/EkMessageLogger.h"
#include "engine/core/text/EkByteArray.h"
#include "engine/render/opengl/EkOpenGLCapabilities.h"
#include "engine/render/opengl/EkOpenGLContext.h"
#include "engine/render/opengl/EkOpenGLFunctions.h"
#include "engine/render/opengl/XraOglContext.h"
#include "engine/render/opengl/XraOglGpuIdentification.h"

#include "engine/render/opengl/XraOglGL.h"

#include <algorithm>
#include <mutex>

namespace {

constexpr GLenum kGlTextureCubeMapSeamless = 0x884F;
constexpr GLenum kGlProgramPointSize = 0x8642;

// The minor number counts only when the majors are equal: 4.0 satisfies a request for 3.2, while
// 3.1 does not.
bool isVersionAtLeast(int32_t major, int32_t minor, int32_t wantMajor, int32_t wantMinor)
{
    return major > wantMajor || (major == wantMajor && minor >= wantMinor);
}

} // namespace

// The shared function table is tried first; the context's own resolver is asked when there is no
// table or the table lacks the name. m_functions may be null here, but m_glContext may not. The
// result can be null, so callers test it before calling through it.
void* CXraOglContext::glEntry(const char* name) const
{
    void* address =
        m_functions && m_functions->shared() ? m_functions->shared()->entry(name) : nullptr;
    return address ? address : m_glContext->getProcAddress(name);
}

int32_t CXraOglContext::getInteger(uint32_t name) const
{
    // GL leaves the output untouched when it rejects a query, so an unknown name or a missing
    // entry point reads as 0.
    GLint value = 0;
    if (auto getIntegerv = gl<void (*)(GLenum, GLint*)>("glGetIntegerv"))
        getIntegerv(name, &value);
    return value;
}

// The bit must be 0 to 31, or the shift is undefined. Passing false clears the bit, so a later
// step can withdraw a capability that an earlier one granted.
void CXraOglContext::setA(int bit, bool on)
{
    m_capsA = on ? (m_capsA | (1u << bit)) : (m_capsA & ~(1u << bit));
}

void CXraOglContext::setB(int bit, bool on)
{
    m_capsB = on ? (m_capsB | (1u << bit)) : (m_capsB & ~(1u << bit));
}

void CXraOglContext::probe()
{
    const auto getString = gl<const GLubyte* (*)(GLenum)>("glGetString");
    auto read = [getString](GLenum name) -> const char* {
        const GLubyte* text = getString ? getString(name) : nullptr;
        return reinterpret_cast<const char*>(text);
    };
    const char* vendor = read(GL_VENDOR);
    const char* renderer = read(GL_RENDERER);
    const char* version = read(GL_VERSION);
    // glGetString may return null, from which a std::string must not be built, so the members fall
    // back to empty text. The raw pointers stay in use below, where null still means that the
    // string is missing.
    m_vendor = vendor ? vendor : "";
    m_renderer = renderer ? renderer : "";
    m_version = version ? version : "";
    // The match is case-sensitive and looks anywhere in the renderer string. A missing string
    // counts as hardware.
    m_softwareRasterizer = m_renderer.find("llvmpipe") != std::string::npos ||
                           m_renderer.find("softpipe") != std::string::npos;
    std::string description;
    for (const char* text : {vendor, renderer})
        if (text)
            description.append(text).append(" ");
    if (version)
        description.append(version);
    SetDeviceDescription(CEkByteArray(description.data(), int(description.size())));
    const SXraGpuIdentification gpu = XraIdentifyGpu(vendor, renderer);
    SetGpuIdentification(gpu.vendorId, gpu.familyId, gpu.seriesId, gpu.model);

    m_majorVersion = m_glContext->majorVersion();
    m_minorVersion = m_glContext->minorVersion();
    // These two bits must be set before the three probing steps below: bit 4 selects between ES
    // and desktop version thresholds, and bit 21 decides bit 24 and the point size state.
    setA(kXraOglCapsOpenGLES, m_glContext->isOpenGLES());
    setA(kXraOglCapsCoreProfile, m_glContext->isCoreProfile());
    probeLimits();
    probeMultisampling();
    computeCapabilityWords();
    logOnce();
}

void CXraOglContext::probeLimits()
{
    const bool es = hasA(4);
    const int32_t major = m_majorVersion;
    setA(0, major >= 3 || m_glContext->hasExtension("GL_EXT_framebuffer_blit") ||
                m_glContext->hasExtension("GL_ARB_framebuffer_object"));
    setA(1, !(es && major < 3));
    m_maxTextureSize = getInteger(GL_MAX_TEXTURE_SIZE);
    // ES 2 has neither limit in its core, so both keep their default of 1. A desktop 2.x context
    // reads its draw buffer count but also keeps 1 colour attachment.
    if (!(es && major < 3)) {
        m_maxDrawBuffers = getInteger(GL_MAX_DRAW_BUFFERS);
        if (major >= 3)
            m_maxColorAttachments = getInteger(GL_MAX_COLOR_ATTACHMENTS);
    }
    m_maxVertexAttributes = getInteger(GL_MAX_VERTEX_ATTRIBS);
    m_maxCombinedTextureUnits = getInteger(GL_MAX_COMBINED_TEXTURE_IMAGE_UNITS);
    setA(22, es ? major >= 3 : isVersionAtLeast(major, m_minorVersion, 3, 1));
    if (hasA(22))
        m_maxCombinedUniformBlocks = getInteger(GL_MAX_COMBINED_UNIFORM_BLOCKS);
}

// Collects independent ways to multisample as flags: 1 for the core entry points, 2 for the EXT
// pair, 4 for rendering multisampled straight into a texture. Each flag needs both of its entry
// points. A desktop 3.3 context that also has the EXT pair ends up with 1 | 2 = 3.
void CXraOglContext::probeMultisampling()
{
    const int32_t major = m_majorVersion;
    m_renderbufferStorageMultisample = glEntry("glRenderbufferStorageMultisample");
    m_blitFramebuffer = glEntry("glBlitFramebuffer");
    if (m_glContext->hasExtension("GL_EXT_multisampled_render_to_texture")) {
        m_framebufferTexture2DMultisampleExt =
            m_glContext->getProcAddress("glFramebufferTexture2DMultisampleEXT");
        m_renderbufferStorageMultisampleExt =
            m_glContext->getProcAddress("glRenderbufferStorageMultisampleEXT");
        if (m_framebufferTexture2DMultisampleExt && m_renderbufferStorageMultisampleExt)
            m_multisampleFlags |= 4;
    }
    // The version is tested as well as the addresses, because a resolver may return an address for
    // a function that the context does not support.
    if (major >= 3 && m_renderbufferStorageMultisample && m_blitFramebuffer)
        m_multisampleFlags |= 1;
    if (m_glContext->hasExtension("GL_EXT_framebuffer_multisample")) {
        m_renderbufferStorageMultisampleExt =
            m_glContext->getProcAddress("glRenderbufferStorageMultisampleEXT");
        m_blitFramebufferExt = m_glContext->getProcAddress("glBlitFramebufferEXT");
        if (m_renderbufferStorageMultisampleExt && m_blitFramebufferExt)
            m_multisampleFlags |= 2;
    }
    if (!hasA(4) && isVersionAtLeast(major, m_minorVersion, 3, 2))
        m_texImage2DMultisample = m_glContext->getProcAddress("glTexImage2DMultisample");
    // A maximum of one sample is no multisampling at all, so every flag is dropped together,
    // whatever entry points were found.
    if (m_multisampleFlags) {
        m_maxSamples = getInteger(GL_MAX_SAMPLES);
        if (m_maxSamples <= 1)
            m_multisampleFlags = 0;
    }
    const bool es = hasA(4);
    if (es ? major >= 3 : isVersionAtLeast(major, m_minorVersion, 4, 3))
        m_invalidateFramebuffer = glEntry("glInvalidateFramebuffer");
    // The older ES extension takes the same target, count and attachment list as the core
    // function, so one pointer can hold either.
    if (!m_invalidateFramebuffer && m_glContext->hasExtension("GL_EXT_discard_framebuffer"))
        m_invalidateFramebuffer = m_glContext->getProcAddress("glDiscardFramebufferEXT");
}

// The order of the steps matters, as some bits are derived from earlier ones: A7 reads A6, the
// compute limits wait for A30, and A8 reads B9. m_functions is dereferenced here without a check,
// unlike in glEntry.
void CXraOglContext::computeCapabilityWords()
{
    const bool es = hasA(4);
    const bool desktop = !es;
    const int32_t major = m_majorVersion;
    const int32_t minor = m_minorVersion;
    auto atLeast = [major, minor](int32_t wantMajor, int32_t wantMinor) {
        return isVersionAtLeast(major, minor, wantMajor, wantMinor);
    };
    auto has = [this](const char* name) { return m_glContext->hasExtension(name); };
    CEkOpenGLFunctions& f = *m_functions;

    // The threshold differs by API: ES 3.1 passes, while desktop 3.1 fails and needs 3.2.
    setA(2, major > 3 || (major == 3 && minor >= (es ? 1 : 2)));
    setA(3, f.testFeatureBits(EkGLFeatureNpotTextures) &&
                f.testFeatureBits(EkGLFeatureNpotTextureRepeat));
    setA(5, es ? major >= 3 : atLeast(4, 3));
    setA(6, f.testExtensionBits(EkGLExtBgraTextures));
    setA(7, hasA(4) && hasA(6));
    setA(9, f.testFeatureBits(EkGLFeatureRgTextureFormats));
    const bool norm16 = has("GL_EXT_texture_norm16");
    // On ES the extension alone decides all three 16-bit normalised bits. On desktop the RGBA
    // format comes with version 2, the one and two channel formats with version 3.
    setA(10, es ? norm16 : major >= 2);
    setA(11, es ? norm16 : major >= 3);
    setA(12, es ? norm16 : major >= 3);
    const bool textureFloat = has("GL_ARB_texture_float");
    setA(13, es ? major >= 3 : major >= 3 || textureFloat);
    setA(14, es ? major >= 3 && has("GL_OES_texture_float_linear") : major >= 3 || textureFloat);
    // Below desktop GL 3, float textures alone are not enough to render to them, so both
    // extensions are required.
    const bool desktopColorFloat = major >= 3 || (textureFloat && has("GL_ARB_color_buffer_float"));
    setA(15, es ? major >= 3 && (atLeast(3, 2) || has("GL_EXT_color_buffer_half_float"))
                : desktopColorFloat);
    setA(16, es ? major >= 3 && (atLeast(3, 2) || has("GL_EXT_color_buffer_float"))
                : desktopColorFloat);
    setA(17, major >= 3);
    setA(18, es ? atLeast(3, 1) : atLeast(4, 4));
    setA(19, f.testExtensionBits(EkGLExtPackedDepthStencil));
    setA(20, f.testExtensionBits(EkGLExtSrgbFramebuffers));
    setA(23, major >= 3);
    setA(24, es || !hasA(21));
    setA(25, f.testExtensionBits(EkGLExtElementIndexUint));
    setA(26, f.testExtensionBits(EkGLExtDepth24));
    setA(28, es ? major >= 3 : atLeast(3, 3));
    setA(29, atLeast(3, 2));
    if (hasA(29)) {
        m_drawElementsBaseVertex = glEntry("glDrawElementsBaseVertex");
        m_drawElementsInstancedBaseVertex = glEntry("glDrawElementsInstancedBaseVertex");
    }
    setA(30, es ? atLeast(3, 1) : atLeast(4, 3));
    if (hasA(30)) {
        m_maxCombinedStorageBlocks = getInteger(GL_MAX_COMBINED_SHADER_STORAGE_BLOCKS);
        m_maxComputeInvocations = getInteger(GL_MAX_COMPUTE_WORK_GROUP_INVOCATIONS);
        const auto getIntegeri = gl<void (*)(GLenum, GLuint, GLint*)>("glGetIntegeri_v");
        for (GLuint i = 0; getIntegeri && i < 3; ++i) {
            GLint count = 0;
            getIntegeri(GL_MAX_COMPUTE_WORK_GROUP_COUNT, i, &count);
            // GL reports the group count per axis but one number is kept, so it is the smallest:
            // 65535, 65535 and 1024 give 1024. Group sizes stay separate per axis.
            m_maxComputeGroupCount = i == 0 ? count : std::min(m_maxComputeGroupCount, count);
            getIntegeri(GL_MAX_COMPUTE_WORK_GROUP_SIZE, i, &m_maxComputeGroupSize[i]);
        }
    }

    setB(1, desktop || major >= 3);
    setB(2, major >= 3);
    setB(3, major >= 3);
    setB(4, f.testExtensionBits(EkGLExtStandardDerivatives));
    setB(5, es ? major >= 3 : atLeast(4, 1) || has("GL_ARB_get_program_binary"));
    // A driver may offer the program binary calls yet list no format, which leaves nothing to save
    // or load, so the bit is withdrawn.
    if (hasB(5) && getInteger(GL_NUM_PROGRAM_BINARY_FORMATS) < 1)
        setB(5, false);
    setB(7, major >= 3 || (desktop && atLeast(2, 1)));
    setB(8, desktop || major >= 3);
    setB(9, es ? major >= 3
               : atLeast(4, 2) || has("GL_ARB_texture_storage") || has("GL_EXT_texture_storage"));
    setB(10, es ? atLeast(3, 1) : atLeast(4, 3) || has("GL_ARB_texture_storage_multisample"));
    setB(11, !(es && major < 3 && !has("GL_EXT_blend_minmax")));
    setB(12, desktop && atLeast(3, 3));
    setB(13, es ? major >= 3 : atLeast(3, 2) || has("GL_ARB_sync"));
    setB(14, (desktop ? atLeast(4, 3) : atLeast(3, 2)) || has("GL_ARB_copy_image"));
    if (hasB(14)) {
        // Version or extension only makes the copy function likely; the bit survives only if its
        // entry point resolves.
        m_copyImageSubData = glEntry("glCopyImageSubData");
        setB(14, m_copyImageSubData != nullptr);
    }
    setB(15, es && has("GL_OES_EGL_image_external_essl3"));
    setB(16, es ? major >= 3 : atLeast(3, 3) || has("GL_ARB_sampler_objects"));
    setB(17, major >= 3);
    setB(18, es ? major >= 3 : atLeast(3, 3));
    setB(19, getInteger(GL_MAX_VERTEX_TEXTURE_IMAGE_UNITS) > 0);
    // Sized formats also follow from texture storage.
    setA(8, desktop || major >= 3 || hasB(9));

    const auto enable = gl<void (*)(GLenum)>("glEnable");
    // With this on, the highest value of the index type, such as 0xFFFF for 16-bit indices,
    // restarts the primitive instead of naming a vertex.
    if (hasA(5) && enable)
        enable(GL_PRIMITIVE_RESTART_FIXED_INDEX);
    // ES 3 filters across cube map edges by itself, whereas desktop GL has to be told to.
    if (desktop && atLeast(3, 2) && enable)
        enable(kGlTextureCubeMapSeamless);
    // Core profiles size points by the fixed state unless the vertex stage
    // may write gl_PointSize.
    if (desktop && hasA(21) && enable)
        enable(kGlProgramPointSize);
}

void CXraOglContext::logOnce() const
{
    // The flag is shared by all contexts, so only the first one probed in the process is logged.
    static std::once_flag logged;
    std::call_once(logged, [this] {
        ekDebug("OpenGL VENDOR: %s RENDERER: %s VERSION: %s", m_vendor.c_str(), m_renderer.c_str(),
                m_version.c_str());
        if (hasA(21))
            ekDebug("OpenGL core profile context was created.");
        if (hasB(5))
            ekDebug("OpenGL binary program is supported.");
        if (m_multisampleFlags)
            ekDebug("OpenGL multisample is supported, max samples=%d", m_maxSamples);
    });
}
