/*
 * Chooses how an op's outputs are sized: by the computer registered for its type, else by a plain
 * copy of input 0's shape. Every lookup goes through Get, so the registry is filled before the
 * first Find.
 */
#include "engine/inference/runtime/XnSizeComputer.h"

#include "engine/core/log/EkMessageLogger.h"
#include "engine/inference/runtime/XnModel_generated.h"
#include "engine/inference/runtime/XnShapeRules.h"
#include "engine/inference/runtime/XnTensor.h"

CXnSizeComputerRegistry& CXnSizeComputerRegistry::Get()
{
    static CXnSizeComputerRegistry registry;
    // A static initializer runs once even when several threads arrive together.
    // XnRegisterShapeRules must use the registry it is handed: calling Get from inside would
    // re-enter this unfinished initialization.
    static const bool filled = (XnRegisterShapeRules(registry), true);
    (void)filled;
    return registry;
}

void CXnSizeComputerRegistry::Insert(CXnSizeComputer* computer, int32_t opType)
{
    std::unique_ptr<CXnSizeComputer> owned(computer);
    m_computers.emplace(opType, std::move(owned));
}

const CXnSizeComputer* CXnSizeComputerRegistry::Find(int32_t opType) const
{
    const auto found = m_computers.find(opType);
    return found == m_computers.end() ? nullptr : found->second.get();
}

bool CXnSizeComputer::ComputeOutputSize(const xn::Op* op, const std::vector<CXnTensor*>& inputs,
                                        const std::vector<CXnTensor*>& outputs)
{
    const int32_t type = op->type();
    if (const CXnSizeComputer* computer = CXnSizeComputerRegistry::Get().Find(type))
        return computer->OnComputeSize(op, inputs, outputs);
    if (inputs.empty() || outputs.size() != 1) {
        EkDebugLogError("Can't compute size for %d, name=%s!", type,
                        op->name() ? op->name()->c_str() : "");
        return false;
    }
    // When output and input are one tensor, its shape already stands.
    if (outputs[0] != inputs[0]) {
        CXnTensor::CopyShape(inputs[0], outputs[0], true);
        outputs[0]->type = inputs[0]->type;
    }
    return true;
}
