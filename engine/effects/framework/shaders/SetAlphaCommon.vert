#version 450
// A full-screen pass with separate coordinates for the colour and the matte.
layout(location = 0) in vec2 pos;
layout(location = 1) in vec2 texCoord;
layout(location = 2) in vec2 alphaTexCoord;
layout(location = 0) out vec2 vTexCoord;
layout(location = 1) out vec2 vAlphaTexCoord;

void main()
{
    vTexCoord = texCoord;
    vAlphaTexCoord = alphaTexCoord;
    gl_Position = vec4(pos, 0.0, 1.0);
}
