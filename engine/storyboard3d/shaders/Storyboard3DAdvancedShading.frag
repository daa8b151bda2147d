#version 450
#extension GL_GOOGLE_include_directive : require
// ek-shader: real-uniform-blocks
// ek-shader: dialects 100 120 140 150 300es
// Lit texels with normal and specular maps, each map placed by its own
// matrix.
layout(binding = 4, std140) uniform FragmentUniformBlock {
    mat3 texCoordMatrix;
    float opacity;
    float rgbGain;
    int lightCount;
    ivec3 lightSourceType;
    vec3 lightSourceColor[3];
    vec3 lightSourcePos[3];
    vec3 lightSourceDir[3];
    vec3 lightSourceAttenuation[3];
    vec3 emittedColor;
    vec3 diffuseColor;
    vec3 specularColor;
    vec3 ambientColor;
    float glossiness;
    int hasReflection;
    mat3 reflectionTexCoordMat;
    mat3 inverseNormalMat;
    float reflectivity;
    int hasSpecularMap;
    mat3 specularMapTexCoordMat;
    mat3 normalMapTexCoordMat;
} ubufFrag;
#include "Storyboard3DNormalMap.glsl"

layout(binding = 5) uniform sampler2D texSampler;
layout(binding = 6) uniform sampler2D reflectionSampler;
layout(binding = 7) uniform sampler2D normalSampler;
layout(binding = 8) uniform sampler2D specularSampler;

layout(location = 0) in vec2 texCoord;
layout(location = 1) in vec3 eyePosition;
layout(location = 2) in vec3 eyeNormalVec;
layout(location = 3) in vec3 eyeTangentVec;
layout(location = 0) out vec4 fragColor;

#include "Storyboard3DLighting.glsl"

vec2 placed(mat3 placement)
{
    return (placement * vec3(texCoord, 1.0)).xy;
}

void main()
{
    vec3 N = normalize(eyeNormalVec);
    if (ubufHasNormal.hasNormalMap == 1) {
        vec3 T = normalize(eyeTangentVec);
        vec3 mapped = 2.0 * texture(normalSampler, placed(ubufFrag.normalMapTexCoordMat)).rgb - 1.0;
        N = normalize(mat3(T, cross(N, T), N) * mapped);
    }
    float specularScale = 1.0;
    if (ubufFrag.hasSpecularMap == 1)
        specularScale = texture(specularSampler, placed(ubufFrag.specularMapTexCoordMat)).r;
    fragColor = shade(texture(texSampler, placed(ubufFrag.texCoordMatrix)), N, specularScale);
}
