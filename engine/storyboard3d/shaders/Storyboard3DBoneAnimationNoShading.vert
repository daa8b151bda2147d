#version 450
#extension GL_GOOGLE_include_directive : require
// ek-shader: real-uniform-blocks
// ek-shader: dialects 140 150 300es
// Unlit skinned meshes; the bone palette holds model-space skin matrices.
#define BONE_LOCATION 2
#define BONE_BINDING 3
#include "Storyboard3DSkinning.glsl"

layout(binding = 0, std140) uniform VertexUniformBlock {
    mat4 mvpMatrix;
    mat3 texCoordMatrix;
} ubufVert;

layout(location = 0) in vec3 posAttr;
layout(location = 1) in vec2 texCoordAttr;
layout(location = 0) out vec2 texCoord;

void main()
{
    vec3 p = (skinMatrix() * vec4(posAttr, 1.0)).xyz;
    texCoord = (ubufVert.texCoordMatrix * vec3(texCoordAttr, 1.0)).xy;
    gl_Position = ubufVert.mvpMatrix * vec4(p, 1.0);
}
