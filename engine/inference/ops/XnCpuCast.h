#pragma once

#include "engine/inference/runtime/XnCpuBackend.h"

// Cast: picks the conversion for input 0's element type and the op's
// destination data type (1, 2 float; 3, 9, 10 int32; 4 uint8; 6 int8):
// 32-bit bit patterns to 0 or 1 for code 10, a byte copy between equal
// types, or one of the element conversions between float, int32, uint8 and
// int8. Other pairs are refused with "Don't support cast form %d to %d".
// Conversions from float truncate toward zero, NaN and values outside the
// 32-bit range giving -2^31, and narrow to the low 8 bits.
class CXnCpuCastCreator : public CXnCpuBackend::Creator {
public:
    CXnExecution* OnCreate(const std::vector<CXnTensor*>& inputs,
                           const std::vector<CXnTensor*>& outputs, const xn::Op* op,
                           CXnBackend* backend) const override;
};

void XnRegisterCastOps();
