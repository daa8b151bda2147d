#version 450
// Working-space RGB into packed 8-bit YUV 4:2:2.
#extension GL_GOOGLE_include_directive : require
#include "CopyToYuy2Common.glsl"
