#pragma once

// Raw float kernels beneath the matrix functions. Each accepts output equal
// to an input (in place) with the same results as a plain loop.

void EkAddArrays(const float* a, const float* b, float* out, long n);
void EkAddArrays(const float* a, const float* b, float* out, int cols, int rows, int channels);
void EkSubtractArrays(const float* a, const float* b, float* out, long n);
void EkSubtractArrays(const float* a, const float* b, float* out, int cols, int rows, int channels);
void EkMultiplyArrays(const float* a, const float* b, float* out, long n);
void EkMultiplyArrays(const float* a, const float* b, float* out, int cols, int rows, int channels);
void EkScaleArray(float s, const float* a, float* out, int cols, int rows, int channels);
void EkAddScalarToArray(float s, const float* a, float* out, int cols, int rows, int channels);
void EkSubtractScalarFromArray(const float* a, float s, float* out, int cols, int rows,
                               int channels);
void EkDivideScalarByArray(float s, const float* a, float* out, int cols, int rows, int channels);

// out (M x N) = A (M x K) x B (K x N); single-precision products summed in double.
void EkGemm(const float* a, const float* b, float* out, int m, int k, int n);

// Transposes the part of a rows x cols single-channel matrix made of whole
// 4 x 4 blocks into out (cols x rows); the rest is left to the caller.
void EkTranspose4x4Blocks(const float* in, int rows, int cols, float* out);
// The same for two-channel matrices in 2 x 2 blocks of element pairs.
void EkTranspose2x2PairBlocks(const float* in, int rows, int cols, float* out);

// Natural logarithm: four lanes at a time by the Cephes single-precision
// series (0 and negatives give NaN there), the last n mod 4 with logf.
void EkLogArray(const float* a, float* out, long n);
void EkSqrtArray(const float* a, float* out, long n);
