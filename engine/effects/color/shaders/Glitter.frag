#version 450
// The highlight map: a pixel's luma, kept where it is bright and stands above
// the mean of its four neighbours, faded in over 0.2 past each threshold.
#extension GL_GOOGLE_include_directive : require
#include "GlitterBlock.glsl"
layout(location = 0) in vec2 vTexCoord;
layout(location = 1) in vec2 vLeft;
layout(location = 2) in vec2 vRight;
layout(location = 3) in vec2 vBelow;
layout(location = 4) in vec2 vAbove;
layout(location = 0) out vec4 fragColor;
layout(binding = 1) uniform sampler2D texSampler;

// smoothstep from `edge` to min(edge + 0.2, 1); a plain step where that
// leaves no ramp (a threshold of 1), which smoothstep leaves undefined.
float fadeIn(float edge, float x)
{
    float top = min(edge + 0.2, 1.0);
    return top > edge ? smoothstep(edge, top, x) : step(edge, x);
}

void main()
{
    float luma = texture(texSampler, vTexCoord).r;
    float around = 0.25 * (texture(texSampler, vLeft).r + texture(texSampler, vRight).r +
                           texture(texSampler, vBelow).r + texture(texSampler, vAbove).r);
    float coeff = fadeIn(ubuf.lumaThresh, luma) * fadeIn(ubuf.minusThresh, luma - around);
    fragColor = vec4(luma * coeff);
}
