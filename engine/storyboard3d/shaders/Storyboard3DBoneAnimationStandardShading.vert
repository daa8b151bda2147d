#version 450
#extension GL_GOOGLE_include_directive : require
// ek-shader: real-uniform-blocks
// ek-shader: dialects 140 150 300es
// Lit skinned meshes.
#define BONE_LOCATION 3
#define BONE_BINDING 2
#include "Storyboard3DSkinning.glsl"

layout(binding = 0, std140) uniform VertexUniformBlock {
    mat4 modelViewMatrix;
    mat3 normalMatrix;
    mat4 projectionMatrix;
    mat3 texCoordMatrix;
} ubufVert;
#include "Storyboard3DEyeSpace.glsl"

layout(location = 0) in vec3 posAttr;
layout(location = 1) in vec2 texCoordAttr;
layout(location = 2) in vec3 normalAttr;
layout(location = 0) out vec2 texCoord;

void main()
{
    mat4 skin = skinMatrix();
    texCoord = (ubufVert.texCoordMatrix * vec3(texCoordAttr, 1.0)).xy;
    emitEyeSpace((skin * vec4(posAttr, 1.0)).xyz, (skin * vec4(normalAttr, 0.0)).xyz);
}
