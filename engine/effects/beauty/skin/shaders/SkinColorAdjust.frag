#version 450
// Re-tones skin: a per-channel gamma, a black-light lift and a luma
// contrast about the skin's own grey, each weighted by a Gaussian of the
// colour distance from the estimated skin colour. What depends on the
// constants alone is worked out once on the host (see the block below), so
// that each pixel spends its time on its own arithmetic.
layout(location = 0) in vec2 vTexCoord;
layout(location = 0) out vec4 fragColor;

layout(binding = 0, std140) uniform UniformBlock {
    vec3 skinColor;
    float scaleFactor;
    vec3 rgbGamma;
    // 0.3 x the preset's enhance factor.
    float contrast;
    // The Gaussian's exponent per squared distance, in base 2:
    // -0.5 log2(e) / (iwRGB^2 + 1e-8).
    float gaussianScale;
    float stepLB;
    // 1 / (stepUB - stepLB).
    float stepScale;
    float ifSmooth;
    float lightGamma;
    float blackLight;
    // The skin colour's grey (luma).
    float skinGrey;
} ubuf;
layout(binding = 1) uniform sampler2D texSampler;

const vec3 kLuma = vec3(0.299, 0.587, 0.114);
// Column by column: the rows of the YIQ matrix are 0.299, 0.587, 0.114 /
// 0.5959, -0.2746, -0.3213 / 0.2115, -0.5227, 0.3112.
const mat3 kRgbToYiq = mat3(0.299, 0.5959, 0.2115,
                            0.587, -0.2746, -0.5227,
                            0.114, -0.3213, 0.3112);
const mat3 kYiqToRgb = mat3(1.0, 1.0, 1.0,
                            0.956, -0.272, -1.106,
                            0.619, -0.647, 1.703);
// The contrast changes luma alone, and the back conversion's first column
// is all ones: going to YIQ and back is the colour itself moved by this
// round trip's small error, plus the luma's change on every channel.
const mat3 kRoundTripError = kYiqToRgb * kRgbToYiq - mat3(1.0);

void main()
{
    vec4 c = texture(texSampler, vTexCoord);
    // Frames hold premultiplied colour; the tone works on the straight one.
    vec3 rgb = c.a > 0.0 ? clamp(c.rgb / c.a, 0.0, 1.0) : vec3(0.0);
    vec3 offset = rgb - ubuf.skinColor;
    float m = exp2(dot(offset, offset) * ubuf.gaussianScale);
    float t = clamp((m - ubuf.stepLB) * ubuf.stepScale, 0.0, 1.0);
    m = mix(m, t * t * (3.0 - 2.0 * t), ubuf.ifSmooth);
    float weight = m * ubuf.scaleFactor;
    vec3 a = rgb + (exp2(ubuf.rgbGamma * log2(rgb)) - rgb) * weight;
    // rgb + (rgb x powered - rgb^2) x weight, from a's own change.
    vec3 b = rgb + rgb * (a - rgb);
    vec3 adj = mix(a, b, ubuf.lightGamma);
    adj = clamp(adj + adj * (weight * ubuf.blackLight), 0.0, 1.0);
    float grey = dot(kLuma, adj);
    float raised = clamp(grey + (grey - ubuf.skinGrey) * ubuf.contrast, 0.0, 1.0);
    adj = clamp(adj + (kRoundTripError * adj + (raised - grey)) * weight, 0.0, 1.0);
    fragColor = vec4(adj * c.a, c.a);
}
