#version 450
// The mask's first channel in every channel.
layout(location = 0) in vec2 vTexCoord;
layout(location = 0) out vec4 fragColor;

layout(binding = 1) uniform sampler2D texSampler;

void main()
{
    fragColor = vec4(texture(texSampler, vTexCoord).r);
}
