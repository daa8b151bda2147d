#include "engine/face/tracker/EkRealFft2D.h"

#include "engine/face/math/EkFloatMatrix.h"
#include "engine/face/tracker/EkFft.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace {

template <typename Config, typename Alloc>
Config* cachedConfig(Config*& config, int& cachedLength, int length, Alloc alloc)
{
    if (cachedLength != length || !config) {
        free(config);
        config = alloc(length);
        cachedLength = config ? length : 0;
    }
    return config;
}

// Column runs are gathered into (and scattered from) a contiguous buffer: on
// the stack for the usual tracker windows, on the heap for longer columns.
class CEkColumnBuffer {
public:
    explicit CEkColumnBuffer(int complexValues)
    {
        if (complexValues > kStackValues) {
            m_heap.resize(2 * static_cast<size_t>(complexValues));
            m_data = m_heap.data();
        }
    }
    float* data() { return m_data; }

private:
    static constexpr int kStackValues = 132;
    float m_stack[2 * kStackValues];
    std::vector<float> m_heap;
    float* m_data = m_stack;
};

} // namespace

EkRealFft2DPlan::~EkRealFft2DPlan()
{
    free(m_row);
    free(m_column);
    free(m_single);
}

EkFftConfigReal* EkRealFft2DPlan::rowConfig(int length)
{
    return cachedConfig(m_row, m_rowLength, length, EkFftAllocReal);
}

EkFftConfigComplex* EkRealFft2DPlan::columnConfig(int length)
{
    return cachedConfig(m_column, m_columnLength, length, EkFftAllocComplex);
}

EkFftConfigReal* EkRealFft2DPlan::singleConfig(int length)
{
    return cachedConfig(m_single, m_singleLength, length, EkFftAllocReal);
}

bool EkRealFft2D(EkRealFft2DPlan& plan, CEkFloatMatrix input, CEkFloatMatrix& work,
                 CEkFloatMatrix& output)
{
    const int R = input.rows;
    const int C = input.cols;
    if (input.empty() || output.empty() || R < 1 || C < 1)
        return false;
    if (R == 1 || C == 1)
        return EkFftRealForward(plan.singleConfig(std::max(R, C)), input.data, output.data);
    EkFftConfigReal* rows = plan.rowConfig(C);
    EkFftConfigComplex* columns = plan.columnConfig(R);
    if (work.empty() || !rows || !columns)
        return false;
    for (int r = 0; r < R; ++r)
        if (!EkFftRealForward(rows, input.ptr(r, 0), work.ptr(r, 0)))
            return false;
    CEkColumnBuffer column(R);
    float* gathered = column.data();
    for (int c = 0; c <= C / 2; ++c) {
        for (int r = 0; r < R; ++r) {
            const float* value = work.ptr(r, c);
            gathered[2 * r] = value[0];
            gathered[2 * r + 1] = value[1];
        }
        if (!EkFftComplexForward(columns, gathered, output.data + 2L * R * c))
            return false;
    }
    return true;
}

bool EkRealFft2DInverse(EkRealFft2DPlan& plan, CEkFloatMatrix spectrum, CEkFloatMatrix& work,
                        CEkFloatMatrix& output)
{
    const int R = output.rows;
    const int C = output.cols;
    if (spectrum.empty() || output.empty() || R < 1 || C < 1)
        return false;
    if (R == 1 || C == 1)
        return EkFftRealInverse(plan.singleConfig(std::max(R, C)), spectrum.data, output.data);
    EkFftConfigReal* rows = plan.rowConfig(C);
    EkFftConfigComplex* columns = plan.columnConfig(R);
    if (work.empty() || !rows || !columns)
        return false;
    CEkColumnBuffer column(R);
    float* transformed = column.data();
    for (int c = 0; c <= C / 2; ++c) {
        if (!EkFftComplexInverse(columns, spectrum.data + 2L * R * c, transformed))
            return false;
        for (int r = 0; r < R; ++r) {
            float* value = work.ptr(r, c);
            value[0] = transformed[2 * r];
            value[1] = transformed[2 * r + 1];
        }
    }
    for (int r = 0; r < R; ++r)
        if (!EkFftRealInverse(rows, work.ptr(r, 0), output.ptr(r, 0)))
            return false;
    return true;
}
