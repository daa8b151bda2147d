#version 450
#extension GL_GOOGLE_include_directive : require
// ek-shader: real-uniform-blocks
// ek-shader: dialects 100 120 150 300es
// Unlit meshes: the transformed position and the placed texture coordinate.
layout(binding = 0, std140) uniform VertexUniformBlock {
    mat4 mvpMatrix;
    mat3 texCoordMatrix;
} ubufVert;

layout(location = 0) in vec3 posAttr;
layout(location = 1) in vec2 texCoordAttr;
layout(location = 0) out vec2 texCoord;

void main()
{
    texCoord = (ubufVert.texCoordMatrix * vec3(texCoordAttr, 1.0)).xy;
    gl_Position = ubufVert.mvpMatrix * vec4(posAttr, 1.0);
}
