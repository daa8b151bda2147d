// One direction of the separable Gaussian: 2 TAPS + 1 samples a step apart,
// weighted by their distance from the centre; alpha included. The including
// stage defines TAPS.
layout(location = 0) in vec2 vTexCoord;
layout(location = 0) out vec4 fragColor;

layout(binding = 0, std140) uniform UniformBlock {
    float weights[TAPS + 1];
    vec2 sampleStep;
} ubuf;
layout(binding = 1) uniform sampler2D texSampler;

void main()
{
    vec4 sum = ubuf.weights[0] * texture(texSampler, vTexCoord);
    for (int j = 1; j <= TAPS; ++j) {
        vec2 offset = float(j) * ubuf.sampleStep;
        sum += ubuf.weights[j] * (texture(texSampler, vTexCoord - offset) +
                                  texture(texSampler, vTexCoord + offset));
    }
    fragColor = sum;
}
