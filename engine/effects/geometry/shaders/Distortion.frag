#version 450
// Displaces the picture along `dir` by the curve's value at the pixel's
// position along the other axis. The curve texture holds 16-bit magnitudes
// (high byte red, low byte green) and the sign in blue; neighbouring entries
// are interpolated. Mirror and clamp fold the coordinate here, so the result
// does not depend on the sampler's wrapping.
layout(location = 0) in vec2 vTexCoord;
layout(location = 1) in float vLineProgress;
layout(location = 0) out vec4 fragColor;

layout(binding = 0, std140) uniform UniformBlock {
    vec4 wrapMode; // repeat, mirror, clamp
    vec2 dir;
    float intensity;
} ubuf;
layout(binding = 1) uniform sampler2D texSampler;
layout(binding = 2) uniform sampler2D curveSampler;

float curveAt(float t)
{
    vec4 texel = texture(curveSampler, vec2(t, 0.5));
    float magnitude = texel.r * (256.0 / 257.0) + texel.g * (1.0 / 257.0);
    return magnitude * sign(texel.b - 0.5);
}

void main()
{
    float s = vLineProgress * 256.0 - 0.5;
    float f = fract(s);
    float s0 = (floor(s) + 0.5) / 256.0;
    float d = curveAt(s0) * (1.0 - f) + curveAt(s0 + 1.0 / 256.0) * f;
    vec2 coord = vTexCoord + ubuf.dir * (-d * ubuf.intensity);
    if (ubuf.wrapMode.y > 0.5)
        coord = 1.0 - abs(1.0 - mod(coord, 2.0));
    else if (ubuf.wrapMode.z > 0.5)
        coord = clamp(coord, 0.0, 1.0);
    fragColor = texture(texSampler, coord);
}
