#version 450
// A glyph quad placed by the block's matrix, with its mask coordinate.
layout(location = 0) in vec2 pos;
layout(location = 1) in vec2 glyphTexCoord;
layout(location = 0) out vec2 vGlyphTexCoord;

layout(binding = 0, std140) uniform VertexBlock {
    mat4 mvp;
} vbuf;

void main()
{
    vGlyphTexCoord = glyphTexCoord;
    gl_Position = vbuf.mvp * vec4(pos, 0.0, 1.0);
}
