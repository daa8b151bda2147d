/*
 * Turns the two shot counts into a crop window and writes it, followed by the counts, as the
 * program's uniforms.
 */
#include "engine/effects/geometry/EkMultiShots.h"

#include "engine/effects/framework/EkEffectSettings.h"
#include "engine/render/api/XraUniformBlockWriter.h"

#include <algorithm>

void CEkMultiShotsDesc::defineParameters()
{
    defineIntParam(ParamHorizontalShotCount, 1, 1, 3);
    defineIntParam(ParamVerticalShotCount, 1, 1, 3);
}

CEkMultiShots::CEkMultiShots() : CEkFullScreenGeometryEffect("MultiShots", 24, true) {}

// The larger count keeps its full axis and the other axis is cropped around 0.5. One column and
// two rows give half = 0.25, so top 0.25, bottom 0.75 and the full width; equal counts crop
// nothing.
CEkMultiShots::SWindow CEkMultiShots::window(int32_t columns, int32_t rows)
{
    if (columns < rows) {
        const double half = 0.5 * double(columns) / double(rows);
        return {float(0.5 - half), float(0.5 + half), 0.0f, 1.0f};
    }
    const double half = 0.5 * double(rows) / double(columns);
    return {0.0f, 1.0f, float(0.5 - half), float(0.5 + half)};
}

void CEkMultiShots::writeUniforms(CXraUniformBlockWriter& writer, IEkEffectSettings* settings,
                                  IEkVideoFrame*, int32_t, int32_t)
{
    // Counts outside the declared range would divide by zero or draw nothing.
    const int32_t columns =
        std::clamp(settings->GetIntVal(CEkMultiShotsDesc::ParamHorizontalShotCount), 1, 3);
    const int32_t rows =
        std::clamp(settings->GetIntVal(CEkMultiShotsDesc::ParamVerticalShotCount), 1, 3);
    const SWindow crop = window(columns, rows);
    // The six four-byte values fill the 24 bytes given to the base constructor.
    writer.WriteFloat(crop.top);
    writer.WriteFloat(crop.bottom);
    writer.WriteFloat(crop.left);
    writer.WriteFloat(crop.right);
    writer.WriteInt(columns);
    writer.WriteInt(rows);
}
