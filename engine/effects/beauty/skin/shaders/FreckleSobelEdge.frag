#version 450
#extension GL_GOOGLE_include_directive : require
// The fine texture of skin: the Sobel gradient of red, kept above a
// threshold and scaled up, weighted by how much the pixel looks like skin.
#include "SkinKey.glsl"

layout(location = 0) in vec2 vTexCoord;
layout(location = 0) out vec4 fragColor;

layout(binding = 0, std140) uniform UniformBlock {
    vec2 sampleStep;
    float strength;
    float threshold;
} ubuf;
layout(binding = 1) uniform sampler2D texSampler;

float red(float dx, float dy)
{
    return texture(texSampler, vTexCoord + ubuf.sampleStep * vec2(dx, dy)).r;
}

void main()
{
    vec4 t = texture(texSampler, vTexCoord);
    float horizontal = 2.0 * red(1.0, 0.0) + red(1.0, 1.0) + red(1.0, -1.0)
                     - 2.0 * red(-1.0, 0.0) - red(-1.0, 1.0) - red(-1.0, -1.0);
    float vertical = 2.0 * red(0.0, 1.0) + red(-1.0, 1.0) + red(1.0, 1.0)
                   - 2.0 * red(0.0, -1.0) - red(-1.0, -1.0) - red(1.0, -1.0);
    float grad = length(vec2(horizontal, vertical)) * 0.1768;
    grad *= step(ubuf.threshold, grad);
    grad = min(grad * 10.0 * ubuf.strength, 1.0);
    fragColor = vec4(grad * skinKey(t) * t.a);
}
