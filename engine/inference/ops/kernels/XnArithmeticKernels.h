#pragma once

// Post-processing, scaling and element-wise arithmetic over 4-lane vectors.
// NC4HW4 data: block z holds `pixels` vectors; bias and scale hold one
// vector per block. Strides are in floats. dst may be src (each element is
// read before it is written at the same index).

// In place: data += bias; then nothing, max(v, 0), or min(max(v, 0), 6).
void AddBiasC4(float* data, const float* bias, int pixels, int blocks);
void AddBiasReluC4(float* data, const float* bias, int pixels, int blocks);
void AddBiasRelu6C4(float* data, const float* bias, int pixels, int blocks);
// dst = max(min(src + bias * post[1], post[3]), post[2]); post[0] is not read.
void AddBiasClampC4(float* dst, const float* src, const float* bias, int pixels, int dstBlockStride,
                    int srcBlockStride, int blocks, const float* post);
// dst = src * scale + bias, per lane.
void ScaleBiasC4(float* dst, const float* src, const float* bias, const float* scale, int pixels,
                 int blocks);
// dst[k] = src[k] * scale + add.
void ScaleAddLine(float* dst, const float* src, float add, float scale, int count);

// Row r of C, A and B starts at r times its stride. The C4 kernels count the
// width in vectors, the Line kernels in floats.
void MatrixAddC4(float* c, const float* a, const float* b, int widthVectors, int cStride,
                 int aStride, int bStride, int rows);
void MatrixSubC4(float* c, const float* a, const float* b, int widthVectors, int cStride,
                 int aStride, int bStride, int rows);
void MatrixAddLine(float* c, const float* a, const float* b, int width, int cStride, int aStride,
                   int bStride, int rows);
void MatrixSubLine(float* c, const float* a, const float* b, int width, int cStride, int aStride,
                   int bStride, int rows);
void MatrixProdLine(float* c, const float* a, const float* b, int width, int cStride, int aStride,
                    int bStride, int rows);
// A where A > B, else B (so B for equal values and NaN).
void MatrixMaxLine(float* c, const float* a, const float* b, int width, int cStride, int aStride,
                   int bStride, int rows);
