#include "engine/inference/runtime/XnExecutionWrapper.h"

#include "engine/inference/runtime/XnBackend.h"
#include "engine/inference/runtime/XnTensor.h"

CXnExecutionWrapper::CXnExecutionWrapper(CXnBackend* backupBackend, CXnExecution* execution)
    : CXnExecution(execution->backend()), m_backupBackend(backupBackend), m_execution(execution)
{
    m_execution->addRef();
    valid = m_execution->valid;
}

CXnExecutionWrapper::~CXnExecutionWrapper()
{
    ForgetStaging();
    m_execution->release();
}

void CXnExecutionWrapper::ForgetStaging()
{
    for (const Staging& record : m_staging)
        record.staging->release();
    m_staging.clear();
    m_wrappedInputs.clear();
}

CXnTensor* CXnExecutionWrapper::Stage(const CXnTensor* source, CXnBackend* copier,
                                      CXnBackend* owner)
{
    auto* staging = new CXnTensor(source, source->layout, false);
    m_staging.push_back({staging, source, copier, owner});
    return staging;
}

CXnErrorCode CXnExecutionWrapper::OnResize(const std::vector<CXnTensor*>& inputs,
                                           const std::vector<CXnTensor*>& outputs, const xn::Op* op)
{
    ForgetStaging();
    CXnBackend* own = backend();
    for (CXnTensor* input : inputs) {
        CXnBackend* source = input->backend ? input->backend : m_backupBackend;
        if (source == own) {
            m_wrappedInputs.push_back(input);
        }
        else if (source == m_backupBackend) {
            m_wrappedInputs.push_back(Stage(input, own, own));
        }
        else if (own == m_backupBackend) {
            m_wrappedInputs.push_back(Stage(input, source, m_backupBackend));
        }
        else {
            // Through the backup backend: there, then here.
            CXnTensor* hop = Stage(input, source, m_backupBackend);
            hop->usage = input->usage;
            m_wrappedInputs.push_back(Stage(hop, own, own));
        }
    }
    for (const Staging& record : m_staging) {
        record.staging->backend = record.owner;
        bool acquired;
        if (record.source->usage == CXnTensorUsage::Constant) {
            acquired = record.owner->OnAcquireBuffer(record.staging, CXnStorageKind::Separate);
            if (acquired) {
                record.copier->OnCopyBuffer(record.source, record.staging);
                record.staging->usage = CXnTensorUsage::Constant;
            }
        }
        else {
            acquired = record.owner->OnAcquireBuffer(record.staging, CXnStorageKind::Dynamic);
        }
        if (!acquired)
            return CXnErrorCode::OutOfMemory;
    }
    const CXnErrorCode code = m_execution->OnResize(m_wrappedInputs, outputs, op);
    for (const Staging& record : m_staging) {
        record.owner->OnReleaseBuffer(record.staging,
                                      record.staging->usage == CXnTensorUsage::Constant
                                          ? CXnStorageKind::Separate
                                          : CXnStorageKind::Dynamic);
    }
    return code;
}

CXnErrorCode CXnExecutionWrapper::OnExecute(const std::vector<CXnTensor*>&,
                                            const std::vector<CXnTensor*>& outputs)
{
    for (const Staging& record : m_staging) {
        if (record.source->usage != CXnTensorUsage::Constant)
            record.copier->OnCopyBuffer(record.source, record.staging);
    }
    return m_execution->OnExecute(m_wrappedInputs, outputs);
}
