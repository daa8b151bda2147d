#version 450
// The mean of 16 samples along the step, centred on the pixel.
layout(location = 0) in vec2 vTexCoord;
layout(location = 0) out vec4 fragColor;

layout(binding = 0, std140) uniform UniformBlock {
    vec2 sampleStep;
    int sampleCount;
} ubuf;
layout(binding = 1) uniform sampler2D texSampler;

void main()
{
    vec2 t = vTexCoord - ubuf.sampleStep * float(ubuf.sampleCount - 1) * 0.5;
    vec4 sum = vec4(0.0);
    for (int i = 0; i < 16; ++i) {
        sum += texture(texSampler, t);
        t += ubuf.sampleStep;
    }
    fragColor = sum / float(ubuf.sampleCount);
}
