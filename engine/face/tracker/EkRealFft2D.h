#pragma once

#include <cstddef>

class CEkFloatMatrix;
struct EkFftConfigComplex;
struct EkFftConfigReal;

// The 1-D configurations of a tracker's 2-D transforms, rebuilt only when a
// length changes. One thread at a time.
class EkRealFft2DPlan {
public:
    EkRealFft2DPlan() = default;
    EkRealFft2DPlan(const EkRealFft2DPlan&) = delete;
    EkRealFft2DPlan& operator=(const EkRealFft2DPlan&) = delete;
    ~EkRealFft2DPlan();

    EkFftConfigReal* rowConfig(int length);
    EkFftConfigComplex* columnConfig(int length);
    EkFftConfigReal* singleConfig(int length);
    // The aligned buffers the 2-D passes transform blocks of rows and
    // columns in; grown only for larger sides, so a call allocates nothing.
    float* laneBuffers(int rows, int cols);

private:
    EkFftConfigReal* m_row = nullptr;
    int m_rowLength = 0;
    EkFftConfigComplex* m_column = nullptr;
    int m_columnLength = 0;
    EkFftConfigReal* m_single = nullptr;
    int m_singleLength = 0;
    float* m_lanes = nullptr;
    size_t m_laneFloats = 0;
};

// Forward 2-D transform of R x C reals (power-of-two sides). Each row's half
// spectrum goes into the work matrix (R x C, two channels); then run c of the
// output (R complex values, contiguous, c = 0 .. C/2) is the transform of
// work column c. Runs above C/2 are not written. With R or C equal to 1, the
// 1-D real transform of length max(R, C) goes straight to the output. False
// for unsupported lengths or when memory for a configuration is short.
bool EkRealFft2D(EkRealFft2DPlan& plan, CEkFloatMatrix input, CEkFloatMatrix& work,
                 CEkFloatMatrix& output);
// The inverse, from that layout back to R x C reals (scaled by 1 / (R C)).
bool EkRealFft2DInverse(EkRealFft2DPlan& plan, CEkFloatMatrix spectrum, CEkFloatMatrix& work,
                        CEkFloatMatrix& output);
