#version 450
// A glyph quad placed by the block's matrix, with its mask coordinate and
// the coordinate of the image that fills it (may leave 0..1: it repeats).
layout(location = 0) in vec2 pos;
layout(location = 1) in vec2 glyphTexCoord;
layout(location = 2) in vec2 imageTexCoord;
layout(location = 0) out vec2 vGlyphTexCoord;
layout(location = 1) out vec2 vImageTexCoord;

layout(binding = 0, std140) uniform VertexBlock {
    mat4 mvp;
} vbuf;

void main()
{
    vGlyphTexCoord = glyphTexCoord;
    vImageTexCoord = imageTexCoord;
    gl_Position = vbuf.mvp * vec4(pos, 0.0, 1.0);
}
