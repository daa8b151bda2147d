#version 450
// The red, green and blue channels each taken at its own shift, as the
// difference to the unshifted picture stored around 0.5.
layout(location = 0) in vec2 vTexCoord;
layout(location = 1) in vec3 vIntensity;
layout(location = 0) out vec4 fragColor;

layout(std140, binding = 0) uniform Block
{
    vec2 rShift;
    vec2 gShift;
    vec2 bShift;
}
ubuf;
layout(binding = 1) uniform sampler2D texSampler;

void main()
{
    vec4 c = texture(texSampler, vTexCoord);
    vec4 r = texture(texSampler, vTexCoord - ubuf.rShift * vIntensity.r);
    vec4 g = texture(texSampler, vTexCoord - ubuf.gShift * vIntensity.g);
    vec4 b = texture(texSampler, vTexCoord - ubuf.bShift * vIntensity.b);
    // The three samples' coverages combine as screens do.
    vec4 s = vec4(r.r, g.g, b.b, 1.0 - (1.0 - r.a) * (1.0 - g.a) * (1.0 - b.a));
    fragColor = (s - c + 1.0) * 0.5;
}
