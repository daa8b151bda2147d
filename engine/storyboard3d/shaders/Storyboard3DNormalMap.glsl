// Whether the draw has a normal map; both stages of the advanced kinds read it.
layout(binding = 2, std140) uniform HasNormalUniformBlock {
    int hasNormalMap;
} ubufHasNormal;
