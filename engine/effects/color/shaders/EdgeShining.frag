#version 450
// Lights the picture around its edges: a screen blend of the picture with
// its blur, weighted by three times the blurred edges (not clamped, so
// bright edges push past the screen colour).
layout(location = 0) in vec2 vBgTexCoord;
layout(location = 1) in vec2 vFgTexCoord;
layout(location = 2) in vec2 vMaskTexCoord;
layout(location = 0) out vec4 fragColor;
layout(binding = 0) uniform sampler2D bgSampler;
layout(binding = 1) uniform sampler2D fgSampler;
layout(binding = 2) uniform sampler2D maskSampler;

void main()
{
    vec4 bg = texture(bgSampler, vBgTexCoord);
    vec4 fg = texture(fgSampler, vFgTexCoord);
    vec4 m = 3.0 * texture(maskSampler, vMaskTexCoord);
    vec3 screen = 1.0 - (1.0 - bg.rgb) * (1.0 - fg.rgb);
    vec4 lit = bg + (vec4(screen, fg.a) - bg) * m;
    fragColor = vec4(lit.rgb, bg.a);
}
