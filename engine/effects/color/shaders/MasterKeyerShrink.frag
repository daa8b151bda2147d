#version 450
// One direction of the matte's erosion: each transparent neighbour among
// the five taps lowers the alpha by its weight.
layout(location = 0) in vec2 vTexCoord;
layout(location = 0) out vec4 fragColor;
layout(binding = 0, std140) uniform UniformBlock {
    float kernel[3]; // the outer, inner and centre weights
    vec4 kernelSum;
    vec2 pixelStep;
} ubuf;
layout(binding = 1) uniform sampler2D texSampler;

void main()
{
    vec4 c = texture(texSampler, vTexCoord);
    float s = ubuf.kernel[2] * c.a;
    for (int i = 1; i <= 2; ++i) {
        float w = ubuf.kernel[2 - i];
        s += w * (texture(texSampler, vTexCoord - float(i) * ubuf.pixelStep).a +
                  texture(texSampler, vTexCoord + float(i) * ubuf.pixelStep).a);
    }
    fragColor = vec4(c.rgb, 1.0 - min(ubuf.kernelSum.x - s, 1.0));
}
