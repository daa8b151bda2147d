// Seven-tap edge-keeping filter of the grading passes along `direction` (a
// texture-coordinate step): each tap's Gaussian weight falls linearly with its
// colour distance from the centre times `normFactor`.
layout(location = 0) in vec2 vTexCoord;
layout(binding = 0, std140) uniform UniformBlock {
    float gaussianWeight[7];
    float sampleStep;
    float normFactor;
    float lumaThresholdLow;
    float gradingStep;
    float grayscale;
} ubuf;
layout(binding = 1) uniform sampler2D texSampler;

vec4 gradingFilter(vec2 direction)
{
    vec4 centre = texture(texSampler, vTexCoord);
    vec4 sum = ubuf.gaussianWeight[3] * centre;
    float total = ubuf.gaussianWeight[3];
    for (int k = 0; k < 7; ++k) {
        if (k == 3)
            continue;
        vec4 s = texture(texSampler, vTexCoord + direction * float(k - 3));
        float d = min(length(s.rgb - centre.rgb) * ubuf.normFactor, 1.0);
        float w = ubuf.gaussianWeight[k] * (1.0 - d);
        sum += w * s;
        total += w;
    }
    return sum / total;
}
