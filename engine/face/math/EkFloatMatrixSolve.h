#pragma once

#include <cstdint>

class CEkFloatMatrix;

// Solves A x = b: Cramer's rule for a 2 x 2 system with one right-hand side,
// Cholesky otherwise (A's floats are overwritten by the factor). False when
// the determinant is 0 or A is not positive definite.
bool EkMatSolve(const CEkFloatMatrix& A, const CEkFloatMatrix& b, CEkFloatMatrix& x);

// Cholesky factorisation of the symmetric m x m array A (row step aStep
// floats) into its lower triangle, then, when B is given, the solve of its n
// right-hand sides in place. False, B untouched, when A is not positive definite.
bool EkCholesky(float* A, int aStep, int m, float* B, int bStep, int n);

// Full singular value decomposition A = U diag(W) Vt by one-sided Jacobi
// rotations; W descending. The vectors completing U or Vt for rank-deficient
// inputs come from a generator seeded with the time, or with `seed`.
void EkMatSvd(const CEkFloatMatrix& A, CEkFloatMatrix& W, CEkFloatMatrix& U, CEkFloatMatrix& Vt);
void EkMatSvd(const CEkFloatMatrix& A, CEkFloatMatrix& W, CEkFloatMatrix& U, CEkFloatMatrix& Vt,
              uint32_t seed);
void EkJacobiSvd(CEkFloatMatrix& X, CEkFloatMatrix& W, CEkFloatMatrix& V, uint32_t seed);
