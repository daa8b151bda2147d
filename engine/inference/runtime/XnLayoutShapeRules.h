#pragma once

#include "engine/inference/runtime/XnSizeComputer.h"

class CXnSizeComputerRegistry;

// Size rules of the ops that rearrange, join, cut or pad tensors. Each fails
// (false) without the parameter table it reads and for axes, positions or
// value lists outside what the input holds.

// Reshape: the target list (parameters, or the values of input 1, read N, H, W, C
// for packed data when input 1 is channel last), 0 copying and -1 inferring an
// extent; the element counts must agree and the known extents may not multiply to 0.
class CXnReshapeSizeComputer : public CXnSizeComputer {
public:
    bool OnComputeSize(const xn::Op* op, const std::vector<CXnTensor*>& inputs,
                       const std::vector<CXnTensor*>& outputs) const override;
};

// Squeeze: the listed axes (each once, inside the rank) or every extent 1 removed.
class CXnSqueezeSizeComputer : public CXnSizeComputer {
public:
    bool OnComputeSize(const xn::Op* op, const std::vector<CXnTensor*>& inputs,
                       const std::vector<CXnTensor*>& outputs) const override;
};

// Unsqueeze: extents 1 inserted at the listed output positions (each once, inside
// the output rank).
class CXnUnSqueezeSizeComputer : public CXnSizeComputer {
public:
    bool OnComputeSize(const xn::Op* op, const std::vector<CXnTensor*>& inputs,
                       const std::vector<CXnTensor*>& outputs) const override;
};

// Transpose: input 1 is an int32 permutation with one entry per input dimension,
// each inside the rank.
class CXnTransposeSizeComputer : public CXnSizeComputer {
public:
    bool OnComputeSize(const xn::Op* op, const std::vector<CXnTensor*>& inputs,
                       const std::vector<CXnTensor*>& outputs) const override;
};

// Permute: the parameters' axis order, each entry inside the input's rank.
class CXnPermuteSizeComputer : public CXnSizeComputer {
public:
    bool OnComputeSize(const xn::Op* op, const std::vector<CXnTensor*>& inputs,
                       const std::vector<CXnTensor*>& outputs) const override;
};

// Concat, QuantizedConcat: extents added along the axis, equal elsewhere.
class CXnConcatSizeComputer : public CXnSizeComputer {
public:
    bool OnComputeSize(const xn::Op* op, const std::vector<CXnTensor*>& inputs,
                       const std::vector<CXnTensor*>& outputs) const override;
};

// Slice: cumulative points or a split into parts; every output must be written.
class CXnSliceSizeComputer : public CXnSizeComputer {
public:
    bool OnComputeSize(const xn::Op* op, const std::vector<CXnTensor*>& inputs,
                       const std::vector<CXnTensor*>& outputs) const override;
};

// StridedSlice: begin, end and strides (not 0) over up to 4 dimensions, with masks.
class CXnStridedSliceComputer : public CXnSizeComputer {
public:
    bool OnComputeSize(const xn::Op* op, const std::vector<CXnTensor*>& inputs,
                       const std::vector<CXnTensor*>& outputs) const override;
};

// Gather: the indices' extents, then the params' after the first.
class CXnGatherSizeComputer : public CXnSizeComputer {
public:
    bool OnComputeSize(const xn::Op* op, const std::vector<CXnTensor*>& inputs,
                       const std::vector<CXnTensor*>& outputs) const override;
};

// GatherV2: the indices' extents in place of the params' axis (inside the rank).
class CXnGatherV2SizeComputer : public CXnSizeComputer {
public:
    bool OnComputeSize(const xn::Op* op, const std::vector<CXnTensor*>& inputs,
                       const std::vector<CXnTensor*>& outputs) const override;
};

// Padding: each extent grown by its pair of pads.
class CXnPaddingSizeComputer : public CXnSizeComputer {
public:
    bool OnComputeSize(const xn::Op* op, const std::vector<CXnTensor*>& inputs,
                       const std::vector<CXnTensor*>& outputs) const override;
};

void XnRegisterLayoutShapeRules(CXnSizeComputerRegistry& registry);
