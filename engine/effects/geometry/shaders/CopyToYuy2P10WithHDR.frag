#version 450
// Working-space RGB into packed 10-bit PQ or HLG YUV 4:2:2.
#extension GL_GOOGLE_include_directive : require
#define TEN_BIT
#define WITH_HDR
#include "CopyToYuy2Common.glsl"
