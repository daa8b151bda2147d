#version 450
// Semi-planar 10-bit YUV to RGB, chroma pairs in red and green.
#extension GL_GOOGLE_include_directive : require
#define SEMI_PLANAR
#define TEN_BIT
#include "UploadYuvCommon.glsl"
