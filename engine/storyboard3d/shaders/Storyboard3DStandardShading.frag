#version 450
#extension GL_GOOGLE_include_directive : require
// ek-shader: real-uniform-blocks
// ek-shader: dialects 100 120 140 150 300es
// Lit texels of the standard, bicubic and skinned lit kinds.
layout(binding = 3, std140) uniform FragmentUniformBlock {
    vec3 emittedColor;
    vec3 diffuseColor;
    vec3 specularColor;
    vec3 ambientColor;
    float glossiness;
    float opacity;
    float rgbGain;
    int lightCount;
    ivec3 lightSourceType;
    vec3 lightSourceColor[3];
    vec3 lightSourcePos[3];
    vec3 lightSourceDir[3];
    vec3 lightSourceAttenuation[3];
    int hasReflection;
    mat3 reflectionTexCoordMat;
    mat3 inverseNormalMat;
    float reflectivity;
} ubufFrag;

layout(binding = 4) uniform sampler2D texSampler;
layout(binding = 5) uniform sampler2D reflectionSampler;

layout(location = 0) in vec2 texCoord;
layout(location = 1) in vec3 eyePosition;
layout(location = 2) in vec3 eyeNormalVec;
layout(location = 0) out vec4 fragColor;

#include "Storyboard3DLighting.glsl"

void main()
{
    fragColor = shade(texture(texSampler, texCoord), normalize(eyeNormalVec), 1.0);
}
