#version 450
// The unfiltered and the filtered picture mixed by the coefficient.
layout(location = 0) in vec2 vTexCoord;
layout(location = 0) out vec4 fragColor;

layout(binding = 0, std140) uniform UniformBlock {
    float mixCoeff;
} ubuf;
layout(binding = 1) uniform sampler2D texSampler0;
layout(binding = 2) uniform sampler2D texSampler1;

void main()
{
    fragColor = mix(texture(texSampler0, vTexCoord), texture(texSampler1, vTexCoord), ubuf.mixCoeff);
}
