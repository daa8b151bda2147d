#version 450
// Planar 10-bit YUV (4:2:0 or 4:2:2 by the texture coordinates) to RGB.
#extension GL_GOOGLE_include_directive : require
#define TEN_BIT
#include "UploadYuvCommon.glsl"
