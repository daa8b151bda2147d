#version 450
// The texel as it is.
layout(location = 0) in vec2 vTexCoord;
layout(location = 0) out vec4 fragColor;

layout(binding = 0) uniform sampler2D texSampler;

void main()
{
    fragColor = texture(texSampler, vTexCoord);
}
