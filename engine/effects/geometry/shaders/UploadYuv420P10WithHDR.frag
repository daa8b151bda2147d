#version 450
// Planar 10-bit PQ or HLG YUV into the HDR working space.
#extension GL_GOOGLE_include_directive : require
#define TEN_BIT
#define WITH_HDR
#include "UploadYuvCommon.glsl"
