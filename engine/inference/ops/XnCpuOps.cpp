#include "engine/inference/ops/XnCpuOps.h"

#include "engine/inference/ops/XnConvolutionDepthwise.h"
#include "engine/inference/ops/XnConvolutionFactory.h"

#include <mutex>

void XnRegisterCpuOps()
{
    static std::once_flag registered;
    std::call_once(registered, [] {
        XnRegisterConvolutionOps();
        XnRegisterDepthwiseConvolutionOps();
    });
}
