// The beauty effect's first pass: the edge-preserving mean across.
#include "BeautyBlock.glsl"
layout(location = 0) in vec2 vTaps[TAPS];
layout(location = 0) out vec4 fragColor;
layout(binding = 1) uniform sampler2D texSampler;
#include "BeautyEdgeSum.glsl"

void main()
{
    fragColor = beautyEdgeSum(texSampler, texture(texSampler, vTaps[kRadius]));
}
