#version 450
#extension GL_GOOGLE_include_directive : require
// ek-shader: real-uniform-blocks
// ek-shader: dialects 140 150 300es
// Skinned meshes with normal and specular maps.
#define BONE_LOCATION 4
#define BONE_BINDING 3
#include "Storyboard3DSkinning.glsl"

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
    mat4 skin = skinMatrix();
    texCoord = texCoordAttr;
    emitEyeSpace((skin * vec4(posAttr, 1.0)).xyz, (skin * vec4(normalAttr, 0.0)).xyz);
    // The tangent is read only where a normal map uses it.
    emitEyeTangent(ubufHasNormal.hasNormalMap == 1 ? (skin * vec4(tangentAttr, 0.0)).xyz
                                                   : vec3(0.0));
}
