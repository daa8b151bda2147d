#version 450
// Working-space RGB into packed 10-bit YUV 4:2:2, codes scaled for the target.
#extension GL_GOOGLE_include_directive : require
#define TEN_BIT
#include "CopyToYuy2Common.glsl"
