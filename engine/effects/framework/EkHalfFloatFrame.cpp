#include "engine/effects/framework/EkHalfFloatFrame.h"

#include "engine/render/image/EkPixelFormat.h"

bool EkIsHalfFloatFrame(IEkVideoFrame* frame)
{
    return frame->GetPixelFormat() == EK_PIXFMT_TEXTURE_RGBA16F;
}
