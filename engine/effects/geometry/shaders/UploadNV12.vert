#version 450
// A full-target quad with coordinates into the Y and interleaved UV textures.
layout(location = 0) in vec2 pos;
layout(location = 1) in vec2 texCoordY;
layout(location = 2) in vec2 texCoordUV;
layout(location = 0) out vec2 vTexCoordY;
layout(location = 1) out vec2 vTexCoordUV;

void main()
{
    vTexCoordY = texCoordY;
    vTexCoordUV = texCoordUV;
    gl_Position = vec4(pos, 0.0, 1.0);
}
