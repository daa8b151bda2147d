#pragma once

#include "engine/inference/runtime/XnSizeComputer.h"

class CXnSizeComputerRegistry;

// Size rules of the ops whose outputs differ from their inputs in element
// type or are built from values. Each fails (false) without the parameter
// table it reads and for axes or ranks outside what the inputs hold.

// ArgMax, ArgMin: packed input keeps its shape with the top count (twice with
// values) in one extent, as floats; other input loses the axis (inside the rank), as int32.
class CXnArgMaxSizeComputer : public CXnSizeComputer {
public:
    bool OnComputeSize(const xn::Op* op, const std::vector<CXnTensor*>& inputs,
                       const std::vector<CXnTensor*>& outputs) const override;
};

// Cast, FloatToInt8, Int8ToFloat: the input's shape in the destination type.
class CXnCastSizeComputer : public CXnSizeComputer {
public:
    bool OnComputeSize(const xn::Op* op, const std::vector<CXnTensor*>& inputs,
                       const std::vector<CXnTensor*>& outputs) const override;
};

// Const, TrainableParam: the shape, type and format of the op's tensor content.
class CXnConstSizeComputer : public CXnSizeComputer {
public:
    bool OnComputeSize(const xn::Op* op, const std::vector<CXnTensor*>& inputs,
                       const std::vector<CXnTensor*>& outputs) const override;
};

// BinaryOp: the broadcast of both inputs' shapes, aligned at the last extent;
// comparisons give signed integers, the other kinds input 0's type.
class CXnBinarySizeComputer : public CXnSizeComputer {
public:
    bool OnComputeSize(const xn::Op* op, const std::vector<CXnTensor*>& inputs,
                       const std::vector<CXnTensor*>& outputs) const override;
};

// MatMul: rows of A by columns of B, batches broadcast; both of rank 2 or more.
class CXnMatMulSizeComputer : public CXnSizeComputer {
public:
    bool OnComputeSize(const xn::Op* op, const std::vector<CXnTensor*>& inputs,
                       const std::vector<CXnTensor*>& outputs) const override;
};

// Reduction: the listed axes (or input 1's values, inside the rank) reduced to
// extent 1 or dropped.
class CXnReductionSizeComputer : public CXnSizeComputer {
public:
    bool OnComputeSize(const xn::Op* op, const std::vector<CXnTensor*>& inputs,
                       const std::vector<CXnTensor*>& outputs) const override;
};

// NonMaxSuppressionV2: at most input 2's first value of box indexes.
class CXnNonMaxSuppressionV2SizeComputer : public CXnSizeComputer {
public:
    bool OnComputeSize(const xn::Op* op, const std::vector<CXnTensor*>& inputs,
                       const std::vector<CXnTensor*>& outputs) const override;
};

// Shape: one int32 per input dimension (4 for packed input).
class CXnShapeSizeComputer : public CXnSizeComputer {
public:
    bool OnComputeSize(const xn::Op* op, const std::vector<CXnTensor*>& inputs,
                       const std::vector<CXnTensor*>& outputs) const override;
};

// Rank: one int32 scalar.
class CXnRankSizeComputer : public CXnSizeComputer {
public:
    bool OnComputeSize(const xn::Op* op, const std::vector<CXnTensor*>& inputs,
                       const std::vector<CXnTensor*>& outputs) const override;
};

// ScatterNd: the shape input's values, in the updates' type.
class CXnScatterNdSizeComputer : public CXnSizeComputer {
public:
    bool OnComputeSize(const xn::Op* op, const std::vector<CXnTensor*>& inputs,
                       const std::vector<CXnTensor*>& outputs) const override;
};

// Fill: the dimensions input's values, in the value input's type.
class CXnFillSizeComputer : public CXnSizeComputer {
public:
    bool OnComputeSize(const xn::Op* op, const std::vector<CXnTensor*>& inputs,
                       const std::vector<CXnTensor*>& outputs) const override;
};

void XnRegisterValueShapeRules(CXnSizeComputerRegistry& registry);
