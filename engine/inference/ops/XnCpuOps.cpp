#include "engine/inference/ops/XnCpuOps.h"

#include "engine/inference/ops/XnConvolutionDepthwise.h"
#include "engine/inference/ops/XnConvolutionFactory.h"
#include "engine/inference/ops/XnCpuArgMax.h"
#include "engine/inference/ops/XnCpuBinary.h"
#include "engine/inference/ops/XnCpuCast.h"
#include "engine/inference/ops/XnCpuConcat.h"
#include "engine/inference/ops/XnCpuConst.h"
#include "engine/inference/ops/XnCpuConvInt8.h"
#include "engine/inference/ops/XnCpuDepthwiseConvInt8.h"
#include "engine/inference/ops/XnCpuEltwise.h"
#include "engine/inference/ops/XnCpuFloatToInt8.h"
#include "engine/inference/ops/XnCpuGather.h"
#include "engine/inference/ops/XnCpuMatMul.h"
#include "engine/inference/ops/XnCpuNonMaxSuppressionV2.h"
#include "engine/inference/ops/XnCpuPadding.h"
#include "engine/inference/ops/XnCpuPool.h"
#include "engine/inference/ops/XnCpuReduction.h"
#include "engine/inference/ops/XnCpuRelu.h"
#include "engine/inference/ops/XnCpuReshape.h"
#include "engine/inference/ops/XnCpuResize.h"
#include "engine/inference/ops/XnCpuScatterNd.h"
#include "engine/inference/ops/XnCpuShape.h"
#include "engine/inference/ops/XnCpuSlice.h"
#include "engine/inference/ops/XnCpuSoftmax.h"
#include "engine/inference/ops/XnCpuSpaceToBatchND.h"
#include "engine/inference/ops/XnCpuStridedSlice.h"

#include <mutex>

void XnRegisterCpuOps()
{
    static std::once_flag registered;
    std::call_once(registered, [] {
        XnRegisterConvolutionOps();
        XnRegisterPoolOps();
        XnRegisterActivationOps();
        XnRegisterBinaryOps();
        XnRegisterReshapeOps();
        XnRegisterDepthwiseConvolutionOps();
        XnRegisterConstOps();
        XnRegisterConcatOps();
        XnRegisterSoftmaxOps();
        XnRegisterArgMaxOps();
        XnRegisterSliceOps();
        XnRegisterPaddingOps();
        XnRegisterResizeOps();
        XnRegisterStridedSliceOps();
        XnRegisterReductionOps();
        XnRegisterEltwiseOps();
        XnRegisterInt8ConversionOps();
        XnRegisterGatherOps();
        XnRegisterShapeOps();
        XnRegisterSpaceBatchOps();
        XnRegisterCastOps();
        XnRegisterScatterFillOps();
        XnRegisterMatMulOps();
        XnRegisterNonMaxSuppressionOps();
        XnRegisterConvInt8Ops();
        XnRegisterDepthwiseConvInt8Ops();
    });
}
