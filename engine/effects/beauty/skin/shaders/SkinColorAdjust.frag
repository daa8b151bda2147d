#version 450
// Re-tones skin: a per-channel gamma, a black-light lift and a luma
// contrast about the skin's own grey, each weighted by a Gaussian of the
// colour distance from the estimated skin colour.
layout(location = 0) in vec2 vTexCoord;
layout(location = 0) out vec4 fragColor;

layout(binding = 0, std140) uniform UniformBlock {
    vec3 skinColor;
    float scaleFactor;
    vec3 rgbGamma;
    float enhanceFactor;
    float iwRGB;
    float stepLB;
    float stepUB;
    float ifSmooth;
    float lightGamma;
    float blackLight;
} ubuf;
layout(binding = 1) uniform sampler2D texSampler;

// Column by column: the rows of the YIQ matrix are 0.299, 0.587, 0.114 /
// 0.5959, -0.2746, -0.3213 / 0.2115, -0.5227, 0.3112.
const mat3 kRgbToYiq = mat3(0.299, 0.5959, 0.2115,
                            0.587, -0.2746, -0.5227,
                            0.114, -0.3213, 0.3112);
const mat3 kYiqToRgb = mat3(1.0, 1.0, 1.0,
                            0.956, -0.272, -1.106,
                            0.619, -0.647, 1.703);

void main()
{
    vec4 c = texture(texSampler, vTexCoord);
    // Frames hold premultiplied colour; the tone works on the straight one.
    vec3 rgb = c.a > 0.0 ? clamp(c.rgb / c.a, 0.0, 1.0) : vec3(0.0);
    float d = length(rgb - ubuf.skinColor);
    float m = exp(-0.5 * d * d / (ubuf.iwRGB * ubuf.iwRGB + 1e-8));
    m = mix(m, smoothstep(ubuf.stepLB, ubuf.stepUB, m), ubuf.ifSmooth);
    float s = ubuf.scaleFactor;
    vec3 powered = pow(rgb, ubuf.rgbGamma);
    vec3 a = rgb + (powered - rgb) * m * s;
    vec3 b = rgb + (rgb * powered - rgb * rgb) * s * m;
    vec3 adj = mix(a, b, ubuf.lightGamma);
    adj = clamp(adj + adj * s * ubuf.blackLight * m, 0.0, 1.0);
    vec3 yiq = kRgbToYiq * adj;
    float grey = dot(vec3(0.299, 0.587, 0.114), ubuf.skinColor);
    yiq.x = clamp(yiq.x + (yiq.x - grey) * 0.3 * ubuf.enhanceFactor, 0.0, 1.0);
    adj = clamp(adj + (kYiqToRgb * yiq - adj) * m * s, 0.0, 1.0);
    fragColor = vec4(adj * c.a, c.a);
}
