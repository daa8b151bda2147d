#version 450
// A stroke vertex: moved along its normal by the width gain; a fringe
// vertex is pushed out a fixed number of pixels and made transparent, so
// that the stroke's edge fades.
#extension GL_GOOGLE_include_directive : require
#include "LineStrokingBlock.glsl"
layout(location = 0) in vec2 pos;
layout(location = 1) in vec2 posOffset;
layout(location = 2) in vec2 posNormal;
layout(location = 3) in vec4 color;
layout(location = 0) out vec4 vColor;
layout(location = 1) out float vOpacity;

// The clip-space step of `offsetSize` pixels along a column of the matrix.
vec4 pushOut(vec4 column, float amount)
{
    vec4 d = column * amount;
    return d * ubuf.offsetSize / length(d.xy / ubuf.pixelSize);
}

void main()
{
    // The document's colours are straight; frames hold premultiplied ones.
    vColor = vec4(color.rgb * color.a, color.a);
    vOpacity = 1.0;
    gl_Position = ubuf.mvpMat * vec4(pos + posNormal * ubuf.widthGain, 0.0, 1.0);
    if (posOffset.x != 0.0) {
        gl_Position += pushOut(ubuf.mvpMat[0], posOffset.x);
        vOpacity = 0.0;
    }
    if (posOffset.y != 0.0) {
        gl_Position += pushOut(ubuf.mvpMat[1], posOffset.y);
        vOpacity = 0.0;
    }
}
