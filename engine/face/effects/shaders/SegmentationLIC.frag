#version 450
// A line integral of the blurred mask along the tangent field: four
// Gaussian-weighted steps forwards and four backwards from the pixel, each
// turning to the field's direction where it is read, which is flipped when
// it points back; the sum through a smooth step from 0.3 to 0.7.
layout(location = 0) in vec2 vTexCoord;
layout(location = 0) out vec4 fragColor;

layout(binding = 0, std140) uniform UniformBlock {
    vec4 gaussianWeight[9];
    vec2 sampleStep;
} ubuf;
layout(binding = 1) uniform sampler2D texSampler;
layout(binding = 2) uniform sampler2D sstSampler;

vec2 direction(vec2 coord)
{
    return texture(sstSampler, coord).xy * 2.0 - 1.0;
}

float walk(vec2 start, vec2 first, float side)
{
    vec2 coord = start;
    vec2 dir = first;
    float sum = 0.0;
    for (int i = 1; i <= 4; ++i) {
        coord += dir * ubuf.sampleStep;
        sum += texture(texSampler, coord).x * ubuf.gaussianWeight[4 + int(side) * i].x;
        if (i < 4) {
            vec2 next = direction(coord);
            dir = dot(next, dir) < 0.0 ? -next : next;
        }
    }
    return sum;
}

void main()
{
    vec2 d0 = direction(vTexCoord);
    float sum = texture(texSampler, vTexCoord).x * ubuf.gaussianWeight[4].x;
    sum += walk(vTexCoord, d0, 1.0);
    sum += walk(vTexCoord, -d0, -1.0);
    fragColor = vec4(smoothstep(0.3, 0.7, sum));
}
