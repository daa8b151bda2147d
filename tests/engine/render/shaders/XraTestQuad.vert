#version 450
// ek-shader: real-uniform-blocks
// A textured quad placed by its block.
layout(location = 0) in vec2 position;
layout(location = 1) in vec2 texCoord;
layout(location = 0) out vec2 vTexCoord;

layout(binding = 0, std140) uniform QuadBlock {
    float scale;
    vec2 offset;
    vec3 tints[3];
    mat3 colorMatrix;
    mat4 transform;
} quad;

void main()
{
    vTexCoord = texCoord;
    gl_Position = quad.transform * vec4(position * quad.scale + quad.offset, 0.0, 1.0);
}
