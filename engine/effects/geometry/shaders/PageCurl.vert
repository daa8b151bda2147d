#version 450
// The sheet's vertices through the camera, with eye-space position, view
// direction and normal for the highlight.
layout(location = 0) in vec3 pos;
layout(location = 1) in vec2 texCoord;
layout(location = 2) in vec3 normal;
layout(location = 0) out vec2 vTexCoord;
layout(location = 1) out vec3 vNormal;
layout(location = 2) out vec3 vEyeCoordPos;
layout(location = 3) out vec3 vEyeCoordDir;

layout(binding = 0, std140) uniform UniformBlock {
    mat4 modelViewMat;
    mat4 projMat;
    mat3 normalMat;
    vec4 lightColor;
    int isDrawingShadow;
    int isDrawingBack;
} ubuf;

void main()
{
    vTexCoord = texCoord;
    vNormal = normalize(ubuf.normalMat * normal);
    vec3 e = (ubuf.modelViewMat * vec4(pos, 1.0)).xyz;
    vEyeCoordPos = e;
    vEyeCoordDir = -normalize(e);
    gl_Position = ubuf.projMat * vec4(e, 1.0);
}
