#version 450
// Pushes each value away from its local mean along a curve that acts on
// mid-tones and leaves black and white: three parts per channel, one part
// through the luma.
layout(location = 0) in vec2 vTexCoord;
layout(location = 1) in vec2 vAlphaTexCoord;
layout(location = 0) out vec4 fragColor;

layout(std140, binding = 0) uniform Block
{
    float intensity;
}
ubuf;
layout(binding = 1) uniform sampler2D texSampler;
layout(binding = 2) uniform sampler2D meanSampler;
layout(binding = 3) uniform sampler2D contrastSampler;

const mat3 kToYiq = mat3(0.299, 0.5959, 0.2115, 0.587, -0.2746, -0.5227, 0.114, -0.3213, 0.3112);
const mat3 kFromYiq = mat3(1.0, 1.0, 1.0, 0.956, -0.272, -1.106, 0.619, -0.647, 1.703);

vec3 curve(vec3 x, float rootMean, float k)
{
    vec3 q = sqrt(max(x, vec3(0.0)));
    vec3 d = q * (1.0 - q);
    vec3 t = clamp(q - k * d * (rootMean - q), 0.0, 1.0);
    return t * t;
}

void main()
{
    vec4 c = texture(texSampler, vTexCoord);
    float rootMean = sqrt(max(texture(meanSampler, vAlphaTexCoord).r, 0.0));
    float k = 30.0 * texture(contrastSampler, vAlphaTexCoord).r;
    vec3 yiq = kToYiq * c.rgb;
    yiq.x = clamp(curve(vec3(yiq.x), rootMean, k).x, 0.0, 1.0);
    vec3 lumaPath = clamp(kFromYiq * yiq, 0.0, 1.0);
    vec3 colourPath = clamp(curve(c.rgb, rootMean, k), 0.0, 1.0);
    // Capped at the alpha, so that the colour stays a premultiplied one.
    vec3 adjusted = min(0.75 * colourPath + 0.25 * lumaPath, vec3(c.a));
    fragColor = vec4(mix(c.rgb, adjusted, ubuf.intensity), c.a);
}
