#version 450
// Semi-planar 10-bit PQ or HLG YUV into the HDR working space.
#extension GL_GOOGLE_include_directive : require
#define SEMI_PLANAR
#define TEN_BIT
#define WITH_HDR
#include "UploadYuvCommon.glsl"
