#pragma once

#include "engine/core/text/EkString.h"
#include "engine/render/api/XraSize.h"

class CXraTexture;
class QImage;
struct IEkVideoEffectResourceManager;
struct IEkVideoFrame;

// Host pictures turned into render-API textures of their own (not pooled) on
// the calling thread's current render context. Each result carries one
// reference for the caller; null when there is no current context, an
// argument is missing, or the render API refused (it logs that itself).

// Grey frames go into an L8 texture where the context has one; any other
// frame is drawn by the manager's host/GPU copier into RGBA8, or RGBA16F
// when its "upload-to-gpu-half-float" attribute is set. GPU frames give null.
CXraTexture* EkUploadVideoFrameToTexture(IEkVideoFrame* frame,
                                         IEkVideoEffectResourceManager* manager);
// Grey and alpha-only images as grey frames, every other image as its
// toolkit frame, uploaded as above.
CXraTexture* EkUploadImageToTexture(const QImage& image, IEkVideoEffectResourceManager* manager);
// Reads the file (":/" resources included) at its own size, or scaled to
// the hint when both its sides are positive, and uploads it. A file that
// does not load logs "Failed to load image file <path>".
CXraTexture* EkLoadImageFileToTexture(const CEkString& path, const SXraSize& sizeHint,
                                      IEkVideoEffectResourceManager* manager);
CXraTexture* EkLoadImageFileToTexture(const CEkString& path,
                                      IEkVideoEffectResourceManager* manager);
