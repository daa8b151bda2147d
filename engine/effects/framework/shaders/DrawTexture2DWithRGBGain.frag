#version 450
// The texel's colour scaled by the gain (SDR content brightened for a
// half-float target), then faded by the opacity.
layout(location = 0) in vec2 vTexCoord;
layout(location = 0) out vec4 fragColor;

layout(binding = 0, std140) uniform UniformBlock {
    mat4 mvp;
    float opacity;
    float rgbGain;
} ubuf;
layout(binding = 1) uniform sampler2D texSampler;

void main()
{
    vec4 texel = texture(texSampler, vTexCoord);
    fragColor = vec4(texel.rgb * ubuf.rgbGain, texel.a) * ubuf.opacity;
}
