#version 450
// Unsharp mask: each pixel pushed away from its blurred value by `amount`.
layout(location = 0) in vec2 vTexCoord;
layout(location = 1) in vec2 vBlurCoords[7];
layout(location = 0) out vec4 fragColor;

layout(binding = 0, std140) uniform UniformBlock {
    float weights[7];
    vec2 sampleStep;
    float amount;
} ubuf;
layout(binding = 1) uniform sampler2D texSampler;
layout(binding = 2) uniform sampler2D blurSampler;

void main()
{
    vec4 blurred = vec4(0.0);
    for (int i = 0; i < 7; ++i)
        blurred += ubuf.weights[i] * texture(blurSampler, vBlurCoords[i]);
    vec4 color = texture(texSampler, vTexCoord);
    fragColor = mix(color, blurred, -ubuf.amount);
}
