#version 450
// BGRA texels into RGBA.
layout(location = 0) in vec2 vTexCoord;
layout(location = 0) out vec4 fragColor;

layout(binding = 0, std140) uniform UniformBlock {
    float rgbGain;
} ubuf;
layout(binding = 1) uniform sampler2D texSampler;

void main()
{
    vec4 texel = texture(texSampler, vTexCoord);
    vec4 color = texel.bgra;
    color.rgb *= ubuf.rgbGain;
    fragColor = color;
}
