#version 450
// Line art recoloured: the darker the input (its inverted Rec. 709 luma),
// the more of the fill, over white or over nothing, optionally glowing.
layout(location = 0) in vec2 vTexCoord;
layout(location = 0) out vec4 fragColor;

layout(binding = 0, std140) uniform UniformBlock {
    mat3 texCoordMatrix;
    vec3 color;
    float transparent;
    float isGradient;
    float isGlow;
} ubuf;
layout(binding = 1) uniform sampler2D texSampler;
layout(binding = 2) uniform sampler2D gradientSampler;

void main()
{
    vec4 s = texture(texSampler, (ubuf.texCoordMatrix * vec3(vTexCoord, 1.0)).xy);
    float line = dot(vec3(1.0) - s.rgb, vec3(0.2126, 0.7152, 0.0722));
    vec3 fill = mix(ubuf.color, texture(gradientSampler, vTexCoord).rgb, ubuf.isGradient);
    vec3 colour = ubuf.transparent > 0.5 ? fill * line : mix(vec3(1.0), fill, line);
    float g = smoothstep(0.7, 0.95, line) * ubuf.isGlow;
    vec3 glowColour = sqrt(mix(colour, vec3(1.0), g));
    colour = ubuf.isGlow > 0.5 ? glowColour : colour;
    fragColor = vec4(colour, ubuf.transparent > 0.5 ? s.a * line : s.a);
}
