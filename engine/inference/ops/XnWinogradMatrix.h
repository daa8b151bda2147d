#pragma once

#include "engine/inference/runtime/XnTensor.h"

#include <memory>

// Small dense float matrices for building the Winograd transforms: 2-D
// tensors in NCHW order, dimension 0 the rows, rows dense. Coefficient
// vectors and point lists are 1 x n matrices, polynomial coefficients lowest
// degree first.
struct XnMatrixReleaser {
    void operator()(CXnTensor* tensor) const { tensor->release(); }
};
using XnMatrix = std::unique_ptr<CXnTensor, XnMatrixReleaser>;

XnMatrix XnMatrixCreate(int columns, int rows);
// Over `data`, which the matrix does not own.
XnMatrix XnMatrixWrap(int columns, int rows, float* data);

inline int XnMatrixRows(const CXnTensor* m)
{
    return m->dim[0].extent;
}
inline int XnMatrixColumns(const CXnTensor* m)
{
    return m->dim[1].extent;
}
inline float* XnMatrixData(const CXnTensor* m)
{
    return static_cast<float*>(m->host);
}

// dst[i][j] = src[j][i] over dst's rows i and columns j.
void XnMatrixTranspose(CXnTensor* dst, const CXnTensor* src);
// c = a * b, the shared extent summed in increasing order.
void XnMatrixMultiply(CXnTensor* c, const CXnTensor* a, const CXnTensor* b);
// The coefficients of the product of two polynomials.
XnMatrix XnPolynomialMultiply(const CXnTensor* a, const CXnTensor* b);
// dst[i][j] = src[i][j] / v[i], and = src[i][j] * v[i].
void XnMatrixDivideRows(CXnTensor* dst, const CXnTensor* src, const CXnTensor* v);
void XnMatrixMultiplyRows(CXnTensor* dst, const CXnTensor* src, const CXnTensor* v);
