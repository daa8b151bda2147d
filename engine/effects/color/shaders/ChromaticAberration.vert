#version 450
// The mesh corner's texture coordinate and shift strengths, passed on.
layout(location = 0) in vec2 pos;
layout(location = 1) in vec2 texCoord;
layout(location = 2) in vec3 intensity;
layout(location = 0) out vec2 vTexCoord;
layout(location = 1) out vec3 vIntensity;

void main()
{
    vTexCoord = texCoord;
    vIntensity = intensity;
    gl_Position = vec4(pos, 0.0, 1.0);
}
