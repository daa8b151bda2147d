#pragma once

class CXraTexture;
struct IEkVideoEffectResourceManager;
struct IEkVideoFrame;

// One texture from a colour host frame and a separate alpha host frame (its
// first channel is the matte) of the same size and display rotation: the
// colour multiplied by the matte, which becomes the alpha (premultiplied),
// rows top-down as uploaded. RGBA8 from an 8-bit colour upload, RGBA16F
// from a half-float one. One reference for the caller; null for frames that
// differ, GPU frames, a missing argument or no current render context.
CXraTexture* EkMergeColorAndAlphaToTexture(IEkVideoFrame* color, IEkVideoFrame* alpha,
                                           IEkVideoEffectResourceManager* manager);
