#version 450
// Background where the mask's alpha is 0, foreground where it is 1, the
// linear mix in between; `inverseMask` 1 swaps the roles of 0 and 1.
layout(location = 0) in vec2 vBgTexCoord;
layout(location = 1) in vec2 vFgTexCoord;
layout(location = 2) in vec2 vMaskTexCoord;
layout(location = 0) out vec4 fragColor;

layout(binding = 0, std140) uniform UniformBlock {
    float inverseMask;
} ubuf;
layout(binding = 1) uniform sampler2D bgSampler;
layout(binding = 2) uniform sampler2D fgSampler;
layout(binding = 3) uniform sampler2D maskSampler;

void main()
{
    vec4 bg = texture(bgSampler, vBgTexCoord);
    vec4 fg = texture(fgSampler, vFgTexCoord);
    float m = texture(maskSampler, vMaskTexCoord).a;
    m = mix(m, 1.0 - m, ubuf.inverseMask);
    fragColor = mix(bg, fg, m);
}
