#version 450
#extension GL_GOOGLE_include_directive : require
// ek-shader: real-uniform-blocks
// ek-shader: dialects 100 120 150 300es
// Unlit bicubic surfaces: the mesh is a shared unit grid of surface
// parameters; the patch comes from the block.
layout(binding = 0, std140) uniform UniformBlock {
    mat4 mvpMatrix;
    mat3 texCoordMatrix;
    vec3 upperLeftEndPt;
    vec3 upperLeftBwdCtlPt;
    vec3 upperLeftFwdCtlPt;
    vec3 lowerLeftEndPt;
    vec3 lowerLeftBwdCtlPt;
    vec3 lowerLeftFwdCtlPt;
    vec3 lowerRightEndPt;
    vec3 lowerRightBwdCtlPt;
    vec3 lowerRightFwdCtlPt;
    vec3 upperRightEndPt;
    vec3 upperRightBwdCtlPt;
    vec3 upperRightFwdCtlPt;
} ubufVert;
#include "Storyboard3DBicubic.glsl"

layout(location = 0) in vec2 texCoordAttr;
layout(location = 0) out vec2 texCoord;

void main()
{
    texCoord = (ubufVert.texCoordMatrix * vec3(texCoordAttr, 1.0)).xy;
    gl_Position = ubufVert.mvpMatrix * vec4(bicubicPosition(texCoordAttr), 1.0);
}
