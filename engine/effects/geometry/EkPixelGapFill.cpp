#include "engine/effects/geometry/EkPixelGapFill.h"

#include "engine/render/api/XraUniformBlockWriter.h"

CEkPixelGapFill::CEkPixelGapFill() : CEkFullScreenGeometryEffect("PixelGapFill", 8, true) {}

void CEkPixelGapFill::writeUniforms(CXraUniformBlockWriter& writer, IEkEffectSettings*,
                                    IEkVideoFrame*, int32_t width, int32_t height)
{
    writer.WriteFloat(float(height));
    writer.WriteFloat(float(width));
}
