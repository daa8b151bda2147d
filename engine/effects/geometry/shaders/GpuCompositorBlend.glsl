// The body every blend program shares; the including program defines
// float blendChannel(float top, float bottom) on unpremultiplied values
// scaled to 0..1 by maxLuma. Included, not packed on its own.
layout(location = 0) in vec2 vTexCoord;
layout(location = 1) in vec2 vBgTexCoord;
layout(location = 0) out vec4 fragColor;

layout(binding = 0, std140) uniform UniformBlock {
    mat4 mvp;
    float opacity;
    float rgbGain;
    float maxLuma;
} ubuf;
layout(binding = 1) uniform sampler2D texSampler;
layout(binding = 2) uniform sampler2D bgSampler;

void main()
{
    vec4 top = texture(texSampler, vTexCoord) * ubuf.opacity;
    top.rgb *= ubuf.rgbGain;
    float a = top.a;
    vec4 background = texture(bgSampler, vBgTexCoord);
    float k = a > 0.0 ? 1.0 / max(a, 1e-6) : 0.0;
    vec3 t = top.rgb * k / ubuf.maxLuma;
    float kb = background.a > 0.0 ? 1.0 / max(background.a, 1e-6) : 0.0;
    vec3 b = background.rgb * kb / ubuf.maxLuma;
    vec3 c = vec3(blendChannel(t.r, b.r), blendChannel(t.g, b.g), blendChannel(t.b, b.b));
    fragColor.rgb = background.rgb + a * (c * ubuf.maxLuma - background.rgb);
    fragColor.a = a > 0.0 ? background.a + a * (1.0 - background.a) : background.a;
}
