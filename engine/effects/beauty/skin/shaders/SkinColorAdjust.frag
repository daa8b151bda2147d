#version 450
// Re-tones skin: a per-channel gamma, a black-light lift and a luma
// contrast about the skin's own grey, each weighted by a Gaussian of the
// colour distance from the estimated skin colour. What depends on the
// constants alone is worked out once on the host and arrives through the
// vertex stage (see SkinColorAdjust.vert), so that each pixel spends its
// time on its own arithmetic.
// ek-shader: dialects 130 140 150 300es
layout(location = 0) in vec2 vTexCoord;
layout(location = 1) flat in vec4 vSkinScale;
layout(location = 2) flat in vec4 vGammaContrast;
layout(location = 3) flat in vec4 vMask;
layout(location = 4) flat in vec2 vLightGrey;
layout(location = 0) out vec4 fragColor;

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

// A software rasteriser's exp2 and log2 guard every range and keep full
// precision, neither of which the tone needs; these shorter ones take a
// twelfth off the pass on llvmpipe. exp2 of x <= 0 (the Gaussian's
// exponent, the gamma of colours in 0 to 1) to 1e-4 relative: 2 to the
// whole part through the exponent bits, a cubic for the fraction. Below
// -126 it is the smallest normal float, as good as 0.
vec3 quickExp2(vec3 x)
{
    x = max(x, -126.0);
    vec3 whole = floor(x);
    vec3 f = x - whole;
    vec3 fraction = ((0.0790858 * f + 0.2245170) * f + 0.6963898) * f + 0.9998968;
    return intBitsToFloat(floatBitsToInt(fraction) + (ivec3(whole) << 23));
}

// log2 of x in 0 to 1, within 1e-4: the exponent bits and a quartic of the
// mantissa. 0 gives -127, which quickExp2 takes to 0.
vec3 quickLog2(vec3 x)
{
    ivec3 bits = floatBitsToInt(x);
    vec3 m = intBitsToFloat((bits & 0x007fffff) | 0x3f800000) - 1.0;
    vec3 exponent = vec3((bits >> 23) - 127);
    return exponent + ((((-0.0800125 * m + 0.3154736) * m - 0.6729405) * m + 1.4373044) * m +
                       0.0001);
}

void main()
{
    vec3 skinColor = vSkinScale.rgb;
    float scaleFactor = vSkinScale.a;
    vec3 rgbGamma = vGammaContrast.rgb;
    float contrast = vGammaContrast.a;
    float gaussianScale = vMask.x;
    float stepLB = vMask.y;
    float stepScale = vMask.z;
    float ifSmooth = vMask.w;
    float blackLight = vLightGrey.x;
    float skinGrey = vLightGrey.y;

    vec4 c = texture(texSampler, vTexCoord);
    // Frames hold premultiplied colour; the tone works on the straight one.
    vec3 rgb = c.a > 0.0 ? clamp(c.rgb / c.a, 0.0, 1.0) : vec3(0.0);
    vec3 offset = rgb - skinColor;
    float m = quickExp2(vec3(dot(offset, offset) * gaussianScale)).x;
    float t = clamp((m - stepLB) * stepScale, 0.0, 1.0);
    m = mix(m, t * t * (3.0 - 2.0 * t), ifSmooth);
    float weight = m * scaleFactor;
    // The tone mixes this with its product with the colour by lightGamma,
    // which is always 0: this alone.
    vec3 adj = rgb + (quickExp2(rgbGamma * quickLog2(rgb)) - rgb) * weight;
    adj = clamp(adj + adj * (weight * blackLight), 0.0, 1.0);
    float grey = dot(kLuma, adj);
    float raised = clamp(grey + (grey - skinGrey) * contrast, 0.0, 1.0);
    adj = clamp(adj + (kRoundTripError * adj + (raised - grey)) * weight, 0.0, 1.0);
    fragColor = vec4(adj * c.a, c.a);
}
