#pragma once

#include "engine/face/math/EkFloatMatrix.h"

// Free functions over float matrices. Callers guarantee that operand shapes
// agree; a filled result is created with the first operand's shape.

CEkFloatMatrix EkMatMultiply(const CEkFloatMatrix& a, const CEkFloatMatrix& b);
CEkFloatMatrix EkMatAdd(const CEkFloatMatrix& a, const CEkFloatMatrix& b);
// result must already hold a's floats; it may be a or b.
void EkMatAddInto(const CEkFloatMatrix& a, const CEkFloatMatrix& b, CEkFloatMatrix& result);
CEkFloatMatrix EkMatSubtract(const CEkFloatMatrix& a, const CEkFloatMatrix& b);
void EkMatMultiplyElements(const CEkFloatMatrix& a, const CEkFloatMatrix& b,
                           CEkFloatMatrix& result);
CEkFloatMatrix EkMatScale(float s, const CEkFloatMatrix& a);
void EkMatMultiplyScalar(const CEkFloatMatrix& a, float s, CEkFloatMatrix& result);
void EkMatAddScalar(const CEkFloatMatrix& a, float s, CEkFloatMatrix& result);
void EkMatSubtractScalar(const CEkFloatMatrix& a, float s, CEkFloatMatrix& result);
void EkMatDivideByScalar(const CEkFloatMatrix& a, float s, CEkFloatMatrix& result);
void EkMatDivideScalarBy(float s, const CEkFloatMatrix& a, CEkFloatMatrix& result);
void EkMatSqrt(const CEkFloatMatrix& a, CEkFloatMatrix& result);
void EkMatLog(const CEkFloatMatrix& a, CEkFloatMatrix& result);

float EkMatMean(const CEkFloatMatrix& a);
float EkMatStdDev(const CEkFloatMatrix& a, float mean);
// Both extremes start from the first element; an empty matrix leaves them as passed.
void EkMatMinMax(const CEkFloatMatrix& a, float& min, float& max);
void EkMatMinMaxLoc(const CEkFloatMatrix& a, float& min, float& max, SEkMatPoint& minLoc,
                    SEkMatPoint& maxLoc);
float EkMatDistance(const CEkFloatMatrix& a, const CEkFloatMatrix& b);
float EkMatDeterminant3x3(const CEkFloatMatrix& a);

CEkFloatMatrix EkMatDiag(const CEkFloatMatrix& v);
void EkMatPaste(const CEkFloatMatrix& src, CEkFloatMatrix& dst, int x, int y);
void EkMatPasteAt(const CEkFloatMatrix& src, CEkFloatMatrix& dst, SEkMatPoint point);

// Two-channel (real, imaginary) spectra, value by value.
void EkMatMulSpectrums(const CEkFloatMatrix& a, const CEkFloatMatrix& b, CEkFloatMatrix& result,
                       bool conjugateB);
void EkMatDivSpectrums(const CEkFloatMatrix& a, const CEkFloatMatrix& b, CEkFloatMatrix& result,
                       bool conjugateB);

// Forward scatter: each source element lands at its truncated, clamped image.
void EkMatWarpAffine(const CEkFloatMatrix& src, const SEkMatAffine& m, CEkFloatMatrix& result);
