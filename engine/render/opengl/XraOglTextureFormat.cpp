/*
 * Maps a texture format to the GL enums used to allocate and transfer it.
 * CXraOglTexture::describe() stores the result; allocation passes on the internal format, pixel
 * format and type, while the base format serves to recognise luminance textures. Only the 8-bit
 * RGBA, BGRA and luminance entries vary with the context; the rest are fixed.
 */
#include "engine/render/api/XraTextureFormat.h"
#include "engine/render/opengl/XraOglContext.h"
#include "engine/render/opengl/XraOglTexture.h"

SXraOglTextureFormat XraOglTextureFormat(int32_t format, const CXraOglContext& context)
{
    // Unsized GL_RGBA leaves the component sizes to the driver.
    const bool sized = context.HasCapabilityA(8);
    const GLenum rgba8 = sized ? GL_RGBA8 : GL_RGBA;
    // Desktop core profiles have no luminance formats.
    const bool redForLuminance = context.HasCapabilityA(21) && !context.HasCapabilityA(4);
    switch (format) {
    // Transfers are in BGRA order in either case; the capability changes only the base format.
    case XraFormatBGRA8:
        return {context.HasCapabilityA(7) ? GLenum(GL_BGRA_EXT) : GLenum(GL_RGBA), rgba8,
                GL_BGRA_EXT, GL_UNSIGNED_BYTE};
    case XraFormatR8:
        return {GL_R8, GL_R8, GL_RED, GL_UNSIGNED_BYTE};
    // The red form relies on the swizzle set in CXraOglTexture::allocate(), which looks for
    // exactly this GL_R8 base; LA8 likewise depends on GL_RG8.
    case XraFormatL8:
        return redForLuminance ? SXraOglTextureFormat{GL_R8, GL_R8, GL_RED, GL_UNSIGNED_BYTE}
                               : SXraOglTextureFormat{GL_LUMINANCE, GL_LUMINANCE, GL_LUMINANCE,
                                                      GL_UNSIGNED_BYTE};
    case XraFormatRG8:
        return {GL_RG8, GL_RG8, GL_RG, GL_UNSIGNED_BYTE};
    case XraFormatLA8:
        return redForLuminance ? SXraOglTextureFormat{GL_RG8, GL_RG8, GL_RG, GL_UNSIGNED_BYTE}
                               : SXraOglTextureFormat{GL_LUMINANCE_ALPHA, GL_LUMINANCE_ALPHA,
                                                      GL_LUMINANCE_ALPHA, GL_UNSIGNED_BYTE};
    case XraFormatRGBA16:
        return {GL_RGBA16_EXT, GL_RGBA16_EXT, GL_RGBA, GL_UNSIGNED_SHORT};
    case XraFormatR16:
        return {GL_R16_EXT, GL_R16_EXT, GL_RED, GL_UNSIGNED_SHORT};
    case XraFormatRG16:
        return {GL_RG16_EXT, GL_RG16_EXT, GL_RG, GL_UNSIGNED_SHORT};
    case XraFormatRGBA16F:
        return {GL_RGBA16F, GL_RGBA16F, GL_RGBA, GL_HALF_FLOAT};
    case XraFormatR16F:
        return {GL_R16F, GL_R16F, GL_RED, GL_HALF_FLOAT};
    case XraFormatRG16F:
        return {GL_RG16F, GL_RG16F, GL_RG, GL_HALF_FLOAT};
    case XraFormatRGBA32F:
        return {GL_RGBA32F, GL_RGBA32F, GL_RGBA, GL_FLOAT};
    case XraFormatR32F:
        return {GL_R32F, GL_R32F, GL_RED, GL_FLOAT};
    case XraFormatD16:
        return {GL_DEPTH_COMPONENT16, GL_DEPTH_COMPONENT16, GL_DEPTH_COMPONENT, GL_UNSIGNED_SHORT};
    // Transfers use 32 bits per pixel although 24 are stored.
    case XraFormatD24:
        return {GL_DEPTH_COMPONENT24, GL_DEPTH_COMPONENT24, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT};
    // Depth and stencil travel packed in one 32-bit word, depth in the upper 24 bits.
    case XraFormatD24S8:
        return {GL_DEPTH24_STENCIL8, GL_DEPTH24_STENCIL8, GL_DEPTH_STENCIL, GL_UNSIGNED_INT_24_8};
    case XraFormatD32F:
        return {GL_DEPTH_COMPONENT32F, GL_DEPTH_COMPONENT32F, GL_DEPTH_COMPONENT, GL_FLOAT};
    case XraFormatS8:
        return {GL_STENCIL_INDEX8, GL_STENCIL_INDEX8, GL_STENCIL_INDEX, GL_UNSIGNED_BYTE};
    case XraFormatS16:
        return {kXraGlStencilIndex16, kXraGlStencilIndex16, GL_STENCIL_INDEX, GL_UNSIGNED_SHORT};
    // An unknown value is not reported: it yields four bytes per pixel like RGBA8.
    default: // RGBA8 and unknown formats
        return {GL_RGBA, rgba8, GL_RGBA, GL_UNSIGNED_BYTE};
    }
}
