#version 450
#extension GL_GOOGLE_include_directive : require
// ek-shader: real-uniform-blocks
// ek-shader: dialects 100 120 150 300es
// Lit bicubic surfaces: position and normal evaluated from the patch.
layout(binding = 0, std140) uniform VertexUniformBlock {
    mat4 modelViewMatrix;
    mat3 normalMatrix;
    mat4 projectionMatrix;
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
#include "Storyboard3DEyeSpace.glsl"

layout(location = 0) in vec2 texCoordAttr;
layout(location = 0) out vec2 texCoord;

void main()
{
    texCoord = (ubufVert.texCoordMatrix * vec3(texCoordAttr, 1.0)).xy;
    emitEyeSpace(bicubicPosition(texCoordAttr), bicubicNormal(texCoordAttr));
}
