/*
 * Turns one tensor into another element type, with the conversion settled once at creation so that
 * running is a single plain loop or a memcpy. OnCreate tests the cases in a fixed order: 32-bit
 * patterns to 0 or 1, then a byte copy between equal types, then the pair table in ConversionFor.
 * The executions hold no state of their own and read input 0 and write output 0 through their host
 * pointers. Apart from the byte copy, they take the element count from input 0, so the output must
 * have room for at least that many elements.
 */
#include "engine/inference/ops/XnCpuCast.h"

#include "engine/core/log/EkMessageLogger.h"
#include "engine/inference/runtime/XnExecution.h"
#include "engine/inference/runtime/XnModel_generated.h"
#include "engine/inference/runtime/XnOpType.h"
#include "engine/inference/runtime/XnTensor.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <type_traits>

namespace {

// Truncation toward zero; NaN and values outside the 32-bit range give the
// lowest value, without the undefined conversion of out-of-range floats.
int32_t TruncateToInt32(float value)
{
    // The test is written as a negated "inside" check because a comparison with NaN is false,
    // which sends NaN to the lowest value as well. Both bounds are exact floats: -2^31 is
    // accepted, 2^31 is not, and the largest float that passes is 2147483520.
    if (!(value >= -2147483648.0f && value < 2147483648.0f))
        return std::numeric_limits<int32_t>::min();
    return int32_t(value);
}

// Narrow integer targets keep the low 8 bits of the 32-bit value.
template <typename Source, typename Destination>
Destination Convert(Source value)
{
    // A float reaches a narrow target by way of int32, since a direct conversion of an
    // out-of-range float is undefined. For uint8, 300.7 becomes 300 and then 44, and -1.5 becomes
    // -1 and then 255. For int8, 200.0 gives -56. NaN and 1e10 become -2^31, whose low 8 bits are
    // 0.
    if constexpr (std::is_same_v<Source, float> && std::is_integral_v<Destination>)
        return Destination(TruncateToInt32(value));
    else
        return Destination(value);
}

// Element by element over input 0's element count.
template <typename Source, typename Destination>
class CastDataType : public CXnExecution {
public:
    using CXnExecution::CXnExecution;
    CXnErrorCode OnExecute(const std::vector<CXnTensor*>& inputs,
                           const std::vector<CXnTensor*>& outputs) override
    {
        const auto* source = static_cast<const Source*>(inputs[0]->host);
        auto* destination = static_cast<Destination*>(outputs[0]->host);
        const int64_t count = inputs[0]->elementSize();
        for (int64_t k = 0; k < count; ++k)
            destination[k] = Convert<Source, Destination>(source[k]);
        return CXnErrorCode::NoError;
    }
};

// 1 where the 32-bit pattern is not zero (so -0.0 gives 1), else 0.
class Bit32ToBool : public CXnExecution {
public:
    using CXnExecution::CXnExecution;
    CXnErrorCode OnExecute(const std::vector<CXnTensor*>& inputs,
                           const std::vector<CXnTensor*>& outputs) override
    {
        const auto* source = static_cast<const uint32_t*>(inputs[0]->host);
        // The result is written as 32-bit integers, four bytes per element, so the output has the
        // same byte size as the input.
        auto* destination = static_cast<int32_t*>(outputs[0]->host);
        const int64_t count = inputs[0]->elementSize();
        for (int64_t k = 0; k < count; ++k)
            destination[k] = source[k] != 0 ? 1 : 0;
        return CXnErrorCode::NoError;
    }
};

// The bytes of input 0; tensors of different byte sizes give 10.
class CopyExecution : public CXnExecution {
public:
    using CXnExecution::CXnExecution;
    CXnErrorCode OnExecute(const std::vector<CXnTensor*>& inputs,
                           const std::vector<CXnTensor*>& outputs) override
    {
        const int64_t size = inputs[0]->size();
        // Equal element types do not imply equal shapes, so the byte sizes are compared before the
        // copy; a mismatch in either direction is refused and nothing is written.
        if (size != outputs[0]->size()) {
            EkDebugLogError("Cast: input and output sizes differ");
            return CXnErrorCode::InvalidInput;
        }
        // An empty tensor may have no host memory, and memcpy must not be given a null pointer
        // even for zero bytes.
        if (size > 0)
            std::memcpy(outputs[0]->host, inputs[0]->host, size_t(size));
        return CXnErrorCode::NoError;
    }
};

enum class Target { None, Float, Int32, UInt8, Int8 };

// Several codes share one target, so the pair table needs just four real cases. Code 10 counts as
// int32 here, because OnCreate has already taken the sources of 25 to 32 bits for that code.
Target TargetOf(int32_t dataType)
{
    switch (dataType) {
    case 1:
    case 2:
        return Target::Float;
    case 3:
    case 9:
    case 10:
        return Target::Int32;
    case 4:
        return Target::UInt8;
    case 6:
        return Target::Int8;
    default:
        return Target::None;
    }
}

// The lane count must be 1, so a vector element type matches none of the source flags and ends up
// refused.
bool Is(const CXnElementType& type, uint8_t code, uint8_t bits)
{
    return type.code == code && type.bits == bits && type.lanes == 1;
}

// The conversion of steps 3 to 6: by target, then by the source type.
CXnExecution* ConversionFor(Target target, const CXnElementType& source, CXnBackend* backend)
{
    const bool fromFloat = Is(source, CXnElementType::Float, 32);
    const bool fromInt32 = Is(source, CXnElementType::Int, 32);
    const bool fromUInt8 = Is(source, CXnElementType::UInt, 8);
    const bool fromInt8 = Is(source, CXnElementType::Int, 8);
    // Each branch lists the sources it supports; a pair that is not listed leaves the switch and
    // gives nullptr, which OnCreate reports. Int32 to uint8 is present, for example, while int32
    // to int8 is not. The caller receives a newly allocated execution.
    switch (target) {
    case Target::Int32:
        if (fromFloat)
            return new CastDataType<float, int32_t>(backend);
        if (fromUInt8)
            return new CastDataType<uint8_t, int32_t>(backend);
        if (fromInt8)
            return new CastDataType<int8_t, int32_t>(backend);
        break;
    case Target::Float:
        if (fromInt32)
            return new CastDataType<int32_t, float>(backend);
        if (fromUInt8)
            return new CastDataType<uint8_t, float>(backend);
        if (fromInt8)
            return new CastDataType<int8_t, float>(backend);
        break;
    case Target::Int8:
        if (fromFloat)
            return new CastDataType<float, int8_t>(backend);
        break;
    case Target::UInt8:
        if (fromFloat)
            return new CastDataType<float, uint8_t>(backend);
        if (fromInt32)
            return new CastDataType<int32_t, uint8_t>(backend);
        break;
    case Target::None:
        break;
    }
    return nullptr;
}

} // namespace

CXnExecution* CXnCpuCastCreator::OnCreate(const std::vector<CXnTensor*>& inputs,
                                          const std::vector<CXnTensor*>& outputs, const xn::Op* op,
                                          CXnBackend* backend) const
{
    const xn::XnCastParams* params = op->params_as_XnCastParams();
    if (!params || inputs.empty() || outputs.empty()) {
        EkDebugLogError("Cast: no cast parameters");
        return nullptr;
    }
    const CXnElementType source = inputs[0]->type;
    const int32_t destination = params->data_type();
    // This must come before the equal-type test: an int32 input with an int32 output and code 10
    // would otherwise be copied byte for byte, leaving 5 as 5 instead of 1. The range of 25 to 32
    // bits covers the widths that take four bytes, which is how Bit32ToBool reads them, whatever
    // the type code.
    if (source.bits > 24 && source.bits <= 32 && destination == 10)
        return new Bit32ToBool(backend);
    // This compares with the type the output tensor really has, not with the destination code, so
    // equal tensors are copied even when the code has no entry in the table.
    if (source == outputs[0]->type)
        return new CopyExecution(backend);
    if (CXnExecution* conversion = ConversionFor(TargetOf(destination), source, backend))
        return conversion;
    EkDebugLogError("Don't support cast form %d to %d\n", params->word0(), destination);
    return nullptr;
}

void XnRegisterCastOps()
{
    CXnCpuBackend::AddCreator(XnOpType_Cast, new CXnCpuCastCreator);
}
