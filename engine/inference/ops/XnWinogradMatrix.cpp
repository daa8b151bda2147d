/*
 * Implements the small matrix helpers as plain loops over dense row-major floats. Extents come
 * from the tensors themselves and are not checked against each other, so callers must pass
 * matching shapes. Results go into a matrix the caller provides, except for the create, wrap and
 * polynomial helpers, which return an owning handle.
 */
#include "engine/inference/ops/XnWinogradMatrix.h"

XnMatrix XnMatrixCreate(int columns, int rows)
{
    return XnMatrix(
        CXnTensor::Create({rows, columns}, CXnElementType{}, nullptr, CXnTensorLayout::NCHW));
}

XnMatrix XnMatrixWrap(int columns, int rows, float* data)
{
    return XnMatrix(
        CXnTensor::Create({rows, columns}, CXnElementType{}, data, CXnTensorLayout::NCHW));
}

void XnMatrixTranspose(CXnTensor* dst, const CXnTensor* src)
{
    // The destination's extents drive the loops. dst must not share memory with src, because
    // entries would be overwritten before they are read.
    const int rows = XnMatrixRows(dst), columns = XnMatrixColumns(dst);
    const int srcColumns = XnMatrixColumns(src);
    float* d = XnMatrixData(dst);
    const float* s = XnMatrixData(src);
    for (int i = 0; i < rows; ++i) {
        for (int j = 0; j < columns; ++j)
            d[i * columns + j] = s[j * srcColumns + i];
    }
}

void XnMatrixMultiply(CXnTensor* c, const CXnTensor* a, const CXnTensor* b)
{
    // The loops take their extents from a and b, so c must already be a's rows by b's columns, and
    // separate from both since their entries are read again after c is first written.
    const int rows = XnMatrixRows(a), shared = XnMatrixColumns(a), columns = XnMatrixColumns(b);
    float* out = XnMatrixData(c);
    const float* left = XnMatrixData(a);
    const float* right = XnMatrixData(b);
    for (int i = 0; i < rows; ++i) {
        for (int j = 0; j < columns; ++j) {
            float sum = 0.0f;
            for (int k = 0; k < shared; ++k)
                sum += left[i * shared + k] * right[k * columns + j];
            out[i * columns + j] = sum;
        }
    }
}

XnMatrix XnPolynomialMultiply(const CXnTensor* a, const CXnTensor* b)
{
    const int na = XnMatrixColumns(a), nb = XnMatrixColumns(b);
    XnMatrix product = XnMatrixCreate(na + nb - 1, 1);
    float* out = XnMatrixData(product.get());
    // The terms below accumulate, so the output starts at zero. {1, 1} times {-1, 1}, that is (1 +
    // x)(-1 + x), gives {-1, 0, 1}.
    for (int i = 0; i < na + nb - 1; ++i)
        out[i] = 0.0f;
    for (int i = 0; i < nb; ++i) {
        for (int j = 0; j < na; ++j)
            out[i + j] += XnMatrixData(b)[i] * XnMatrixData(a)[j];
    }
    return product;
}

void XnMatrixDivideRows(CXnTensor* dst, const CXnTensor* src, const CXnTensor* v)
{
    // Each entry depends only on the same entry of src, so dst may be src as long as v is
    // separate. v needs one nonzero value per row.
    const int rows = XnMatrixRows(dst), columns = XnMatrixColumns(dst);
    for (int i = 0; i < rows; ++i) {
        for (int j = 0; j < columns; ++j)
            XnMatrixData(dst)[i * columns + j] =
                XnMatrixData(src)[i * columns + j] / XnMatrixData(v)[i];
    }
}

void XnMatrixMultiplyRows(CXnTensor* dst, const CXnTensor* src, const CXnTensor* v)
{
    const int rows = XnMatrixRows(dst), columns = XnMatrixColumns(dst);
    for (int i = 0; i < rows; ++i) {
        for (int j = 0; j < columns; ++j)
            XnMatrixData(dst)[i * columns + j] =
                XnMatrixData(src)[i * columns + j] * XnMatrixData(v)[i];
    }
}
