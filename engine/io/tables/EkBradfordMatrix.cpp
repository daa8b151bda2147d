/*
 * Including the header here gives the two constants external linkage, which a namespace-scope
 * const lacks by default. The matrices are rounded separately, so multiplying them gives the
 * identity only approximately; change them as a pair.
 */
#include "engine/io/tables/EkBradfordMatrix.h"

// The published values: four decimals for the matrix, seven for its inverse.
const CEkMatrix4x4 EkBradfordMatrix(0.8951f, 0.2664f, -0.1614f, 0.0f, //
                                    -0.7502f, 1.7135f, 0.0367f, 0.0f, //
                                    0.0389f, -0.0685f, 1.0296f, 0.0f, //
                                    0.0f, 0.0f, 0.0f, 1.0f);
const CEkMatrix4x4 EkBradfordInverseMatrix(0.9869929f, -0.1470543f, 0.1599627f, 0.0f, //
                                           0.4323053f, 0.5183603f, 0.0492912f, 0.0f,  //
                                           -0.0085287f, 0.0400428f, 0.9684867f, 0.0f, //
                                           0.0f, 0.0f, 0.0f, 1.0f);
