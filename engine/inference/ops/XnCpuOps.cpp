#include "engine/inference/ops/XnCpuOps.h"

#include "engine/inference/ops/XnCpuBinary.h"
#include "engine/inference/ops/XnCpuPool.h"
#include "engine/inference/ops/XnCpuRelu.h"
#include "engine/inference/ops/XnCpuReshape.h"

#include <mutex>

void XnRegisterCpuOps()
{
    static std::once_flag once;
    std::call_once(once, [] {
        XnRegisterPoolOps();
        XnRegisterActivationOps();
        XnRegisterBinaryOps();
        XnRegisterReshapeOps();
    });
}
