#pragma once

#include "engine/inference/runtime/XnCpuBackend.h"
#include "engine/inference/runtime/XnExecution.h"

// Transpose of 4-byte elements: input 1 holds the axis order (int32), output
// position i takes input axis order[i]. Orders that only move extent-1 axes
// copy the bytes; a real transposition of more than 5 dimensions is
// refused with NotSupported.
class CXnCpuTranspose : public CXnExecution {
public:
    using CXnExecution::CXnExecution;
    CXnErrorCode OnExecute(const std::vector<CXnTensor*>& inputs,
                           const std::vector<CXnTensor*>& outputs) override;
};

// Refuses inputs whose elements are not 4 bytes wide.
class CXnCpuTransposeeCreator : public CXnCpuBackend::Creator {
public:
    CXnExecution* OnCreate(const std::vector<CXnTensor*>& inputs,
                           const std::vector<CXnTensor*>& outputs, const xn::Op* op,
                           CXnBackend* backend) const override;
};

// True for 4-byte elements; otherwise logs that the op moves 32-bit units only.
bool XnMovesWords(const std::vector<CXnTensor*>& inputs, const char* opName);
