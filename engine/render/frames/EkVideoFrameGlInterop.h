#pragma once

#include <cstdint>

class CXraTexture;
struct IEkVideoFrame;

// What OpenGL code outside the render API needs to know of a frame or a
// texture.

// Whether the texture belongs to a live OpenGL render context.
bool EkIsOpenGLTexture(const CXraTexture* texture);
// The GL texture name when the texture belongs to an OpenGL context, else 0.
uint32_t EkGetTextureGlName(CXraTexture* texture);
// The same for a GPU frame's texture; 0 for host frames.
uint32_t EkGetVideoFrameGlTexture(IEkVideoFrame* frame);
// True when the texture belongs to an OpenGL context and was filled by an
// upload, so that its rows run top down, upside down to rendered content.
bool EkIsVideoFrameTextureUploaded(CXraTexture* texture);
bool EkIsVideoFrameTextureUploaded(IEkVideoFrame* frame);
