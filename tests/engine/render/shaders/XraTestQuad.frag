#version 450
// ek-shader: real-uniform-blocks
// Samples the quad's image and tints it through the block's colour matrix.
layout(location = 0) in vec2 vTexCoord;
layout(location = 0) out vec4 fragColor;

layout(binding = 1) uniform sampler2D image;
layout(binding = 2) uniform samplerCube environment;

layout(binding = 0, std140) uniform QuadBlock {
    float scale;
    vec2 offset;
    vec3 tints[3];
    mat3 colorMatrix;
    mat4 transform;
} quad;

void main()
{
    vec4 color = texture(image, vTexCoord);
    color.rgb += texture(environment, vec3(vTexCoord, 1.0)).rgb * quad.tints[2];
    fragColor = vec4(quad.colorMatrix * (color.rgb * quad.tints[1]), color.a);
}
