#include "engine/inference/ops/XnCpuSigmoid.h"

#include "engine/inference/ops/kernels/XnMathKernels.h"
#include "engine/inference/runtime/XnTensor.h"

#include <emmintrin.h>

CXnErrorCode CXnCpuSigmoid::OnExecute(const std::vector<CXnTensor*>& inputs,
                                      const std::vector<CXnTensor*>& outputs)
{
    const int64_t count = outputs[0]->elementSize();
    float* out = static_cast<float*>(outputs[0]->host);
    ExpNegLine(out, static_cast<const float*>(inputs[0]->host), int(count));
    const __m128 one = _mm_set1_ps(1.0f);
    int64_t i = 0;
    for (; i + 16 <= count; i += 16) {
        for (int k = 0; k < 16; k += 4)
            _mm_storeu_ps(out + i + k, _mm_div_ps(one, _mm_add_ps(one, _mm_loadu_ps(out + i + k))));
    }
    for (; i + 4 <= count; i += 4)
        _mm_storeu_ps(out + i, _mm_div_ps(one, _mm_add_ps(one, _mm_loadu_ps(out + i))));
    for (; i < count; ++i)
        out[i] = 1.0f / (1.0f + out[i]);
    return CXnErrorCode::NoError;
}

CXnExecution* CXnCpuSigmoidCreator::OnCreate(const std::vector<CXnTensor*>&,
                                             const std::vector<CXnTensor*>&, const xn::Op*,
                                             CXnBackend* backend) const
{
    return new CXnCpuSigmoid(backend);
}
