#version 450
// Nine taps along one axis, `sampleStep` apart, whose weights halve with
// every step from the centre; nearest sampling clamped to the edge.
layout(location = 0) in vec2 vTexCoord;
layout(location = 0) out vec4 fragColor;

layout(binding = 0, std140) uniform UniformBlock {
    float weights[5];
    vec2 sampleStep;
} ubuf;
layout(binding = 1) uniform sampler2D texSampler;

void main()
{
    vec4 sum = texture(texSampler, vTexCoord) * ubuf.weights[0];
    for (int k = 1; k < 5; ++k) {
        vec2 offset = float(k) * ubuf.sampleStep;
        sum += (texture(texSampler, vTexCoord + offset) + texture(texSampler, vTexCoord - offset)) *
               ubuf.weights[k];
    }
    fragColor = sum;
}
