#version 450
// The arc over a mipmapped copy: the farther from the centre, the coarser the
// level every sample of the pixel reads.
#extension GL_GOOGLE_include_directive : require
layout(location = 0) in vec2 vTexCoord;
layout(location = 0) out vec4 fragColor;
#include "SpiralBlurArc.glsl"
layout(binding = 1) uniform sampler2D texSampler;

void main()
{
    if (outsideCircle(vTexCoord)) {
        fragColor = texture(texSampler, vTexCoord);
        return;
    }
    vec2 d = firstOffset(vTexCoord);
    float lod = distance(ubuf.center, sampleCoord(d)) / 0.2;
    vec4 sum = vec4(0.0);
    for (int i = 0; i < 16; ++i) {
        sum += textureLod(texSampler, sampleCoord(d), lod);
        d = rotated(d, ubuf.blurRadians);
    }
    fragColor = sum / float(ubuf.sampleCount);
}
