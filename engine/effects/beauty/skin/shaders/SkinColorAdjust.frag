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
    float m = exp2(dot(offset, offset) * gaussianScale);
    float t = clamp((m - stepLB) * stepScale, 0.0, 1.0);
    m = mix(m, t * t * (3.0 - 2.0 * t), ifSmooth);
    float weight = m * scaleFactor;
    // The tone mixes this with its product with the colour by lightGamma,
    // which is always 0: this alone.
    vec3 adj = rgb + (exp2(rgbGamma * log2(rgb)) - rgb) * weight;
    adj = clamp(adj + adj * (weight * blackLight), 0.0, 1.0);
    float grey = dot(kLuma, adj);
    float raised = clamp(grey + (grey - skinGrey) * contrast, 0.0, 1.0);
    adj = clamp(adj + (kRoundTripError * adj + (raised - grey)) * weight, 0.0, 1.0);
    fragColor = vec4(adj * c.a, c.a);
}
