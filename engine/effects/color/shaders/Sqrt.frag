#version 450
// The square root of every channel.
layout(location = 0) in vec2 vTexCoord;
layout(location = 0) out vec4 fragColor;
layout(binding = 0) uniform sampler2D texSampler;

void main()
{
    fragColor = sqrt(max(texture(texSampler, vTexCoord), vec4(0.0)));
}
