#version 450
// A glyph quad placed by the block's matrix, with the coordinates of its two
// masks and of the image that fills it.
layout(location = 0) in vec2 pos;
layout(location = 1) in vec2 glyph1TexCoord;
layout(location = 2) in vec2 glyph2TexCoord;
layout(location = 3) in vec2 imageTexCoord;
layout(location = 0) out vec2 vGlyph1TexCoord;
layout(location = 1) out vec2 vGlyph2TexCoord;
layout(location = 2) out vec2 vImageTexCoord;

layout(binding = 0, std140) uniform VertexBlock {
    mat4 mvp;
} vbuf;

void main()
{
    vGlyph1TexCoord = glyph1TexCoord;
    vGlyph2TexCoord = glyph2TexCoord;
    vImageTexCoord = imageTexCoord;
    gl_Position = vbuf.mvp * vec4(pos, 0.0, 1.0);
}
