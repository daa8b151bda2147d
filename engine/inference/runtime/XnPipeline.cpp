/*
 * Turns a scheduled list of ops into executions with sized tensors and acquired memory, then runs
 * them in list order. Preparing handles one unit at a time, so the outputs sized and placed by one
 * unit are ready as inputs of the next. Units communicate through the shared tensors, whose usage,
 * backend and use count decide folding, storage kind and release. Units found constant run once
 * while preparing and are skipped on each later run.
 */
#include "engine/inference/runtime/XnPipeline.h"

#include "engine/core/log/EkMessageLogger.h"
#include "engine/inference/runtime/XnBackend.h"
#include "engine/inference/runtime/XnExecutionWrapper.h"
#include "engine/inference/runtime/XnOpType.h"
#include "engine/inference/runtime/XnSizeComputer.h"
#include "engine/inference/runtime/XnTensor.h"

namespace {

// Has to stay equal to XnOpType_TrainableParam.
constexpr int32_t kTrainableParamType = 266;

bool KeepsSeparateMemory(const CXnTensor* tensor)
{
    return tensor->handleElements || tensor->usage == CXnTensorUsage::Constant ||
           tensor->usage == CXnTensorUsage::Trainable;
}

// Extents of 0 and -1 both count as unknown; a tensor without dimensions passes, since there is
// nothing to test.
bool AllExtentsKnown(const CXnTensor* tensor)
{
    for (int i = 0; i < tensor->dimensions; ++i) {
        if (tensor->dim[i].extent < 1)
            return false;
    }
    return true;
}

void SetUsage(const std::vector<CXnTensor*>& tensors, CXnTensorUsage usage)
{
    for (CXnTensor* tensor : tensors)
        tensor->usage = usage;
}

} // namespace

bool XnAcquireTensors(CXnBackend* backend, const std::vector<CXnTensor*>& tensors)
{
    for (CXnTensor* tensor : tensors) {
        // A tensor shared by several units gets its memory from the first one that acquires it.
        if (tensor->backend)
            continue;
        tensor->backend = backend;
        tensor->ComputeStrides();
        // Reads the usage as it is now, so a unit must mark its outputs Constant or Trainable
        // before acquiring them.
        const bool separate = tensor->usage == CXnTensorUsage::Input ||
                              tensor->usage == CXnTensorUsage::Constant ||
                              tensor->usage == CXnTensorUsage::Trainable || tensor->handleElements;
        if (!backend->OnAcquireBuffer(tensor, separate ? CXnStorageKind::Separate
                                                       : CXnStorageKind::Dynamic))
            return false;
    }
    return true;
}

// The name is copied because Execute and ReleaseCache still log it after Prepare has cleared the
// op pointer.
CXnPipeline::Unit::Unit(const xn::Op* op, const std::vector<CXnTensor*>& inputs,
                        const std::vector<CXnTensor*>& outputs)
    : name(op->name() ? op->name()->str() : ""), typeName(XnOpTypeName(op->type())),
      type(op->type()), inputs(inputs), outputs(outputs), op(op)
{
}

CXnPipeline::Unit::~Unit()
{
    if (execution)
        execution->release();
}

bool CXnPipeline::Unit::CreateExecution(CXnBackend* first, CXnBackend* second, CXnBackend* backup)
{
    execution = first->OnCreate(inputs, outputs, op);
    // The second backend is tried only if it differs from the first, which has already declined.
    if (!execution && second && second != first)
        execution = second->OnCreate(inputs, outputs, op);
    if (!execution)
        return false;
    for (size_t i = 0; i < inputs.size(); ++i) {
        // An input that has no backend yet also counts as foreign here. One wrapper serves the
        // whole unit, so the search ends at the first match.
        if (inputs[i]->backend != execution->backend() && XnOpNeedsInputContent(type, int(i))) {
            CXnExecution* wrapper = new CXnExecutionWrapper(backup, execution);
            // The unit gives up its own reference only after the wrapper has been built around the
            // execution, and from then on holds just the wrapper.
            execution->release();
            execution = wrapper;
            break;
        }
    }
    backendName = XnBackendTypeName(int32_t(execution->backend()->type));
    return execution->valid != 0;
}

CXnErrorCode CXnPipeline::Unit::DropExecution(CXnErrorCode code)
{
    if (execution)
        execution->release();
    // Cleared so that the destructor does not release it a second time.
    execution = nullptr;
    return code;
}

// Sizes the outputs, decides whether the unit is constant, creates the execution, acquires memory
// and resizes, in that order, since each step uses the results of those before it. The op pointer
// must not be null.
CXnErrorCode CXnPipeline::Unit::Prepare(CXnBackend* backend, CXnBackend* backup)
{
    for (const CXnTensor* input : inputs) {
        if (!AllExtentsKnown(input)) {
            EkDebugLogError("The %s's input is not ready!", name.c_str());
            return CXnErrorCode::ComputeSizeError;
        }
    }
    bool sized = CXnSizeComputer::ComputeOutputSize(op, inputs, outputs);
    for (CXnTensor* output : outputs) {
        const int64_t bytes = output->size();
        if (output->dimensions < 4 && output->layout == CXnTensorLayout::NC4HW4) {
            // Fills the unused extents up to four: an output with 2 dimensions gets 1 in dim[2]
            // and dim[3], while its dimension count stays 2.
            for (int i = output->dimensions; i < 4; ++i)
                output->dim[i].extent = 1;
        }
        // An output of zero bytes fails the unit even when the size rule succeeded.
        sized = sized && bytes > 0;
    }
    if (!sized)
        return CXnErrorCode::ComputeSizeError;

    // Stays true for a unit without inputs, or with none whose values are read.
    constant = true;
    for (size_t i = 0; i < inputs.size(); ++i) {
        if (XnOpNeedsInputContent(type, int(i)) && inputs[i]->usage != CXnTensorUsage::Constant)
            constant = false;
    }
    CXnBackend* first = backend;
    CXnBackend* second = backup;
    if (type == kTrainableParamType) {
        SetUsage(outputs, CXnTensorUsage::Trainable);
        // Without this, a parameter op with no inputs would be folded and then skipped by Execute.
        constant = false;
    }
    else if (constant) {
        // Marking the outputs Constant lets the units that read them fold in turn, and gives them
        // Separate storage. Folding uses the backup backend alone.
        SetUsage(outputs, CXnTensorUsage::Constant);
        first = backup;
        second = nullptr;
    }
    // A unit that failed keeps no execution, so that running it gives
    // NoExecution instead of working on tensors without memory.
    if (!CreateExecution(first, second, backup))
        return DropExecution(CXnErrorCode::NotSupported);
    CXnBackend* owner = execution->backend();
    if (!XnAcquireTensors(owner, inputs) || !XnAcquireTensors(owner, outputs))
        return DropExecution(CXnErrorCode::OutOfMemory);
    CXnErrorCode code = execution->OnResize(inputs, outputs, op);
    if (code != CXnErrorCode::NoError)
        return DropExecution(code);
    // The only run of a constant unit. A failure is returned after the inputs below have been
    // given up.
    if (constant)
        code = execution->OnExecute(inputs, outputs);
    for (CXnTensor* input : inputs) {
        // The count must include every listing of the tensor as an input: with 2 readers the first
        // leaves 1 and the second releases it. Dynamic memory is thus given back during
        // preparation, before Execute reads it, so units must run in the order in which they were
        // prepared.
        if (--input->useCount == 0 && input->backend) {
            input->backend->OnReleaseBuffer(input, KeepsSeparateMemory(input)
                                                       ? CXnStorageKind::Separate
                                                       : CXnStorageKind::Dynamic);
        }
    }
    return code;
}

CXnPipeline::CXnPipeline(const std::vector<CXnScheduleUnit>& units, CXnBackend* backend,
                         CXnBackend* backupBackend)
    : m_backend(backend), m_backupBackend(backupBackend)
{
    CXnSizeComputerRegistry::Get();
    // The op pointers are borrowed, so the model buffer must stay alive until Prepare has gone
    // through the units.
    for (const CXnScheduleUnit& unit : units)
        m_units.push_back(std::make_unique<Unit>(unit.op, unit.inputs, unit.outputs));
}

CXnErrorCode CXnPipeline::Prepare()
{
    m_backend->OnResizeBegin();
    for (const auto& unit : m_units) {
        if (!unit->op) {
            EkDebugLogError("Try to prepare a pipeline unit more than once!");
            continue;
        }
        const CXnErrorCode code = unit->Prepare(m_backend, m_backupBackend);
        // Cleared on failure too, so a second call logs and skips this unit instead of lowering
        // its inputs' use counts again.
        unit->op = nullptr;
        if (code != CXnErrorCode::NoError) {
            if (!unit->name.empty())
                EkDebugLogError("Resize error for %s! code=%d", unit->name.c_str(), int(code));
            return code;
        }
    }
    m_backend->OnResizeEnd();
    return CXnErrorCode::NoError;
}

CXnErrorCode CXnPipeline::Execute()
{
    m_backend->OnExecuteBegin();
    CXnErrorCode result = CXnErrorCode::NoError;
    for (const auto& unit : m_units) {
        // Tested before the constant flag, because a constant unit that failed to get an execution
        // must also stop the run.
        if (!unit->execution) {
            result = CXnErrorCode::NoExecution;
            // Leaves the loop rather than the method, so that OnExecuteEnd still matches
            // OnExecuteBegin.
            break;
        }
        if (unit->constant)
            continue;
        const CXnErrorCode code = unit->execution->OnExecute(unit->inputs, unit->outputs);
        if (code != CXnErrorCode::NoError) {
            EkDebugLogError("Execute Error for %s!, code=%d", unit->name.c_str(), int(code));
            result = code;
            break;
        }
    }
    m_backend->OnExecuteEnd();
    return result;
}

// Units without an execution are passed over. The first failure ends the walk, leaving the caches
// of later units as they are.
CXnErrorCode CXnPipeline::ReleaseCache()
{
    for (const auto& unit : m_units) {
        if (!unit->execution)
            continue;
        const CXnErrorCode code = unit->execution->OnReleaseCache();
        if (code != CXnErrorCode::NoError) {
            EkDebugLogError("OnReleaseCache() failed for %s!", unit->name.c_str());
            return code;
        }
    }
    return CXnErrorCode::NoError;
}
