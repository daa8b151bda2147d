#pragma once

// The OpenGL headers the back end builds on, and the few enumerations that
// only desktop OpenGL or extensions name.
#include <GLES3/gl32.h>
// After the core header: the extension header adds to it.
#include <GLES2/gl2ext.h>

constexpr GLenum kXraGlStencilIndex16 = 0x8D49;
// Desktop OpenGL 3.0's glBindFragDataLocation, which the ES headers name only
// as an extension's of the same signature.
using PFNGLBINDFRAGDATALOCATIONPROC = PFNGLBINDFRAGDATALOCATIONEXTPROC;
constexpr GLbitfield kXraGlClientMappedBufferBarrierBit = 0x00004000;

// What a barrier after shader writes covers: every way a texture or a buffer
// is read afterwards.
constexpr GLbitfield kXraOglTextureBarrierBits =
    GL_TEXTURE_FETCH_BARRIER_BIT | GL_SHADER_IMAGE_ACCESS_BARRIER_BIT |
    GL_TEXTURE_UPDATE_BARRIER_BIT | GL_FRAMEBUFFER_BARRIER_BIT;
constexpr GLbitfield kXraOglBufferBarrierBits =
    GL_VERTEX_ATTRIB_ARRAY_BARRIER_BIT | GL_ELEMENT_ARRAY_BARRIER_BIT | GL_UNIFORM_BARRIER_BIT |
    GL_BUFFER_UPDATE_BARRIER_BIT | GL_ATOMIC_COUNTER_BARRIER_BIT | GL_SHADER_STORAGE_BARRIER_BIT |
    kXraGlClientMappedBufferBarrierBit;
