// The tap coordinates of the beauty passes, TAPS of them along the block's
// step around the texture coordinate of the texture they read.
#include "BeautyBlock.glsl"
layout(location = 0) in vec2 pos;
layout(location = 1) in vec2 texCoord;
layout(location = 0) out vec2 vTaps[TAPS];

void writeTaps(vec2 centre)
{
    for (int k = 0; k < TAPS; ++k)
        vTaps[k] = centre + float(k - kRadius) * ubuf.sampleStep;
    gl_Position = vec4(pos, 0.0, 1.0);
}
