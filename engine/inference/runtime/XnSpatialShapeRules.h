#pragma once

#include "engine/inference/runtime/XnSizeComputer.h"

class CXnSizeComputerRegistry;

// Size rules of the ops that change height and width. Each fails (false)
// without its parameter table, where its arithmetic would divide by 0 and
// where a size would leave the 32-bit range of an extent.

// Convolution, ConvolutionDepthwise, ConvInt8, DepthwiseConvInt8: packed
// output of the stated channel count, extents by pad mode and dilation.
class CXnConvolutionSizeComputer : public CXnSizeComputer {
public:
    bool OnComputeSize(const xn::Op* op, const std::vector<CXnTensor*>& inputs,
                       const std::vector<CXnTensor*>& outputs) const override;
};

// Dilation2D: exactly the convolution rule.
class CXnDilation2DSizeComputer : public CXnConvolutionSizeComputer {};

// Pooling, PoolInt8: global, explicit (rounding up by default), Valid or Same.
class CXnPoolSizeComputer : public CXnSizeComputer {
public:
    bool OnComputeSize(const xn::Op* op, const std::vector<CXnTensor*>& inputs,
                       const std::vector<CXnTensor*>& outputs) const override;
};

// Interp: sizes from a second input, from the output size fields or the scales.
class CXnInterpSizeComputer : public CXnSizeComputer {
public:
    bool OnComputeSize(const xn::Op* op, const std::vector<CXnTensor*>& inputs,
                       const std::vector<CXnTensor*>& outputs) const override;
};

// Resize: height and width scaled.
class CXnResizeSizeComputer : public CXnSizeComputer {
public:
    bool OnComputeSize(const xn::Op* op, const std::vector<CXnTensor*>& inputs,
                       const std::vector<CXnTensor*>& outputs) const override;
};

// BatchToSpaceND: batch divided by the blocks, height and width multiplied, less crops.
class CXnBatchToSpaceNDSizeComputer : public CXnSizeComputer {
public:
    bool OnComputeSize(const xn::Op* op, const std::vector<CXnTensor*>& inputs,
                       const std::vector<CXnTensor*>& outputs) const override;
};

// SpaceToBatchND: batch multiplied by the blocks, padded height and width divided.
class CXnSpaceToBatchNDSizeComputer : public CXnSizeComputer {
public:
    bool OnComputeSize(const xn::Op* op, const std::vector<CXnTensor*>& inputs,
                       const std::vector<CXnTensor*>& outputs) const override;
};

void XnRegisterSpatialShapeRules(CXnSizeComputerRegistry& registry);
