// The average of five samples along `sampleStep`, centred on the pixel.
layout(location = 0) in vec2 vTexCoord;
layout(binding = 0, std140) uniform UniformBlock {
    vec2 sampleStep;
} ubuf;
layout(binding = 1) uniform sampler2D texSampler;

vec4 fiveSampleAverage()
{
    vec4 sum = vec4(0.0);
    for (int i = -2; i <= 2; ++i)
        sum += texture(texSampler, vTexCoord + ubuf.sampleStep * float(i));
    return sum / 5.0;
}
