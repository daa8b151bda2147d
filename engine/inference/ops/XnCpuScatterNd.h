#pragma once

#include "engine/inference/ops/XnCpuPlainCreator.h"
#include "engine/inference/runtime/XnCpuBackend.h"
#include "engine/inference/runtime/XnExecution.h"

// ScatterNd (indices, updates, shape -> output): the output is zeroed, then
// each index tuple (the last extent of the indices is its length) adds its
// slice of the updates at the place it names, so repeated tuples add up.
// Int32 and float updates; others give 2 ("ScatterNd support data type:"),
// and indices that are not 32-bit 10. A tuple that names a place outside
// the output is skipped with a log line.
class CXnCpuScatterNd : public CXnExecution {
public:
    using CXnExecution::CXnExecution;
    CXnErrorCode OnExecute(const std::vector<CXnTensor*>& inputs,
                           const std::vector<CXnTensor*>& outputs) override;
};

// Fill (shape, value -> output): every output element a copy of input 1's
// first element; 10 when input 1 holds no element of the output's size.
class CXnCpuFill : public CXnExecution {
public:
    using CXnExecution::CXnExecution;
    CXnErrorCode OnExecute(const std::vector<CXnTensor*>& inputs,
                           const std::vector<CXnTensor*>& outputs) override;
};

using CXnCpuScatterNdCreator = XnCpuPlainCreator<CXnCpuScatterNd>;

using CXnCpuFillCreator = XnCpuPlainCreator<CXnCpuFill>;

// ScatterNd and Fill.
void XnRegisterScatterFillOps();
