#version 450
#extension GL_GOOGLE_include_directive : require
// ek-shader: real-uniform-blocks
// ek-shader: dialects 100 120 150 300es
// Lit meshes: eye-space position and normal for the fragment stage.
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
    texCoord = (ubufVert.texCoordMatrix * vec3(texCoordAttr, 1.0)).xy;
    emitEyeSpace(posAttr, normalAttr);
}
