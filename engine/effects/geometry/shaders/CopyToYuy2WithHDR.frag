#version 450
// Working-space RGB into packed 8-bit PQ or HLG YUV 4:2:2 (tone-mapped SDR
// without a transfer).
#extension GL_GOOGLE_include_directive : require
#define WITH_HDR
#include "CopyToYuy2Common.glsl"
