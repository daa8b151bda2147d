#pragma once

#include "engine/inference/ops/XnCpuConvolution.h"
#include "engine/inference/ops/XnInt8ConvolutionParameters.h"
#include "engine/inference/runtime/XnCpuBackend.h"

#include <cstdint>

// The int8 convolution (ConvInt8) on NC4HW4 int8 tensors: the input is
// gathered into column tiles of 4 output pixels, each tile multiplied by the
// packed weights in 32-bit sums, and every sum scaled per output channel,
// rounded half away from zero and saturated to [-127, 127]. ReLU and ReLU6
// both clamp below at 0 only. The reduction runs over kernel position k and
// input channel block q in the order k * Qi + q, 16 values (four blocks) at
// a time.
class CXnCpuConvInt8 : public CXnCpuConvolution {
public:
    // `lists` has passed XnInt8ConvolutionLists for `inputChannels`.
    CXnCpuConvInt8(const xn::XnConvolutionGeometry* geometry, CXnBackend* backend,
                   const xn::XnInt8QuantParams* lists, int32_t inputChannels);

    // InvalidInput when input 0 does not hold the geometry's input
    // channels; OutOfMemory when the tiles' scratch cannot be planned.
    CXnErrorCode OnResize(const std::vector<CXnTensor*>& inputs,
                          const std::vector<CXnTensor*>& outputs, const xn::Op* op) override;
    CXnErrorCode OnExecute(const std::vector<CXnTensor*>& inputs,
                           const std::vector<CXnTensor*>& outputs) override;

protected:
    ~CXnCpuConvInt8() override = default;

private:
    enum class ColumnRoutine { OneByOne, SingleBlock, General };
    struct Scratch;

    void RunTiles(const int8_t* source, int8_t* destination, ColumnRoutine routine) const;
    void FillColumns(ColumnRoutine routine, const int8_t* source, int8_t* tile, int64_t first,
                     int32_t pixels) const;
    template <bool kSingleBlock>
    void FillGeneral(const int8_t* source, int8_t* tile, int64_t first, int32_t pixels) const;
    void FillOneByOne(const int8_t* source, int8_t* tile, int64_t first, int32_t pixels) const;

    const int32_t m_inputChannels;
    const int32_t m_outputChannels;
    const int32_t m_inputBlocks;  // Qi
    const int32_t m_outputBlocks; // Qo
    const int32_t m_kBlocks;      // K16
    const bool m_activation;
    XnInt8ConvolutionParameters m_parameters;
    // Of the latest resize.
    int32_t m_inputWidth = 0, m_inputHeight = 0;
    int32_t m_outputWidth = 0, m_outputHeight = 0;
    int64_t m_tiles = 0;
    int32_t m_parts = 1;
    int8_t* m_scratch = nullptr; // per part: a column tile, its widened copy, an output tile
};

class CXnCpuConvInt8Creator : public CXnCpuBackend::Creator {
public:
    // Null (with a log line) when the weight, bias or scale lists are
    // shorter than the geometry needs.
    CXnExecution* OnCreate(const std::vector<CXnTensor*>& inputs,
                           const std::vector<CXnTensor*>& outputs, const xn::Op* op,
                           CXnBackend* backend) const override;
};

void XnRegisterConvInt8Ops();
