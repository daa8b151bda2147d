#pragma once

#include "engine/core/geometry/EkMatrix4x4.h"

// The Bradford cone-response matrix of chromatic adaptation and its inverse
// in the upper-left 3x3 block, with (3, 3) = 1 and zeros elsewhere in the
// fourth row and column. Built before main, read-only afterwards.
extern const CEkMatrix4x4 EkBradfordMatrix;
extern const CEkMatrix4x4 EkBradfordInverseMatrix;
