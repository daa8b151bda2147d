#pragma once

#include "engine/inference/runtime/XnCpuBackend.h"
#include "engine/inference/runtime/XnExecution.h"

// The op type of "ConvertTensor".
constexpr int32_t kXnConvertTensorOpType = 129;

// Converts input 0 into output 0's layout, batches spread over the
// backend's thread pool. Also the CPU backend's tensor copy.
class CXnCpuTensorConverter : public CXnExecution {
public:
    using CXnExecution::CXnExecution;

    // Nothing (false) when either tensor has no memory; a failed conversion
    // logs "CXnCpuTensorConverter::Convert() failed!" and gives false.
    static bool Convert(const CXnTensor* source, CXnTensor* destination);

    // NotSupported ("Error for convert") when a batch has no conversion.
    CXnErrorCode OnExecute(const std::vector<CXnTensor*>& inputs,
                           const std::vector<CXnTensor*>& outputs) override;
};

// The CPU creator of op type 129; it makes a converter whatever the op says.
class CXnCpuTensorConverterFactory : public CXnCpuBackend::Creator {
public:
    CXnExecution* OnCreate(const std::vector<CXnTensor*>& inputs,
                           const std::vector<CXnTensor*>& outputs, const xn::Op* op,
                           CXnBackend* backend) const override;
};
