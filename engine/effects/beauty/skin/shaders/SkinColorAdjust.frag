#version 450
// Re-tones skin: a per-channel gamma, a black-light lift and a luma
// contrast about the skin's own grey, each weighted by a Gaussian of the
// colour distance from the estimated skin colour. What depends on the
// constants alone is worked out once on the host and in the vertex stage
// (see SkinColorAdjust.vert), so that each pixel spends its time on its
// own arithmetic.
//
// A software rasteriser runs a block of pixels at a time, each step
// waiting for the ones it depends on, so much of the pass's time is the
// longest chain from the texel to the written colour. The sums are
// arranged for short chains: the division by alpha runs beside the work on
// the premultiplied colour, polynomials are evaluated in halves side by
// side, the step's scale rides on the Gaussian's polynomial, and the
// clamps take their bounds from values known early.
// ek-shader: dialects 130 140 150 300es
#extension GL_GOOGLE_include_directive : require
#include "SkinColorExp2.glsl"

layout(location = 0) in vec2 vTexCoord;
layout(location = 1) flat in vec4 vSkinGaussian;
layout(location = 2) flat in vec4 vGammaLight;
layout(location = 3) flat in vec4 vWeight;
layout(location = 4) flat in vec4 vStepExp2;
layout(location = 5) flat in vec2 vContrast;
layout(location = 6) flat in int vAheadMask;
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
// precision, neither of which the tone needs. The cubic `fraction` of f
// (kExp2Fraction, or a multiple of it) times 2 to `whole`, through the
// exponent bits: the cubic's value must be a normal float big enough to
// take whole off its exponent.
float timesExp2(vec4 fraction, float f, int whole)
{
    float cubic = (fraction.x + fraction.y * f) + (f * f) * (fraction.z + fraction.w * f);
    return intBitsToFloat(floatBitsToInt(cubic) + (whole << 23));
}

// exp2 of x <= 0 to 1e-4 relative. Below -126 it is the smallest normal
// float, as good as 0.
vec3 quickExp2(vec3 x)
{
    x = max(x, -126.0);
    vec3 whole = floor(x);
    vec3 f = x - whole;
    return vec3(timesExp2(kExp2Fraction, f.r, int(whole.r)),
                timesExp2(kExp2Fraction, f.g, int(whole.g)),
                timesExp2(kExp2Fraction, f.b, int(whole.b)));
}

// log2 of x >= 0 within 1e-4: the exponent bits and a quartic of the
// mantissa y in 1 to 2, in halves side by side. 0 gives -127, which
// quickExp2 takes to 0.
vec4 quickLog2(vec4 x)
{
    ivec4 bits = floatBitsToInt(x);
    vec4 y = intBitsToFloat((bits & 0x007fffff) | 0x3f800000);
    vec4 y2 = y * y;
    vec4 quartic = ((-2.505631 + 4.0496562 * y) + y2 * (-2.0994363 + 0.6355236 * y)) +
                   (y2 * y2) * -0.0800125;
    return vec4((bits >> 23) - 127) + quartic;
}

void main()
{
    vec3 skinColor = vSkinGaussian.rgb;
    float gaussianScale = vSkinGaussian.a;
    vec3 rgbGamma = vGammaLight.rgb;
    float blackLight = vGammaLight.a;
    float gaussianWeight = vWeight.x;
    float stepSquareWeight = vWeight.y;
    float stepCubeWeight = vWeight.z;
    float stepOffset = vWeight.w;
    float contrast = vContrast.x;
    float greyOffset = vContrast.y;

    vec4 c = texture(texSampler, vTexCoord);
    // The rasteriser shades a tile four rows at a time, and a texel read
    // from memory stalls everything that depends on it. So each pixel also
    // reads the texel four rows on, which the next rows will want: its
    // memory comes in while this pixel's arithmetic runs. It joins the
    // result through vAheadMask, always 0 but unknown to the compiler,
    // which would otherwise drop the read.
    vec4 ahead = texture(texSampler, vTexCoord + vec2(0.0, 4.0 * dFdy(vTexCoord.y)));
    // Frames hold premultiplied colour; the tone works on the straight one,
    // clamped to 0 to 1: `p` is that colour times alpha, and a pixel of no
    // alpha counts as black (alpha 1 and p 0).
    float alpha = c.a > 0.0 ? c.a : 1.0;
    vec3 p = clamp(c.rgb, 0.0, max(c.a, 0.0));
    float unpremultiply = 1.0 / alpha;
    vec3 rgb = p * unpremultiply;
    // The Gaussian of the straight colour's distance, from the premultiplied
    // one's. The skin colour and the pixel's lie in 0 to 1: the exponent is
    // above 3 x the scale, which the smallest width keeps above -33.
    vec3 offset = p - skinColor * alpha;
    float x = dot(offset, offset) * (gaussianScale * unpremultiply * unpremultiply);
    float whole = floor(x);
    float f = x - whole;
    float m = timesExp2(kExp2Fraction, f, int(whole));
    // The scale factor times m mixed by the smoothing with the smooth step
    // of m between the bounds, 3 t^2 - 2 t^3, the constants folded in.
    float t = clamp(timesExp2(vStepExp2, f, int(whole)) - stepOffset, 0.0, 1.0);
    float weight = m * gaussianWeight + (t * t) * (stepSquareWeight - stepCubeWeight * t);
    // The tone mixes rgb^gamma with its product with the colour by
    // lightGamma, which is always 0: rgb^gamma alone, from the
    // premultiplied colour and alpha.
    vec4 logs = quickLog2(vec4(p, alpha));
    vec3 toned = quickExp2(rgbGamma * (logs.rgb - logs.a)) - rgb;
    vec3 adj = clamp((rgb + toned * weight) * (1.0 + weight * blackLight), 0.0, 1.0);
    float grey = dot(kLuma, adj);
    // The contrast's change of luma, clamped as the raised luma is to 0 to 1.
    float raise = clamp(grey * contrast - greyOffset, -grey, 1.0 - grey);
    // The round trip's error joins while the luma is on its way; alpha
    // multiplies both parts, and the clamp's bounds with them.
    vec3 kept = (adj + kRoundTripError * adj * weight) * c.a;
    fragColor = vec4(clamp(kept + raise * (weight * c.a), min(c.a, 0.0), max(c.a, 0.0)),
                     intBitsToFloat(floatBitsToInt(c.a) | (floatBitsToInt(ahead.a) & vAheadMask)));
}
