#version 450
#extension GL_GOOGLE_include_directive : require
// ek-shader: real-uniform-blocks
// ek-shader: dialects 100 120 150 300es
// Lit meshes with normal and specular maps: the texture coordinate goes on
// unplaced (the fragment stage places each map), the tangent with a normal
// map.
layout(binding = 0, std140) uniform VertexUniformBlock {
    mat4 modelViewMatrix;
    mat3 normalMatrix;
    mat4 projectionMatrix;
} ubufVert;
#include "Storyboard3DEyeSpace.glsl"
#include "Storyboard3DTangent.glsl"

layout(location = 0) in vec3 posAttr;
layout(location = 1) in vec2 texCoordAttr;
layout(location = 2) in vec3 normalAttr;
layout(location = 3) in vec3 tangentAttr;
layout(location = 0) out vec2 texCoord;

void main()
{
    texCoord = texCoordAttr;
    emitEyeSpace(posAttr, normalAttr);
    emitEyeTangent(tangentAttr);
}
