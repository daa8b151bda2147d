#version 450
// The tile shows through where its luma reaches one minus the picture's
// scaled luma; elsewhere black. Both keep the picture's alpha.
layout(location = 0) in vec2 vTexCoord;
layout(location = 0) out vec4 fragColor;

layout(binding = 0, std140) uniform UniformBlock {
    mat3 texCoordMat;
    vec2 unitSize;
    float intensity;
    float rgbGain;
} ubuf;
layout(binding = 1) uniform sampler2D texSampler;
layout(binding = 2) uniform sampler2D tileSampler;

float luma(vec3 c)
{
    return 0.2126 * c.r + 0.7152 * c.g + 0.0722 * c.b;
}

void main()
{
    vec4 c = texture(texSampler, (ubuf.texCoordMat * vec3(vTexCoord, 1.0)).xy);
    vec4 r = texture(tileSampler, vTexCoord / ubuf.unitSize);
    // A fully transparent tile texel has no colour of its own: black.
    vec3 g = min(r.rgb / max(r.a, 1e-4), vec3(1.0));
    float pictureLuma = luma(c.rgb) * ubuf.intensity;
    vec3 colour = luma(r.rgb) >= 1.0 - pictureLuma ? g * ubuf.rgbGain : vec3(0.0);
    fragColor = vec4(colour * c.a, c.a);
}
