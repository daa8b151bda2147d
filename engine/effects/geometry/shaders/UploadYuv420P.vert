#version 450
// A full-target quad with coordinates into the Y, U and V plane textures.
layout(location = 0) in vec2 pos;
layout(location = 1) in vec2 texCoordY;
layout(location = 2) in vec2 texCoordU;
layout(location = 3) in vec2 texCoordV;
layout(location = 0) out vec2 vTexCoordY;
layout(location = 1) out vec2 vTexCoordU;
layout(location = 2) out vec2 vTexCoordV;

void main()
{
    vTexCoordY = texCoordY;
    vTexCoordU = texCoordU;
    vTexCoordV = texCoordV;
    gl_Position = vec4(pos, 0.0, 1.0);
}
