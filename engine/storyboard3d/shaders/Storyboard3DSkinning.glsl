// Eight-weight skinning from the shared bone palette. The including stage
// defines BONE_LOCATION (the first of its four bone attributes) and
// BONE_BINDING (the palette's binding number).
layout(location = BONE_LOCATION) in uvec4 boneIndex1Attr;
layout(location = BONE_LOCATION + 1) in uvec4 boneIndex2Attr;
layout(location = BONE_LOCATION + 2) in vec4 boneWeight1Attr;
layout(location = BONE_LOCATION + 3) in vec4 boneWeight2Attr;

layout(binding = BONE_BINDING, std140) uniform BoneUniformBlock {
    mat4 boneMatrices[256];
} ubufBone;

// The weighted sum of the vertex's bone matrices; the second group of four
// counts only when its first weight is positive.
mat4 skinMatrix()
{
    mat4 skin = ubufBone.boneMatrices[boneIndex1Attr.x] * boneWeight1Attr.x +
                ubufBone.boneMatrices[boneIndex1Attr.y] * boneWeight1Attr.y +
                ubufBone.boneMatrices[boneIndex1Attr.z] * boneWeight1Attr.z +
                ubufBone.boneMatrices[boneIndex1Attr.w] * boneWeight1Attr.w;
    if (boneWeight2Attr.x > 0.0)
        skin += ubufBone.boneMatrices[boneIndex2Attr.x] * boneWeight2Attr.x +
                ubufBone.boneMatrices[boneIndex2Attr.y] * boneWeight2Attr.y +
                ubufBone.boneMatrices[boneIndex2Attr.z] * boneWeight2Attr.z +
                ubufBone.boneMatrices[boneIndex2Attr.w] * boneWeight2Attr.w;
    return skin;
}
