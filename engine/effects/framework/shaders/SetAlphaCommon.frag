#version 450
// The colour multiplied, all four channels, by the matte's red channel.
layout(location = 0) in vec2 vTexCoord;
layout(location = 1) in vec2 vAlphaTexCoord;
layout(location = 0) out vec4 fragColor;

layout(binding = 0) uniform sampler2D texSampler;
layout(binding = 1) uniform sampler2D alphaTexSampler;

void main()
{
    fragColor = texture(texSampler, vTexCoord) * texture(alphaTexSampler, vAlphaTexCoord).r;
}
