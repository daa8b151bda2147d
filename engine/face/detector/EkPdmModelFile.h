#pragma once

#include <cstddef>

class CEkFloatMatrix;

// Point distribution model files: three little-endian matrix records (mean
// shape 3K x 1, shape basis 3K x f, variances 1 x f), each rows, cols and a
// type code as 32-bit integers, then rows x cols 32-bit floats, row-major,
// present only when rows and cols are both non-zero.

// Reads one record from data[*offset..size) and advances *offset past it. A
// record with 0 rows or 0 columns leaves the matrix as it is. False, offset
// and matrix untouched, for a record that is cut short or has a negative
// dimension.
bool EkReadFloatMatrix(const char* data, size_t size, size_t* offset, CEkFloatMatrix& matrix);

// Reads the three records of a model held in memory into the three matrices.
// False, all three untouched, when a record is malformed or the shapes do
// not belong together (mean 3K x 1, basis 3K x f, variances 1 x f, every
// value finite and every variance positive).
bool EkParseModelMatrices(const char* data, size_t size, CEkFloatMatrix& meanShape,
                          CEkFloatMatrix& basis, CEkFloatMatrix& eigenValues);

// The same from an engine file (resource paths included); a file that does
// not open is logged critically ("Failed to open file: <path> due to: <why>").
bool EkReadModelMatrices(CEkFloatMatrix& meanShape, CEkFloatMatrix& basis,
                         CEkFloatMatrix& eigenValues, const char* path);
