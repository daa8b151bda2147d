// The second pass reads the input at its own coordinate and taps, and the
// first pass's result at the blur frame's coordinate.
#define BEAUTY_SECOND_PASS
#include "BeautyTaps.vert.glsl"
layout(location = 2) in vec2 blurTexCoord;
layout(location = TAPS) out vec2 vTexCoord;
layout(location = TAPS + 1) out vec2 vBlurTexCoord;

void main()
{
    vTexCoord = texCoord;
    vBlurTexCoord = blurTexCoord;
    writeTaps(texCoord);
}
