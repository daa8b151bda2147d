#pragma once

#include <cstdint>
#include <vector>

class CXnTensor;
namespace xn {
struct Op;
}

// The packed tile of the matrix multiply: 12 columns, l-unit 1, 4 output
// channels per block.
void PackedTileSize(int* e, int* l, int* h);
// a / gcd(a, 4) for positive a.
int LcmFourUnits(int a);

// The geometry of a broadcasting binary op over the output's six positions:
// its extents and strides, and each input's strides aligned at the last
// dimension (0 where the input repeats). Positions past the output's rank
// get extent 1 and strides 0.
void ComputeBroadcastStrides(int32_t outExtents[6], int32_t outStrides[6], int32_t in0Strides[6],
                             int32_t in1Strides[6], const CXnTensor* input0,
                             const CXnTensor* input1, const CXnTensor* output);

// One reduction step: `axis` elements reduced between `outside` runs and an
// inner count `inside` (element (o * axis + a) * inside + i).
struct XnReduceDim {
    int32_t inside;
    int32_t axis;
    int32_t outside;
    bool operator==(const XnReduceDim& other) const
    {
        return inside == other.inside && axis == other.axis && outside == other.outside;
    }
};

// The steps that reduce input 0 over the axes of the op's reduction
// parameters, or over the values of input 1 when there is one. Runs of
// consecutive axes form one step; steps of one element are left out. Axes
// outside the input's rank reduce nothing.
std::vector<XnReduceDim> ComputeReduceDims(const std::vector<CXnTensor*>& inputs, const xn::Op* op);
