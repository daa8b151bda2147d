#version 450
// A quad with a skirt around it: skirt vertices (a non-zero offset) move out
// along the quad's own x or y axis by edgeSize pixels and carry opacity 0, so
// that the picture's edges fade out over that width.
layout(location = 0) in vec2 pos;
layout(location = 1) in vec2 posOffset;
layout(location = 2) in vec2 texCoord;
layout(location = 0) out vec2 vTexCoord;
layout(location = 1) out float vEdgeOpacity;

layout(binding = 0, std140) uniform UniformBlock {
    mat4 mvp;
    vec2 pixelSize;
    float edgeSize;
    float opacity;
    mat3 texMat;
} ubuf;

// The clip-space step along `axis` that spans `offset` times edgeSize pixels.
vec4 skirtStep(vec4 axis, float offset)
{
    float pixels = length(axis.xy / ubuf.pixelSize);
    return pixels > 0.0 ? axis * (offset * ubuf.edgeSize / pixels) : vec4(0.0);
}

void main()
{
    vTexCoord = (ubuf.texMat * vec3(texCoord, 1.0)).xy;
    vEdgeOpacity = 1.0;
    vec4 position = ubuf.mvp * vec4(pos, 0.0, 1.0);
    if (posOffset.x != 0.0) {
        position += skirtStep(ubuf.mvp[0], posOffset.x);
        vEdgeOpacity = 0.0;
    }
    if (posOffset.y != 0.0) {
        position += skirtStep(ubuf.mvp[1], posOffset.y);
        vEdgeOpacity = 0.0;
    }
    gl_Position = position;
}
