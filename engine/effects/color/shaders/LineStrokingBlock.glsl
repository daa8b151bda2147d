// The stroke meshes' block, shared by both stages.
layout(std140, binding = 0) uniform Block
{
    mat4 mvpMat;
    vec4 lineColor;   // premultiplied; used when its alpha is above 0
    vec2 pixelSize;   // one pixel in clip space
    float widthGain;  // how far vertices move along their normals
    float offsetSize; // pixels the fringe vertices are pushed out
}
ubuf;
